#include "wizard/RenderPages.h"

#include "wizard/PageCatalog.h"
#include "wizard/WizardPage.h"

#include <QCoreApplication>
#include <QDir>

#include <memory>

bool RenderPages(const QString& dir, QString* error)
{
    if (!QDir().mkpath(dir)) {
        *error = QStringLiteral("cannot create the folder %1").arg(dir);
        return false;
    }
    for (const PageCatalogEntry& entry : PageCatalog()) {
        const std::unique_ptr<WizardPage> page(entry.load());
        page->showBlinkingOverlays();
        page->showPage();
        QCoreApplication::processEvents();
        const QString file = QDir(dir).filePath(entry.name + QStringLiteral(".png"));
        if (!page->grab().save(file)) {
            *error = QStringLiteral("cannot write %1").arg(file);
            return false;
        }
    }
    return true;
}
