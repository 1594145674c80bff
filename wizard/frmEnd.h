#pragma once

#include "wizard/WizardPage.h"

// The page shown instead of the wizard when the PC has no usable adapter.
// Shown modal; its Exit button and closing it in any way end the program.
class frmEnd : public WizardPage
{
    Q_OBJECT
public:
    frmEnd();

    PageLabel* Label1;
    PageLabel* Label2;
    SvgPicture* Image1;
    QPushButton* OK;
};
