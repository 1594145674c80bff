#pragma once

#include "units/CVelUnitInfos.h"
#include "wizard/SearchAnimation.h"
#include "wizard/WizardPage.h"

#include <QTreeView>

#include <memory>

class UnitList;

// The unit search page: loading it starts a scan of the main window; the
// scan fills the unit list and reports through DisplayScanResults, and the
// user picks the unit to configure or searches again.
class frmWiz07 : public WizardPage
{
    Q_OBJECT
public:
    // The wizard loads the page searching; pictures of the pages show it at
    // its design state, without a search.
    enum class Load { Searching, DesignState };

    explicit frmWiz07(Load load = Load::Searching);

    // Called at the end of every scan: tells the user what was found, opens
    // the way on (or offers Retry) and parks the transceiver again. The
    // result is always false.
    bool DisplayScanResults(const QString& scanserial, const std::shared_ptr<CVelUnitInfos>& uis);

    PageLabel* lblTitle;
    QTreeView* lvUnits;
    SearchAnimation* Animation1;
    PageLabel* Label1;
    PageLabel* Label2;
    PageLabel* Label3;
    PageLabel* Label4;
    QPushButton* cmdRetry;

private:
    void Form_Load();
    void startSearch();
    void showUnitList(UnitList* units);
    void updateNext();
    void onRetry();
    void onNext();
    void onBack();

    // True once a search found units, until the next search starts.
    bool mUnitsFound = false;
};
