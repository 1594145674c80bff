#pragma once

#include "wizard/RearPanelPage.h"

// The Ethernet page: connect the unit's LAN port to the PC's network.
class frmWiz04 : public RearPanelPage
{
    Q_OBJECT
public:
    frmWiz04();

    PageLabel* lblTitle;
    PageLabel* Label1;
    PageLabel* Label4;
    PageLabel* Label3;
    QTimer* Timer1;

private:
    void onNext();
    void onBack();
};
