#pragma once

#include <QObject>

// "Ends the program at once": from any depth, including inside a wait.
// EndProgram() marks the program as ending, quits every running event loop
// and makes every wait return at once. Code that sends to a unit or changes
// the PC checks ProgramIsEnding() and does nothing further. The GUI program
// then leaves main(); a test sees the flag instead of a dead process.
class ProgramEnd : public QObject
{
    Q_OBJECT
public:
    static ProgramEnd& instance();

signals:
    void ending();

private:
    ProgramEnd() = default;
};

void EndProgram();
bool ProgramIsEnding();

// Tests run many wizards in one process; each starts afresh.
void ResetProgramEnd();
