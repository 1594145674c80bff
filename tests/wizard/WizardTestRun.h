#pragma once

#include "app/ProgramEnd.h"
#include "app/Prompts.h"
#include "app/SharedState.h"
#include "pcnet/AdapterEntry.h"
#include "pcnet/SimulatedAdapterInventory.h"
#include "scan/frmMain.h"
#include "wizard/WizardPage.h"

#include <QApplication>
#include <QList>
#include <QPointer>

// One wizard run inside a page test: a made-up PC whose adapters the test
// adds, scripted message box answers, and on destruction everything the run
// left behind (pages, the main window, shared state, the program's end)
// cleared for the next test.
class WizardTestRun
{
public:
    WizardTestRun()
    {
        Prompts::install(&prompts);
        AdapterInventory::install(&inventory);
    }

    ~WizardTestRun()
    {
        unloadAllPages();
        frmMain::Unload();
        AdapterInventory::install(nullptr);
        Prompts::install(nullptr);
        Module1::gAdapters.clear();
        Module1::ResetSharedState();
        ResetProgramEnd();
    }

    WizardTestRun(const WizardTestRun&) = delete;
    WizardTestRun& operator=(const WizardTestRun&) = delete;

    // Adds `count` Ethernet adapters numbered from 1: 192.168.<n>.20/24,
    // interface index 10 + n, MAC 00:0C:29:00:00:0<n>, "Adapter <n>".
    void addAdapters(int count)
    {
        for (int n = 1; n <= count; ++n) {
            inventory.addAdapter(
                QStringLiteral("192.168.%1.20").arg(n), QStringLiteral("255.255.255.0"), 6, 10 + n,
                QByteArray::fromHex("000C290000") + char(n), QStringLiteral("Adapter %1").arg(n));
        }
    }

    // The pages on the screen.
    static QList<WizardPage*> shownPages()
    {
        QList<WizardPage*> pages;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* page = qobject_cast<WizardPage*>(window);
            if (page && page->isVisible())
                pages << page;
        }
        return pages;
    }

    // The one page on the screen when it is a `Page`, else nullptr.
    template <typename Page>
    static Page* shownPage()
    {
        const QList<WizardPage*> pages = shownPages();
        return pages.size() == 1 ? qobject_cast<Page*>(pages.first()) : nullptr;
    }

    // Unloaded pages go once control is back in an event loop; a test
    // without one lets them go here.
    static void finishUnloading()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static void unloadAllPages()
    {
        QList<QPointer<WizardPage>> pages;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* page = qobject_cast<WizardPage*>(window))
                pages << page;
        }
        for (const QPointer<WizardPage>& page : std::as_const(pages))
            delete page.data();
    }

    ScriptedPrompts prompts;
    SimulatedAdapterInventory inventory;
};
