#pragma once

#include <QString>

// What the program asks of the desktop: whether Shift is held, and the
// shell's "open" for a document or web address. The GUI program installs the
// real desktop; the command-line tool and tests install their own.
class Desktop
{
public:
    virtual ~Desktop() = default;
    virtual bool shiftDown() const = 0;
    // Opens `target` (a file path or URL) with the user's default program;
    // on failure returns false and describes why in `error`.
    virtual bool open(const QString& target, QString* error) = 0;

    static Desktop& current();
    static void install(Desktop* desktop);
};

namespace Module1
{

// True while a Shift key is held down at the moment of the call.
bool IsShiftDown();

} // namespace Module1
