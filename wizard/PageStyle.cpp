#include "wizard/PageStyle.h"

#include <mutex>

namespace PageStyle
{

namespace
{

// The pages were designed for Arial and MS Sans Serif. Liberation Sans has
// Arial's metrics, so texts break where the design expects them to.
void substituteDesignFonts()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const QStringList sans{QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                               QStringLiteral("DejaVu Sans")};
        QFont::insertSubstitutions(QStringLiteral("Arial"), sans);
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), sans);
    });
}

QFont designFont(const QString& family, qreal points, bool bold)
{
    substituteDesignFonts();
    QFont font(family);
    font.setPixelSize(qRound(points * 96.0 / 72.0));
    font.setBold(bold);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace

QFont arial(qreal points, bool bold)
{
    return designFont(QStringLiteral("Arial"), points, bold);
}

QFont msSansSerif(qreal points, bool bold)
{
    return designFont(QStringLiteral("MS Sans Serif"), points, bold);
}

} // namespace PageStyle
