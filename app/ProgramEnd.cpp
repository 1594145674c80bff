#include "app/ProgramEnd.h"

#include <QCoreApplication>

namespace
{
bool gEnding = false;
}

ProgramEnd& ProgramEnd::instance()
{
    static ProgramEnd end;
    return end;
}

void EndProgram()
{
    if (gEnding)
        return;
    gEnding = true;
    emit ProgramEnd::instance().ending();
    // exit() also quits every nested event loop of this thread.
    QCoreApplication::exit(0);
}

bool ProgramIsEnding()
{
    return gEnding;
}

void ResetProgramEnd()
{
    gEnding = false;
}
