/*
 * Reads one line of standard input as a secret. When standard input is a terminal, EchoOff saves
 * the terminal settings and clears the echo flag. It puts the saved settings back when it leaves
 * scope, so echo returns even when the read fails. Input that is not a terminal, such as a pipe,
 * is read as it is.
 */
#include "CtlSecretInput.h"

#include <termios.h>
#include <unistd.h>

#include <iostream>
#include <string>

namespace
{

// Turns the terminal's echo off for its lifetime.
class EchoOff
{
public:
    EchoOff()
    {
        // When standard input is not a terminal or its settings cannot be read, nothing is changed
        // and the destructor restores nothing.
        mActive = tcgetattr(STDIN_FILENO, &mSaved) == 0;
        if (!mActive)
            return;
        termios quiet = mSaved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    ~EchoOff()
    {
        if (mActive)
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &mSaved);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    termios mSaved{};
    bool mActive = false;
};

} // namespace

std::optional<QString> CtlReadSecret(CtlContext& context, const QString& prompt)
{
    std::string line;
    bool read = false;
    if (isatty(STDIN_FILENO)) {
        context.err << prompt << Qt::flush;
        {
            const EchoOff echoOff;
            read = bool(std::getline(std::cin, line));
        }
        context.err << Qt::endl; // the Enter the user typed was not echoed
    } else {
        read = bool(std::getline(std::cin, line));
    }
    if (!read)
        return std::nullopt;
    // Drops a trailing carriage return, so a line ending in CRLF gives the same secret as one
    // ending in LF.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromLocal8Bit(line.data(), qsizetype(line.size()));
}
