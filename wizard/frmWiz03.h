#pragma once

#include "wizard/WizardPage.h"

// The SIM page: insert the SIM while the unit is off.
class frmWiz03 : public WizardPage
{
    Q_OBJECT
public:
    frmWiz03();

    PageLabel* lblTitle;
    SvgPicture* Image1;
    PageLabel* Label2;
    PageLabel* Label1;
    PageLabel* Label4;

private:
    void onNext();
    void onBack();
};
