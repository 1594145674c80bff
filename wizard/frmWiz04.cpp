/*
 * Builds the Ethernet page on the rear panel layout: a title and three text lines, with the
 * imageEth overlay blinking once a second. Back returns to the SIM page and Next goes to the
 * aerial page.
 */
#include "wizard/frmWiz04.h"

#include "wizard/frmWiz03.h"
#include "wizard/frmWiz05.h"

namespace
{
const QString kTitle = QStringLiteral("Connect the Ethernet cable");
// One sentence over three lines, broken where the page breaks it.
const QString kLine1 =
    QStringLiteral("Connect the Ethernet cable to the port labelled \"LAN\" on the rear of the");
const QString kLine2 =
    QStringLiteral("KV5300.The other end of the Ethernet cable must be plugged into");
const QString kLine3 = QStringLiteral("a hub or switch to which your PC is also connected.");
} // namespace

frmWiz04::frmWiz04() : RearPanelPage(QStringLiteral("frmWiz04"))
{
    lblTitle = addTitle(QStringLiteral("lblTitle"), kTitle);
    // Hidden before the blink timer starts, so the first tick after 1000 ms shows it. The overlay
    // then stays off for a second and on for a second, in turn.
    imageEth->hide();
    Label1 = addLine(QStringLiteral("Label1"), kLine1, 0);
    Label4 = addLine(QStringLiteral("Label4"), kLine2, 1);
    Label3 = addLine(QStringLiteral("Label3"), kLine3, 2);
    Timer1 = addBlinkTimer(QStringLiteral("Timer1"), imageEth);
    addButtonRow(Cancel | Back | Next);
    connect(cmdNext, &QPushButton::clicked, this, &frmWiz04::onNext);
    connect(cmdBack, &QPushButton::clicked, this, &frmWiz04::onBack);
}

void frmWiz04::onNext()
{
    moveTo<frmWiz05>();
}

void frmWiz04::onBack()
{
    moveTo<frmWiz03>();
}
