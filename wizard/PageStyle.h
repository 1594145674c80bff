#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QSize>

// The common look of the wizard pages. Positions and sizes of the page
// designs are in twips, 15 to the device-independent pixel; fonts are given
// in points at 96 dots per inch and set in pixels, so a page looks the same
// whatever the screen's dots per inch.
namespace PageStyle
{

inline constexpr int kTwipsPerPixel = 15;

constexpr int pixels(int twips)
{
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

constexpr QRect twips(int left, int top, int width, int height)
{
    return QRect(pixels(left), pixels(top), pixels(width), pixels(height));
}

inline constexpr QSize kPageSize{pixels(8925), pixels(5445)};  // 595 x 363
inline constexpr QSize kButtonSize{pixels(1095), pixels(375)}; // 73 x 25
// The buttons stand along the bottom edge of the page.
inline constexpr int kButtonRowTop = kPageSize.height() - 10 - kButtonSize.height();

// Titles and texts: &H00800000& (blue, green, red) is navy.
inline const QColor kDarkBlue{0x00, 0x00, 0x80};
// Result boxes: &H00FFC0C0&.
inline const QColor kResultBlue{0xC0, 0xC0, 0xFF};

QFont arial(qreal points, bool bold = false);
QFont msSansSerif(qreal points, bool bold = false);

inline QFont titleFont()
{
    return arial(15.75, true);
}
inline QFont textFont()
{
    return arial(12);
}
inline QFont resultFont()
{
    return msSansSerif(9.75, true);
}
inline QFont buttonFont()
{
    return msSansSerif(8.25);
}

} // namespace PageStyle
