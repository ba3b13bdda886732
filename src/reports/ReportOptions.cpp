/*
 * Takes a snapshot of the preferences for one report run and looks up the user's logo file. The
 * two are separate: the constructor stores the logo path it is given and does not search for one.
 */
#include "reports/ReportOptions.h"

#include "app/PreferenceTables.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

// Values are copied and colour names resolved here, so later changes to the preferences do not
// reach an existing object.
ReportOptions::ReportOptions(const KelmPreferences& preferences, bool includeAfAlTable,
                             const QString& userLogoPath, const QString& outputPath)
    : phaseAColor(colorFromName(preferences.phaseAColor))
    , phaseBColor(colorFromName(preferences.phaseBColor))
    , phaseCColor(colorFromName(preferences.phaseCColor))
    , useRegistration(preferences.useRegistration)
    , includeAfAlTable(includeAfAlTable)
    , logoOptions(static_cast<int>(preferences.logoOptions))
    , userLogoPath(userLogoPath)
    , outputPath(outputPath)
    , logoTransparency(preferences.logoTransparency)
    , nomMeterSN(preferences.nomMeterSN)
    , nomUtilitySerial(preferences.nomUtilitySerial)
    , nomCommSerial(preferences.nomCommSerial)
    , nomSite(preferences.nomSite)
    , nomLocID(preferences.nomLocID)
    , nomLocCode(preferences.nomLocCode)
{
}

QString ReportOptions::findUserLogoPath()
{
    const QDir dir(QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                       .filePath(QStringLiteral("config-files")));
    // The order sets the priority: with both a png and a bmp present, the png wins. A directory of
    // that name is passed over, and a missing folder simply ends in the empty path.
    for (const char* suffix : {"png", "jpg", "bmp"}) {
        const QString path = dir.filePath(QStringLiteral("user-report-logo.") + QLatin1String(suffix));
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}
