/*
 * Draws a wizard label by hand. The setters store a value and schedule a repaint, and paintEvent
 * draws the background, an optional frame and the word-wrapped text. The text is kept raw, and
 * line breaks and mnemonic marks are dealt with each time it is shown; displayText gives the
 * visible form, which also serves as the accessible name.
 */
#include "wizard/PageLabel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace
{

constexpr int kBorderWidth = 2;
const QColor kFrame(0x8f, 0x9b, 0xab);
const QColor kFrameShade(0xd5, 0xdb, 0xe3);

QString withLineBreaks(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

// The foreground starts as the palette's window text colour taken at construction.
PageLabel::PageLabel(QWidget* parent) : QWidget(parent), mForeground(palette().windowText().color())
{
}

void PageLabel::setText(const QString& text)
{
    // Setting the same text again skips the accessible name update and the repaint.
    if (text == mText)
        return;
    mText = text;
    // Screen readers get the text without "&" marks.
    setAccessibleName(displayText());
    update();
}

void PageLabel::setAlignment(Qt::Alignment alignment)
{
    mAlignment = alignment;
    update();
}

void PageLabel::setForeground(const QColor& color)
{
    mForeground = color;
    update();
}

void PageLabel::setBackground(const QColor& color)
{
    mBackground = color;
    update();
}

void PageLabel::setBorder(bool border)
{
    mBorder = border;
    update();
}

QString PageLabel::displayText() const
{
    QString shown;
    const QString text = withLineBreaks(mText);
    // "&" followed by another character is dropped and that character is kept. "Save && E&xit"
    // gives "Save & Exit". A lone "&" at the very end stays, since nothing follows it.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        shown += text.at(i);
    }
    return shown;
}

void PageLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRect area = rect();
    if (mBackground.isValid())
        painter.fillRect(area, mBackground);
    if (mBorder) {
        // A fixed single border: a thin frame, a little darker along the top.
        painter.setPen(kFrame);
        painter.drawRect(area.adjusted(0, 0, -1, -1));
        painter.setPen(kFrameShade);
        painter.drawLine(1, 1, area.width() - 2, 1);
        // Text is inset from the frame, one pixel more at the sides than at the top and bottom.
        area.adjust(kBorderWidth + 1, kBorderWidth, -kBorderWidth - 1, -kBorderWidth);
    }
    painter.setFont(font());
    painter.setPen(isEnabled() ? mForeground
                               : palette().color(QPalette::Disabled, QPalette::WindowText));
    // The mnemonic letter is underlined only when the style asks for it.
    const int mnemonic = style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, this)
                             ? Qt::TextShowMnemonic
                             : Qt::TextHideMnemonic;
    painter.drawText(area, int(mAlignment) | Qt::TextWordWrap | mnemonic, withLineBreaks(mText));
}

void PageLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // Clicked is emitted only when the left button is released inside the label, so dragging off
    // the label cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}
