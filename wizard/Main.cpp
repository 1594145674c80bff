/*
 * Start-up keeps this order: settings load first, and the adapter count is stored in the shared
 * gAdapterCount before a page opens.
 */
#include "wizard/Main.h"

#include "app/Settings.h"
#include "app/SharedState.h"
#include "pcnet/LoadAdapters.h"
#include "scan/frmMain.h"
#include "wizard/frmEnd.h"
#include "wizard/frmWiz01.h"

namespace Module1
{

void Main()
{
    LoadSettings();
    gAdapterCount = LoadAdapters();
    if (gAdapterCount > 0) {
        frmMain::Load();
        WizardPage::open<frmWiz01>();
    } else {
        WizardPage::open<frmEnd>();
    }
}

} // namespace Module1
