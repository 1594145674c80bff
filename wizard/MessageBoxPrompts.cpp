/*
 * Turns the program's Prompt into a QMessageBox. It maps the icon, normalises line breaks, picks
 * the title and buttons, runs the box modally and turns the pressed button into a PromptAnswer.
 */
#include "wizard/MessageBoxPrompts.h"

#include <QApplication>
#include <QMessageBox>

namespace
{

// Exclamation maps to Qt's Warning icon; None falls through to NoIcon.
QMessageBox::Icon boxIcon(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::Information:
        return QMessageBox::Information;
    case PromptIcon::Exclamation:
        return QMessageBox::Warning;
    case PromptIcon::Question:
        return QMessageBox::Question;
    case PromptIcon::Critical:
        return QMessageBox::Critical;
    case PromptIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

PromptAnswer MessageBoxPrompts::ask(const Prompt& prompt)
{
    const bool question = prompt.buttons == PromptButtons::YesNo;
    QString text = prompt.text;
    // CR LF is replaced before lone CR, otherwise "\r\n" would become two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    // An empty title falls back to kApplicationTitle.
    QMessageBox box(boxIcon(prompt.icon),
                    prompt.title.isEmpty() ? QString::fromLatin1(kApplicationTitle) : prompt.title,
                    text, question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    const int answer = box.exec();
    // A box with only OK always answers Ok, however it was closed.
    if (!question)
        return PromptAnswer::Ok;
    // A box that closes without an answer (the program is ending) counts as No.
    return answer == QMessageBox::Yes ? PromptAnswer::Yes : PromptAnswer::No;
}
