#include "reports/ReportFonts.h"

#include <QStringList>

void ReportFonts::install()
{
    static const bool installed = [] {
        QFont::insertSubstitution(QStringLiteral("Calibri"), QStringLiteral("Carlito"));
        QFont::insertSubstitutions(QStringLiteral("Segoe UI Semibold"),
                                   {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
        return true;
    }();
    Q_UNUSED(installed)
}

QFont ReportFonts::calibri(int pointSize)
{
    install();
    QFont font(QStringLiteral("Calibri"), pointSize, QFont::Normal, false);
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
    install();
    QFont font(QStringLiteral("Segoe UI Semibold"), pointSize, QFont::Normal, false);
    font.setStyleStrategy(QFont::PreferNoShaping);
    font.setBold(true);
    return font;
}
