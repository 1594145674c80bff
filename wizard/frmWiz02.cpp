/*
 * Builds the adapter choice page. The combo box lists every entry of Module1::gAdapters with its
 * number, interface description and MAC, and the labels below show the IP address, mask and list
 * text of the selected entry. fillInterfaceList fills the list at load and selects the stored
 * Module1::gSelectedAdapter. Next writes the chosen position back before moving on.
 */
#include "wizard/frmWiz02.h"

#include "app/SharedState.h"
#include "pcnet/AdapterEntry.h"
#include "pcnet/CIpHelper.h"
#include "scan/StripText.h"
#include "wizard/frmWiz01.h"
#include "wizard/frmWiz03.h"

namespace
{
const QString kDesignTitle = QStringLiteral("Your PC has two network adaptors");
const QString kTitleStart = QStringLiteral("Your PC has ");
const QString kTitleEnd = QStringLiteral(" network adaptors.");
const QString kAddressCaption = QStringLiteral("Interface Address:");
const QString kMaskCaption = QStringLiteral("Subnet Mask:");
const QString kDescriptionCaption = QStringLiteral("Description:");
const QString kInstruction =
    QStringLiteral("Please select the network adaptor connected to the same physical network as "
                   "your KV5300. Then click &Next.");
const QString kItemSeparator = QStringLiteral(") ");
const QString kMacPrefix = QStringLiteral("    MAC: ");
} // namespace

frmWiz02::frmWiz02() : WizardPage(QStringLiteral("frmWiz02"))
{
    // The design title stands only until fillInterfaceList replaces it with the real count.
    lblTitle = addTitle(QStringLiteral("lblTitle"), kDesignTitle);

    cbInterfaces = new QComboBox(this);
    cbInterfaces->setObjectName(QStringLiteral("cbInterfaces"));
    cbInterfaces->setEditable(false);
    cbInterfaces->setFont(PageStyle::msSansSerif(9.75));
    cbInterfaces->setGeometry(30, 62, 535, 26);

    Label4 = addText(QStringLiteral("Label4"), kAddressCaption, QRect(30, 108, 140, 22));
    lblIP = addText(QStringLiteral("lblIP"), QString(), QRect(175, 106, 160, 26));
    Label3 = addText(QStringLiteral("Label3"), kMaskCaption, QRect(30, 142, 140, 22));
    lblmask = addText(QStringLiteral("lblmask"), QString(), QRect(175, 140, 160, 26));
    for (PageLabel* value : {lblIP, lblmask}) {
        value->setBorder(true);
        value->setAlignment(Qt::AlignCenter);
    }
    Label5 = addText(QStringLiteral("Label5"), kDescriptionCaption, QRect(30, 176, 140, 22));
    lblDesc = addLabel(QStringLiteral("lblDesc"), QString(), QRect(175, 174, 390, 40),
                       PageStyle::arial(8.25));
    lblDesc->setBorder(true);
    lblDesc->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    Label2 = addText(QStringLiteral("Label2"), kInstruction, QRect(30, 244, 535, 44));

    addButtonRow(Cancel | Back | Next);
    connect(cmdNext, &QPushButton::clicked, this, &frmWiz02::onNext);
    connect(cmdBack, &QPushButton::clicked, this, &frmWiz02::onBack);
    // Connected before fillInterfaceList runs, so filling and selecting in the list already fill
    // the labels below.
    connect(cbInterfaces, &QComboBox::currentIndexChanged, this, &frmWiz02::showSelectedAdapter);

    fillInterfaceList();
}

QString frmWiz02::CollapseSpaces(const QString& text)
{
    QString collapsed;
    collapsed.reserve(text.size());
    // run counts the spaces in a row up to and including c, and any other character resets it to
    // 0. Example: with four spaces between two letters, run goes 1, 2, 3, 4, so only the first two
    // spaces are kept. Tabs are not counted.
    int run = 0;
    for (QChar c : text) {
        run = c == QLatin1Char(' ') ? run + 1 : 0;
        if (run <= 2)
            collapsed += c;
    }
    return collapsed;
}

void frmWiz02::fillInterfaceList()
{
    const auto& adapters = Module1::gAdapters;
    // Example: three adapters give "Your PC has 3 network adaptors."
    lblTitle->setText(kTitleStart + QString::number(adapters.size()) + kTitleEnd);

    // One reader serves every row, and its interface table is looked up by the adapter's interface
    // index written as text.
    CIpHelper reader;
    cbInterfaces->clear();
    for (qsizetype k = 0; k < adapters.size(); ++k) {
        const CAdapter& adapter = *adapters.at(k).Adapter;
        // An interface row that has gone missing leaves the description empty.
        const auto row = reader.Interfaces()->Item(QString::number(adapter.InterfaceIndex));
        const QString description =
            row ? CollapseSpaces(ModVel::StripRight(row->InterfaceDescription)) : QString();
        // Each item reads: the position counted from 1, ") ", the description, four spaces, "MAC:
        // " and the adapter's address.
        cbInterfaces->addItem(QString::number(k + 1) + kItemSeparator + description + kMacPrefix +
                              adapter.AdapterAddress());
    }
    // gSelectedAdapter is a position in gAdapters and therefore in this list. It outlives this
    // page, so coming back shows the earlier choice again.
    cbInterfaces->setCurrentIndex(Module1::gSelectedAdapter);
}

void frmWiz02::showSelectedAdapter(int position)
{
    // Guards against the -1 that an emptied combo box reports, and against any position past the
    // end of gAdapters.
    if (position < 0 || position >= Module1::gAdapters.size())
        return;
    const CAdapter& adapter = *Module1::gAdapters.at(position).Adapter;
    lblIP->setText(adapter.IPAddress);
    lblmask->setText(adapter.Mask);
    // The description box shows the whole list entry, number and MAC included.
    lblDesc->setText(cbInterfaces->itemText(position));
}

void frmWiz02::onNext()
{
    // Stored first, because the hand-over unloads this page and destroys the combo box.
    Module1::gSelectedAdapter = cbInterfaces->currentIndex();
    moveTo<frmWiz03>();
}

void frmWiz02::onBack()
{
    // Back leaves gSelectedAdapter as it was, so a choice changed here without Next is dropped.
    moveTo<frmWiz01>();
}
