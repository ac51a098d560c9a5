/*
 * Builds the window's fonts from ordered family lists: setFamilies tries each family in turn, and
 * the SansSerif style hint picks a sans face when none of them is installed. Each static list is
 * built once, on the first call. plotFont names a single family rather than a list, so it relies
 * on the hint alone when that family is missing.
 */
#include "fonts.h"

#include <QStringList>

namespace tq::widgets {

namespace {

QFont makeFont(const QStringList &families, qreal pointSize, bool bold)
{
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

} // namespace

QFont arialFont(qreal pointSize, bool bold)
{
    static const QStringList families{QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                      QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")};
    return makeFont(families, pointSize, bold);
}

QFont msSansSerifFont(qreal pointSize, bool bold)
{
    static const QStringList families{QStringLiteral("Liberation Sans"),
                                      QStringLiteral("MS Sans Serif"), QStringLiteral("Arimo"),
                                      QStringLiteral("DejaVu Sans")};
    return makeFont(families, pointSize, bold);
}

QFont plotFont(qreal pointSize, bool bold)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace tq::widgets
