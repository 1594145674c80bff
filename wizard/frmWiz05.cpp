/*
 * Builds the aerial page: the aerial overlay blinks on the rear panel beside two steps. Back
 * returns to the Ethernet page and Next goes to the power page.
 */
#include "wizard/frmWiz05.h"

#include "wizard/frmWiz04.h"
#include "wizard/frmWiz06.h"

namespace
{
const QString kTitle = QStringLiteral("Connect the Aerial");
const QString kStep1 = QStringLiteral("1) Connect the Aerial to the port labled Aerial.");
const QString kStep2 = QStringLiteral("2) Click &Next.");
} // namespace

frmWiz05::frmWiz05() : RearPanelPage(QStringLiteral("frmWiz05"))
{
    lblTitle = addTitle(QStringLiteral("lblTitle"), kTitle);
    imageAnt = addOverlay(QStringLiteral("imageAnt"), QStringLiteral(":/pictures/aerial.svg"));
    // Hidden first, so the overlay appears after one second and then changes every second.
    imageAnt->hide();
    Label1 = addLine(QStringLiteral("Label1"), kStep1, 0);
    Label4 = addLine(QStringLiteral("Label4"), kStep2, 1);
    Timer1 = addBlinkTimer(QStringLiteral("Timer1"), imageAnt);
    addButtonRow(Cancel | Back | Next);
    connect(cmdNext, &QPushButton::clicked, this, &frmWiz05::onNext);
    connect(cmdBack, &QPushButton::clicked, this, &frmWiz05::onBack);
}

void frmWiz05::onNext()
{
    moveTo<frmWiz06>();
}

void frmWiz05::onBack()
{
    moveTo<frmWiz04>();
}
