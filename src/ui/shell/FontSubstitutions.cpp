#include "ui/shell/FontSubstitutions.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

QString FontSubstitutions::wineFontFolder()
{
    return QStringLiteral("/usr/share/wine/fonts");
}

void FontSubstitutions::install()
{
    // Wine's Tahoma has Tahoma's advances; fontconfig does not list its folder.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        static const bool loaded = [] {
            const QDir folder(wineFontFolder());
            for (const char* file : {"tahoma.ttf", "tahomabd.ttf"})
                QFontDatabase::addApplicationFont(folder.filePath(QLatin1String(file)));
            return true;
        }();
        Q_UNUSED(loaded)
    }

    const QString dejaVu = QStringLiteral("DejaVu Sans");
    QFont::insertSubstitutions(QStringLiteral("Calibri"), {QStringLiteral("Carlito")});
    // "MS Shell Dlg 2" is Tahoma on Windows; the forms also misspell it.
    for (const char* family : {"MS Shell Dlg 2", "MS Shell DIg2", "MS Shell Dlg2"})
        QFont::insertSubstitutions(QLatin1String(family), {QStringLiteral("Tahoma"), dejaVu});
    // Only used where fonts-wine is missing.
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), {dejaVu});
    // Open Sans: Segoe UI's digit width and line height, letters within a few percent.
    QFont::insertSubstitutions(QStringLiteral("Segoe UI"), {QStringLiteral("Open Sans"), dejaVu});
    QFont::insertSubstitutions(QStringLiteral("Segoe UI Semibold"),
                               {QStringLiteral("Open Sans Semibold"), QStringLiteral("Open Sans"), dejaVu});
    QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans"), dejaVu});
    QFont::insertSubstitutions(QStringLiteral("Courier New"),
                               {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
}
