#pragma once

#include "CtlCommand.h"

#include <QString>

#include <chrono>

// What the Zing commands (query, send) share.

// How long the Zing commands listen for answers.
inline constexpr std::chrono::seconds kCtlListenTime{5};

// A text from a datagram on one line: backslash, "\r", "\n", "\t" and other
// control characters are written as escapes ("\\", "\r", "\n", "\t", "\xHH").
QString CtlEscaped(const QString& text);
