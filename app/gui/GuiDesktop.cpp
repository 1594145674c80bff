/*
 * Answers the desktop's questions with Qt: the Shift key from the live keyboard state, and opening
 * a target through the system's URL handler.
 */
#include "app/gui/GuiDesktop.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

bool GuiDesktop::shiftDown() const
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

bool GuiDesktop::open(const QString& target, QString* error)
{
    const QUrl address = QUrl::fromUserInput(target);
    if (!address.isLocalFile() && mOpens == Opens::LocalFilesOnly) {
        if (error)
            *error = QStringLiteral("The demonstration has no real KV5300 to show: %1 is not "
                                    "opened.")
                         .arg(target);
        return false;
    }
    if (QDesktopServices::openUrl(address))
        return true;
    if (error)
        *error = QStringLiteral("Unable to open %1.").arg(target);
    return false;
}
