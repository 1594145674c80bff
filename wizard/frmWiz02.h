#pragma once

#include "wizard/WizardPage.h"

#include <QComboBox>

// The adapter choice page: which of the PC's adapters shares the LAN with
// the unit. Reached only when the PC has two usable adapters or more.
class frmWiz02 : public WizardPage
{
    Q_OBJECT
public:
    frmWiz02();

    // Shortens every run of three or more spaces to two.
    static QString CollapseSpaces(const QString& text);

    PageLabel* lblTitle;
    QComboBox* cbInterfaces;
    PageLabel* Label4;
    PageLabel* lblIP;
    PageLabel* Label3;
    PageLabel* lblmask;
    PageLabel* Label5;
    PageLabel* lblDesc;
    PageLabel* Label2;

private:
    void fillInterfaceList();
    void showSelectedAdapter(int position);
    void onNext();
    void onBack();
};
