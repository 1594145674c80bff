/*
 * Builds the welcome page; on Next it chooses the following page from the shared adapter count.
 */
#include "wizard/frmWiz01.h"

#include "app/SharedState.h"
#include "wizard/frmWiz02.h"
#include "wizard/frmWiz03.h"

namespace
{
const QString kTitle = QStringLiteral("Welcome to the KV5300 Installation Wizard");
const QString kIntroduction =
    QStringLiteral("This wizard will help you configure your new Velmar KV5300 to connect to the "
                   "Internet or private GPRS network.");
} // namespace

frmWiz01::frmWiz01() : WizardPage(QStringLiteral("frmWiz01"))
{
    Label1 = addTitle(QStringLiteral("Label1"), kTitle);
    Image1 = addPicture(QStringLiteral("Image1"), QStringLiteral(":/pictures/front-panel.svg"),
                        QRect(18, 52, 559, 175));
    Label2 = addText(QStringLiteral("Label2"), kIntroduction, QRect(40, 240, 515, 60));
    Label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Without Back, Cancel takes Back's place in the row, since this is the first page.
    addButtonRow(Cancel | Next);
    connect(cmdNext, &QPushButton::clicked, this, &frmWiz01::onNext);
}

// Example: with 1 usable adapter the wizard goes straight to the SIM page (frmWiz03); with 2 or
// more it goes to frmWiz02 so the user can pick one.
void frmWiz01::onNext()
{
    // The adapter choice is only offered when there is a choice.
    if (Module1::gAdapterCount >= 2)
        moveTo<frmWiz02>();
    else
        moveTo<frmWiz03>();
}
