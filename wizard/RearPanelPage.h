#pragma once

#include "wizard/WizardPage.h"

// The three cabling pages show the unit's rear panel with the cable, the
// aerial and the power plug drawn over their ports; each page adds what has
// been connected so far and makes the part it asks for blink.
class RearPanelPage : public WizardPage
{
    Q_OBJECT
public:
    SvgPicture* Image1;
    SvgPicture* imageEth;

protected:
    explicit RearPanelPage(const QString& pageName);

    // An overlay of the rear panel picture, shown steadily.
    SvgPicture* addOverlay(const QString& name, const QString& resource);
    // A line of the instructions under the picture; lines are counted from 0.
    PageLabel* addLine(const QString& name, const QString& text, int line);
};
