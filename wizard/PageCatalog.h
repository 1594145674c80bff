#pragma once

#include <QList>
#include <QString>

#include <functional>

class WizardPage;

struct PageCatalogEntry {
    QString name;
    std::function<WizardPage*()> load;
};

// Every page of the wizard in page order, each with a way to load it at its
// design state (pictures of the pages are made from this list). A new page
// adds its line in PageCatalog.cpp.
const QList<PageCatalogEntry>& PageCatalog();
