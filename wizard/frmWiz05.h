/*
 * Declares the aerial page with its title, blinking aerial overlay, two step lines and blink
 * timer.
 */
#pragma once

#include "wizard/RearPanelPage.h"

// The aerial page.
class frmWiz05 : public RearPanelPage
{
    Q_OBJECT
public:
    frmWiz05();

    PageLabel* lblTitle;
    SvgPicture* imageAnt;
    PageLabel* Label1;
    PageLabel* Label4;
    QTimer* Timer1;

private:
    void onNext();
    void onBack();
};
