#include "wizard/PageCatalog.h"

#include "wizard/frmEnd.h"
#include "wizard/frmWiz01.h"
#include "wizard/frmWiz02.h"
#include "wizard/frmWiz03.h"
#include "wizard/frmWiz04.h"
#include "wizard/frmWiz05.h"
#include "wizard/frmWiz06.h"

namespace
{

template <typename Page>
PageCatalogEntry entry(const char* name)
{
    return {QString::fromLatin1(name), [] { return static_cast<WizardPage*>(new Page); }};
}

} // namespace

const QList<PageCatalogEntry>& PageCatalog()
{
    static const QList<PageCatalogEntry> pages{
        entry<frmWiz01>("frmWiz01"), entry<frmWiz02>("frmWiz02"), entry<frmWiz03>("frmWiz03"),
        entry<frmWiz04>("frmWiz04"), entry<frmWiz05>("frmWiz05"), entry<frmWiz06>("frmWiz06"),
        entry<frmEnd>("frmEnd"),
    };
    return pages;
}
