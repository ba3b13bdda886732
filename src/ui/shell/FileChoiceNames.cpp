/*
 * Completes the file names chosen in popups and reads script files as text.
 */
#include "ui/shell/FileChoiceNames.h"

#include <QFile>

QString FileChoiceNames::sqlScriptPath(const QString& chosen)
{
    // The match may sit anywhere: "a.sql.bak" stays as it is, but "a.Sql" becomes "a.Sql.sql".
    if (chosen.contains(QLatin1String(".sql")) || chosen.contains(QLatin1String(".SQL")))
        return chosen;
    return chosen + QLatin1String(".sql");
}

QString FileChoiceNames::csvExportPath(const QString& chosen)
{
    if (chosen.contains(QLatin1String(".csv")))
        return chosen;
    return chosen + QLatin1String(".csv");
}

QString FileChoiceNames::scriptText(const QByteArray& bytes)
{
    // Without a NUL, indexOf() gives -1 and all bytes are kept.
    const int nul = bytes.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul));
}

QString FileChoiceNames::readScript(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return QString();
    return scriptText(file.readAll());
}
