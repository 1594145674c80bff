/*
 * Places the rear-panel picture and the LAN cable overlay on the same rectangle, so they line up.
 * Instruction lines are stacked beneath the picture at fixed steps.
 */
#include "wizard/RearPanelPage.h"

namespace
{
const QRect kPicture(24, 44, 547, 171);
constexpr int kFirstLineTop = 222;
constexpr int kLineHeight = 22;
} // namespace

RearPanelPage::RearPanelPage(const QString& pageName) : WizardPage(pageName)
{
    Image1 =
        addPicture(QStringLiteral("Image1"), QStringLiteral(":/pictures/rear-panel.svg"), kPicture);
    imageEth = addOverlay(QStringLiteral("imageEth"), QStringLiteral(":/pictures/cable-lan.svg"));
}

SvgPicture* RearPanelPage::addOverlay(const QString& name, const QString& resource)
{
    // The same rectangle as Image1, so an overlay with the same view box lands on its port.
    return addPicture(name, resource, kPicture);
}

PageLabel* RearPanelPage::addLine(const QString& name, const QString& text, int line)
{
    return addText(name, text, QRect(24, kFirstLineTop + line * kLineHeight, 560, kLineHeight));
}
