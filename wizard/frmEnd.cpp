/*
 * Builds the page shown when no usable adapter was found: a title, the explanation, a picture and
 * one Exit button that ends the program. Being application-modal, the page keeps the program's
 * other windows from taking input while it is up.
 */
#include "wizard/frmEnd.h"

#include "app/ProgramEnd.h"

namespace
{
const QString kTitle = QStringLiteral("The KV5300 Installation Wizard cannot run on this PC");
const QString kExplanation = QStringLiteral(
    "Unfortuanly the Wizard was unable to locate an Ethernet network adaptor on your PC with an IP "
    "address.  Please install a network adaptor or ensure that your network adapter is configured "
    "with an IP address and try again.");
} // namespace

frmEnd::frmEnd() : WizardPage(QStringLiteral("frmEnd"))
{
    setWindowModality(Qt::ApplicationModal);
    Label1 = addTitle(QStringLiteral("Label1"), kTitle);
    Label2 = addText(QStringLiteral("Label2"), kExplanation, QRect(50, 64, 495, 100));
    Image1 = addPicture(QStringLiteral("Image1"), QStringLiteral(":/pictures/no-adapter.svg"),
                        QRect(177, 182, 240, 120));
    // Centres the single button across the page width, in the row where the other pages' buttons
    // stand.
    const int left = (PageStyle::kPageSize.width() - PageStyle::kButtonSize.width()) / 2;
    OK = addButton(QStringLiteral("OK"), QStringLiteral("&Exit"),
                   QRect(QPoint(left, PageStyle::kButtonRowTop), PageStyle::kButtonSize));
    connect(OK, &QPushButton::clicked, this, [] { EndProgram(); });
}
