/*
 * Builds the unit search page and runs the scan through the main window. Loading in Searching mode
 * connects frmMain::scanComplete to DisplayScanResults and starts a scan while the animation plays
 * over the list. The list shows the main window's own unit model when there is one.
 * DisplayScanResults switches the page either to the not-found text with Retry or to the selection
 * steps with Next. onRetry restores the searching state and scans again.
 */
#include "wizard/frmWiz07.h"

#include "app/SharedState.h"
#include "app/StatusLog.h"
#include "scan/frmMain.h"
#include "wizard/frmWiz06.h"
#include "zing/ZingDatagram.h"

#include <QHeaderView>

#include <iterator>

namespace
{
const QString kSearching = QStringLiteral("Searching for KV5300s......");
const QString kStep1 = QStringLiteral("1) Wait for the search to complete.");
const QString kStep2 =
    QStringLiteral("2) Select the KV5300 in the above list that you want to configure.");
const QString kStep3 = QStringLiteral("3) Click &Next.");
const QString kRetry = QStringLiteral("&Retry");

// The logged texts go to the status log; the titles and kNoneText go on the page.
const QString kNoneLogged = QStringLiteral("No Velmar units Located");
const QString kNoneTitle = QStringLiteral("No Velmar KV5300s were located!");
const QString kNoneText =
    QStringLiteral("No Velmar KV5300s were located.") + QStringLiteral("\r\r") +
    QStringLiteral(
        "Please ensure the Ethernet lead is plugged in, and the LAN LED is on. Click the "
        "&Retry button to try again.");
const QString kFoundLogged = QStringLiteral(" Velmar Units Located");
const QString kOneTitle = QStringLiteral("One Velmar KV5300 was located!");
const QString kManyTitle = QStringLiteral(" Velmar KV5300s were located!");

// Serial No, Ethernet MAC, Ethernet IP, Unit ID, Pingable.
constexpr int kColumnWidths[] = {95, 125, 110, 135, 85};
} // namespace

frmWiz07::frmWiz07(Load load) : WizardPage(QStringLiteral("frmWiz07"))
{
    lblTitle = addTitle(QStringLiteral("lblTitle"), kSearching);

    lvUnits = new QTreeView(this);
    lvUnits->setObjectName(QStringLiteral("lvUnits"));
    lvUnits->setGeometry(20, 50, 555, 150);
    lvUnits->setFont(PageStyle::msSansSerif(8.25));
    // A flat, read-only list in which one whole row at a time can be selected; onNext reads the
    // first selected row.
    lvUnits->setRootIsDecorated(false);
    lvUnits->setItemsExpandable(false);
    lvUnits->setUniformRowHeights(true);
    lvUnits->setSelectionMode(QAbstractItemView::SingleSelection);
    lvUnits->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvUnits->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // The clip stands over the middle of the list.
    Animation1 = new SearchAnimation(this);
    Animation1->setObjectName(QStringLiteral("Animation1"));
    Animation1->setGeometry(177, 85, 240, 80);

    Label1 = addText(QStringLiteral("Label1"), kStep1, QRect(30, 210, 535, 22));
    Label2 = addText(QStringLiteral("Label2"), kStep2, QRect(30, 236, 535, 22));
    Label3 = addText(QStringLiteral("Label3"), kStep3, QRect(30, 262, 535, 22));
    // Four lines high, where step 1 stands: the not-found text.
    Label4 = addText(QStringLiteral("Label4"), kStep3, QRect(30, 210, 535, 88));
    Label2->hide();
    Label3->hide();
    Label4->hide();

    addButtonRow(Cancel | Back | Next);
    // Created after Next with Next's geometry, so when shown it covers Next.
    cmdRetry = addButton(QStringLiteral("cmdRetry"), kRetry, cmdNext->geometry());
    cmdRetry->hide();
    // Both stay off until a search ends: DisplayScanResults enables Back, and updateNext decides
    // about Next.
    cmdBack->setEnabled(false);
    cmdNext->setEnabled(false);
    connect(cmdRetry, &QPushButton::clicked, this, &frmWiz07::onRetry);
    connect(cmdNext, &QPushButton::clicked, this, &frmWiz07::onNext);
    connect(cmdBack, &QPushButton::clicked, this, &frmWiz07::onBack);

    frmMain* main = frmMain::instance();
    // Without a main window the list gets a model of its own, parented to this page, and no search
    // starts.
    showUnitList(main ? main->lvUnits() : new UnitList(this));
    if (load == Load::Searching && main) {
        connect(main, &frmMain::scanComplete, this, &frmWiz07::DisplayScanResults);
        Form_Load();
    }
}

void frmWiz07::showUnitList(UnitList* units)
{
    lvUnits->setModel(units);
    // The widths go to the first five columns in order, and the last column also takes any width
    // left over.
    for (int column = 0; column < int(std::size(kColumnWidths)); ++column)
        lvUnits->setColumnWidth(column, kColumnWidths[column]);
    lvUnits->header()->setStretchLastSection(true);
    // The selection model comes from the model just set, so this connection has to follow
    // setModel.
    connect(lvUnits->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &frmWiz07::updateNext);
}

void frmWiz07::Form_Load()
{
    // The clip plays whenever it is on the screen.
    startSearch();
}

void frmWiz07::startSearch()
{
    // Reached only with a main window: Form_Load runs only when instance() returned one, and Retry
    // appears only after DisplayScanResults, which is connected only then.
    frmMain* main = frmMain::instance();
    // The transceiver is connected before the scan starts and parked again when the results
    // arrive.
    main->connectZinger();
    main->StartScan();
}

bool frmWiz07::DisplayScanResults(const QString& /*scanserial*/,
                                  const std::shared_ptr<CVelUnitInfos>& uis)
{
    Animation1->hide();
    // A null result counts as no units found.
    const int found = uis ? uis->Count() : 0;
    if (found == 0) {
        AddLogEntry(QString(), kNoneLogged);
        lblTitle->setText(kNoneTitle);
        Label4->setText(kNoneText);
        Label4->show();
        Label1->hide();
        cmdRetry->show();
        cmdBack->setEnabled(true);
        cmdRetry->setFocus();
    } else {
        AddLogEntry(QString(), QString::number(found) + kFoundLogged);
        lblTitle->setText(found == 1 ? kOneTitle : QString::number(found) + kManyTitle);
        mUnitsFound = true;
        // Next needs a chosen unit: the first one is, unless the user already chose.
        if (!lvUnits->selectionModel()->hasSelection())
            lvUnits->setCurrentIndex(lvUnits->model()->index(0, 0));
        // With a row now current, this turns Next on as long as the list is still enabled.
        updateNext();
        cmdNext->setFocus();
        cmdRetry->hide();
        cmdBack->setEnabled(true);
        Label2->show();
        Label3->show();
    }
    // Late replies must no longer reach the scan.
    if (frmMain* main = frmMain::instance())
        main->parkZinger();
    return false;
}

void frmWiz07::updateNext()
{
    // All three must hold: a search found units, onNext has not yet taken the choice and disabled
    // the list, and a row is selected.
    cmdNext->setEnabled(mUnitsFound && lvUnits->isEnabled() &&
                        lvUnits->selectionModel()->hasSelection());
}

void frmWiz07::onRetry()
{
    lblTitle->setText(kSearching);
    Animation1->show();
    cmdRetry->hide();
    cmdBack->setEnabled(false);
    Label1->show();
    Label2->hide();
    Label3->hide();
    Label4->hide();
    // Cleared before updateNext, so Next stays off through the whole new search.
    mUnitsFound = false;
    updateNext();
    startSearch();
}

void frmWiz07::onNext()
{
    // Only column 0 of the first selected row is read: the text of its serial number column
    // becomes gSelectedSerial.
    const QModelIndexList rows = lvUnits->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    Module1::gSelectedSerial = Zing::SerialNumber(rows.first().data().toString());
    // The configuration choice page (frmWiz08) comes next. Until it is part
    // of the wizard the choice is stored and stands: the list and Next are
    // done, Back and Cancel remain.
    lvUnits->setEnabled(false);
    updateNext();
}

void frmWiz07::onBack()
{
    // Back is enabled only once a search has ended, so a running scan is never left through Back.
    moveTo<frmWiz06>();
}
