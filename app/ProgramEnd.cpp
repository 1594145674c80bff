#include "app/ProgramEnd.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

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
    const bool ended = gEnding;
    gEnding = false;
    // QCoreApplication::exit() marks the thread so that every event loop
    // started afterwards returns at once, until the application's exec()
    // runs again: a test going on after an end would never wait again (its
    // waits would spin to their deadlines). One pass through exec() clears
    // the mark; it also emits aboutToQuit.
    if (ended && QCoreApplication::instance() && QThread::currentThread()->loopLevel() == 0) {
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        QCoreApplication::exec();
    }
}
