#pragma once

#include "CtlCommand.h"

#include <optional>

// Reads a PIN or password: the first line of standard input without its line
// end. When standard input is a terminal, `prompt` is shown on the diagnostic
// output and the typing is not echoed. Secrets never come from the command
// line, where other users could read them in the process list. Nothing when
// standard input ends before a line.
std::optional<QString> CtlReadSecret(CtlContext& context, const QString& prompt);
