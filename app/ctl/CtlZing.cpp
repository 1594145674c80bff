/*
 * Escapes a datagram's text so that each field fits on one tab-separated output line. Backslash is
 * doubled; CR, LF and tab get named escapes; other control characters and DEL become \x and two
 * hex digits, such as character 7 as \x07.
 */
#include "CtlZing.h"

QString CtlEscaped(const QString& text)
{
    QString line;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            line += QLatin1String("\\\\");
        else if (c == QLatin1Char('\r'))
            line += QLatin1String("\\r");
        else if (c == QLatin1Char('\n'))
            line += QLatin1String("\\n");
        else if (c == QLatin1Char('\t'))
            line += QLatin1String("\\t");
        else if (c.unicode() < 32 || c.unicode() == 127)
            line += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            line += c;
    }
    return line;
}
