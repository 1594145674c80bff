#pragma once

#include "wizard/RearPanelPage.h"

// The power page: the last step before the unit search.
class frmWiz06 : public RearPanelPage
{
    Q_OBJECT
public:
    frmWiz06();

    PageLabel* lblTitle;
    SvgPicture* imageAnt;
    SvgPicture* imagePwr;
    PageLabel* Label1;
    PageLabel* Label4;
    PageLabel* Label3;
    PageLabel* Label2;
    QTimer* Timer1;

private:
    void onNext();
    void onBack();
};
