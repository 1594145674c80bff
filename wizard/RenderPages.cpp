/*
 * Makes pictures of the wizard pages. Each catalogue page is built, shown with its blinking
 * overlays visible, grabbed and saved; then a live search page waits for a scan to end before it
 * is grabbed. The first failure stops the run and leaves its reason in error.
 */
#include "wizard/RenderPages.h"

#include "app/EventWait.h"
#include "scan/frmMain.h"
#include "wizard/PageCatalog.h"
#include "wizard/WizardPage.h"
#include "wizard/frmWiz07.h"

#include <QCoreApplication>
#include <QDir>

#include <chrono>
#include <memory>

namespace
{

// A scan collects for 5 s, then pings each unit it lists.
constexpr std::chrono::seconds kLongestScan{60};

bool save(WizardPage& page, const QString& file, QString* error)
{
    // Blinking overlays are forced visible so the picture does not depend on the blink phase.
    page.showBlinkingOverlays();
    page.showPage();
    // Lets the newly shown page paint before it is grabbed.
    QCoreApplication::processEvents();
    if (!page.grab().save(file)) {
        *error = QStringLiteral("cannot write %1").arg(file);
        return false;
    }
    return true;
}

bool saveSearchOutcome(const QString& file, QString* error)
{
    frmMain* main = frmMain::instance();
    const std::unique_ptr<frmWiz07> page(new frmWiz07);
    page->showPage();
    EventWait scan(kLongestScan);
    // Woken after the page has shown the outcome: it was connected first.
    scan.wakeOn(main, &frmMain::scanComplete);
    // The search page's Back button becoming enabled is taken as the end of the scan; after
    // kLongestScan without it, this fails.
    if (!scan.until([&] { return page->cmdBack->isEnabled(); })) {
        *error = QStringLiteral("the scan for the picture of the search page did not end");
        return false;
    }
    return save(*page, file, error);
}

} // namespace

bool RenderPages(const QString& dir, QString* error)
{
    if (!QDir().mkpath(dir)) {
        *error = QStringLiteral("cannot create the folder %1").arg(dir);
        return false;
    }
    for (const PageCatalogEntry& entry : PageCatalog()) {
        // load makes a new page; the unique_ptr deletes it once its picture is saved or has
        // failed.
        const std::unique_ptr<WizardPage> page(entry.load());
        if (!save(*page, QDir(dir).filePath(entry.name + QStringLiteral(".png")), error))
            return false;
    }
    return saveSearchOutcome(QDir(dir).filePath(QStringLiteral("frmWiz07-scan.png")), error);
}
