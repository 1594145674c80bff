/*
 * Builds the SIM page: a picture and three numbered steps. Next goes on to the Ethernet page, and
 * Back returns to whichever page led here.
 */
#include "wizard/frmWiz03.h"

#include "app/SharedState.h"
#include "wizard/frmWiz01.h"
#include "wizard/frmWiz02.h"
#include "wizard/frmWiz04.h"

namespace
{
const QString kTitle = QStringLiteral("Insert the GPRS enabled SIM");
const QString kStep1 = QStringLiteral("1) Ensure that the KV5300 is powered off. ");
const QString kStep2 =
    QStringLiteral("2) Insert the SIM with contacts facing downards, notched corner first.");
const QString kStep3 = QStringLiteral("3) Click &Next.");
} // namespace

frmWiz03::frmWiz03() : WizardPage(QStringLiteral("frmWiz03"))
{
    lblTitle = addTitle(QStringLiteral("lblTitle"), kTitle);
    Image1 = addPicture(QStringLiteral("Image1"), QStringLiteral(":/pictures/sim-insert.svg"),
                        QRect(24, 44, 547, 171));
    // The steps stand 24 pixels apart, each one line of 22 pixels.
    Label2 = addText(QStringLiteral("Label2"), kStep1, QRect(30, 226, 545, 22));
    Label1 = addText(QStringLiteral("Label1"), kStep2, QRect(30, 250, 545, 22));
    Label4 = addText(QStringLiteral("Label4"), kStep3, QRect(30, 274, 545, 22));
    addButtonRow(Cancel | Back | Next);
    connect(cmdNext, &QPushButton::clicked, this, &frmWiz03::onNext);
    connect(cmdBack, &QPushButton::clicked, this, &frmWiz03::onBack);
}

void frmWiz03::onNext()
{
    moveTo<frmWiz04>();
}

void frmWiz03::onBack()
{
    // Mirrors frmWiz01::onNext: with 2 or more adapters the user came through the adapter page,
    // otherwise straight from the welcome page.
    if (Module1::gAdapterCount >= 2)
        moveTo<frmWiz02>();
    else
        moveTo<frmWiz01>();
}
