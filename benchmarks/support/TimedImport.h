#pragma once

#include "core/ErrorCodeString.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

// The milliseconds of an import of `csv` as the import page runs it: a new
// importer on the file at `dbPath` reads the CSV through `read`, then saves.
// The importer's counts go to `counts` (when given); a failure or an error
// line of the save to `error`.
template <typename Importer>
double timedImport(const QString& dbPath, ErrorCodeString (Importer::*read)(const QString&), const QString& csv,
                   QString* counts, QString* error)
{
    QElapsedTimer t;
    t.start();
    Importer importer(dbPath);
    ErrorCodeString r = (importer.*read)(csv);
    if (r.errorCode == 0)
        r = importer.save();
    const double ms = t.nsecsElapsed() / 1e6;
    if (r.errorCode != 0 || !importer.getErrorList().isEmpty())
        *error = r.toString() + QLatin1Char(' ') + importer.getErrorList().join(QLatin1Char(' '));
    if (counts)
        *counts = importer.getCounts().text();
    return ms;
}
