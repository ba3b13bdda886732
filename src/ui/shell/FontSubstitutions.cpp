#include "ui/shell/FontSubstitutions.h"

#include <QFont>
#include <QStringList>

void FontSubstitutions::install()
{
    const QStringList sans{QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")};
    QFont::insertSubstitutions(QStringLiteral("Calibri"), {QStringLiteral("Carlito")});
    // "MS Shell DIg2" is the forms' misspelt name of "MS Shell Dlg 2".
    for (const char* family : {"MS Shell Dlg 2", "MS Shell DIg2", "Segoe UI", "Segoe UI Semibold", "Tahoma"})
        QFont::insertSubstitutions(QLatin1String(family), sans);
    QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Courier New"),
                               {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
}
