/*
 * Trims each end by scanning the indexes inward past code units at or below space, so NUL and the
 * control codes go and non-ASCII spaces stay. StripText runs the left scan, then the right.
 */
#include "scan/StripText.h"

namespace ModVel
{

namespace
{

bool isStripped(QChar c)
{
    return c.unicode() <= u' ';
}

} // namespace

QString StripLeft(const QString& text)
{
    qsizetype first = 0;
    while (first < text.size() && isStripped(text.at(first)))
        ++first;
    return text.mid(first);
}

QString StripRight(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && isStripped(text.at(end - 1)))
        --end;
    return text.left(end);
}

QString StripText(const QString& text)
{
    return StripRight(StripLeft(text));
}

} // namespace ModVel
