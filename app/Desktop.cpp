#include "app/Desktop.h"

namespace
{

// Without a desktop no key is held and nothing can be opened.
class NoDesktop : public Desktop
{
public:
    bool shiftDown() const override { return false; }
    bool open(const QString&, QString* error) override
    {
        if (error)
            *error = QStringLiteral("No desktop is available to open documents.");
        return false;
    }
};

NoDesktop gNoDesktop;
Desktop* gDesktop = &gNoDesktop;

} // namespace

Desktop& Desktop::current()
{
    return *gDesktop;
}

void Desktop::install(Desktop* desktop)
{
    gDesktop = desktop ? desktop : &gNoDesktop;
}

namespace Module1
{

bool IsShiftDown()
{
    return Desktop::current().shiftDown();
}

} // namespace Module1
