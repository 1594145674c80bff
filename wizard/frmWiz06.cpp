/*
 * Builds the power page: the aerial overlay stays shown as already connected, while the power plug
 * overlay blinks beside four steps. Back returns to the aerial page and Next goes to the unit
 * search.
 */
#include "wizard/frmWiz06.h"

#include "wizard/frmWiz05.h"
#include "wizard/frmWiz07.h"

namespace
{
const QString kTitle = QStringLiteral("Connect the PSU");
const QString kStep1 = QStringLiteral("1) Connect the power adaptor to the port labled DC IN.");
const QString kStep2 = QStringLiteral("2) Plug the power adaptor into the mains supply.");
const QString kStep3 = QStringLiteral("3) Wait for the GSM LED to start flashing.");
const QString kStep4 = QStringLiteral("4) Click &Next.");
} // namespace

frmWiz06::frmWiz06() : RearPanelPage(QStringLiteral("frmWiz06"))
{
    lblTitle = addTitle(QStringLiteral("lblTitle"), kTitle);
    // Never hidden and given no timer, so the aerial connected on the page before stands steadily
    // in place.
    imageAnt = addOverlay(QStringLiteral("imageAnt"), QStringLiteral(":/pictures/aerial.svg"));
    imagePwr = addOverlay(QStringLiteral("imagePwr"), QStringLiteral(":/pictures/power-plug.svg"));
    // Only the plug blinks; hiding it first means the first tick shows it.
    imagePwr->hide();
    Label1 = addLine(QStringLiteral("Label1"), kStep1, 0);
    Label4 = addLine(QStringLiteral("Label4"), kStep2, 1);
    Label3 = addLine(QStringLiteral("Label3"), kStep3, 2);
    Label2 = addLine(QStringLiteral("Label2"), kStep4, 3);
    Timer1 = addBlinkTimer(QStringLiteral("Timer1"), imagePwr);
    addButtonRow(Cancel | Back | Next);
    connect(cmdBack, &QPushButton::clicked, this, &frmWiz06::onBack);
    connect(cmdNext, &QPushButton::clicked, this, &frmWiz06::onNext);
}

void frmWiz06::onNext()
{
    moveTo<frmWiz07>();
}

void frmWiz06::onBack()
{
    moveTo<frmWiz05>();
}
