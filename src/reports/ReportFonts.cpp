/*
 * Builds every font afresh by value; the bold and underlined variants start from calibri() and so
 * inherit its no-shaping setting.
 */
#include "reports/ReportFonts.h"

QFont ReportFonts::calibri(int pointSize)
{
    QFont font(QStringLiteral("Carlito"), pointSize, QFont::Normal, false);
    // Ligatures would leave their letters out of the PDF's text.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

QFont ReportFonts::calibriBold(int pointSize)
{
    QFont font = calibri(pointSize);
    font.setBold(true);
    return font;
}

QFont ReportFonts::calibriUnderlined(int pointSize)
{
    QFont font = calibri(pointSize);
    font.setUnderline(true);
    return font;
}

QFont ReportFonts::segoeSemibold(int pointSize)
{
    QFont font(QStringLiteral("DejaVu Sans"), pointSize, QFont::Normal, false);
    // This font does not go through calibri(), so it has to switch shaping off itself.
    font.setStyleStrategy(QFont::PreferNoShaping);
    font.setBold(true);
    return font;
}
