#include "scan/frmMain.h"

namespace
{
std::unique_ptr<frmMain> gLoaded;
}

frmMain::~frmMain() = default;

frmMain* frmMain::Load()
{
    if (!gLoaded) {
        gLoaded.reset(new frmMain);
        gLoaded->Form_Load();
    }
    return gLoaded.get();
}

frmMain* frmMain::instance()
{
    return gLoaded.get();
}

void frmMain::Unload()
{
    gLoaded.reset();
}

void frmMain::Form_Load()
{
    // From here on every AddLogEntry of the program lands in this log.
    mStatusLog = std::make_unique<StatusLog>();
}

void frmMain::AddLogEntry(const QString& serial, const QString& description)
{
    mStatusLog->AddLogEntry(serial, description);
}
