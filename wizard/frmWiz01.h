/*
 * Declares the welcome page with its title, picture, introduction and Next handler.
 */
#pragma once

#include "wizard/WizardPage.h"

// The welcome page.
class frmWiz01 : public WizardPage
{
    Q_OBJECT
public:
    frmWiz01();

    PageLabel* Label1;
    SvgPicture* Image1;
    PageLabel* Label2;

private:
    void onNext();
};
