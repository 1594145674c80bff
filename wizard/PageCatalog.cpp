/*
 * Keeps, in page order, each wizard page's name with a factory that builds that page on the heap;
 * whoever calls load owns the new page.
 */
#include "wizard/PageCatalog.h"

#include "wizard/frmEnd.h"
#include "wizard/frmWiz01.h"
#include "wizard/frmWiz02.h"
#include "wizard/frmWiz03.h"
#include "wizard/frmWiz04.h"
#include "wizard/frmWiz05.h"
#include "wizard/frmWiz06.h"
#include "wizard/frmWiz07.h"

namespace
{

// The extra arguments are captured by copy and passed to the page's constructor on every load,
// e.g. frmWiz07 gets Load::DesignState.
template <typename Page, typename... Args>
PageCatalogEntry entry(const char* name, Args... args)
{
    return {QString::fromLatin1(name), [=] { return static_cast<WizardPage*>(new Page(args...)); }};
}

} // namespace

const QList<PageCatalogEntry>& PageCatalog()
{
    // A function-local static, built on the first call and reused after; the names here also
    // become the picture file names.
    static const QList<PageCatalogEntry> pages{
        entry<frmWiz01>("frmWiz01"),
        entry<frmWiz02>("frmWiz02"),
        entry<frmWiz03>("frmWiz03"),
        entry<frmWiz04>("frmWiz04"),
        entry<frmWiz05>("frmWiz05"),
        entry<frmWiz06>("frmWiz06"),
        entry<frmWiz07>("frmWiz07", frmWiz07::Load::DesignState),
        entry<frmEnd>("frmEnd"),
    };
    return pages;
}
