#include "ui/shell/PreferencesSave.h"

#include "app/PreferenceTables.h"
#include "database/DatabaseHandle.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cmath>

namespace {
const int kSaveRefused = 10004;
const QString kSharedDbName = QStringLiteral("kelmNetworkShared.db");

QString withSlash(const QString& path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}
} // namespace

PreferencesSave::PreferencesSave(const QString& appDataFolder, const QString& documentsFolder)
    : appData(appDataFolder)
    , documents(documentsFolder)
{
}

PreferencesSave PreferencesSave::forUser()
{
    return PreferencesSave(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                           QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QString PreferencesSave::logoFolder() const
{
    return QDir(appData).filePath(QStringLiteral("config-files"));
}

QString PreferencesSave::storedLogoFile(const QString& extension) const
{
    return QDir(logoFolder()).filePath(QStringLiteral("user-report-logo") + extension);
}

QStringList PreferencesSave::storedLogoFiles() const
{
    return {storedLogoFile(QStringLiteral(".png")), storedLogoFile(QStringLiteral(".jpg")),
            storedLogoFile(QStringLiteral(".bmp"))};
}

QString PreferencesSave::existingLogoFile() const
{
    for (const QString& file : storedLogoFiles()) {
        if (QFileInfo::exists(file))
            return file;
    }
    return QString();
}

QString PreferencesSave::localDatabase() const
{
    return QDir(appData).filePath(QStringLiteral("kelm.db"));
}

QString PreferencesSave::defaultExportFolder() const
{
    return QDir(documents).filePath(QStringLiteral("KELM-Reports")) + QLatin1Char('/');
}

ErrorCodeString PreferencesSave::save(const KelmPreferences& edited, const PreferencesFormValues& form,
                                      KelmPreferences* saved) const
{
    KelmPreferences p = edited;

    for (const auto& device : form.supportedDevices)
        p.setDeviceSupported(device.first, device.second);

    p.phaseAColor = colorNameToIndex(form.phaseAColorName);
    p.phaseBColor = colorNameToIndex(form.phaseBColorName);
    p.phaseCColor = colorNameToIndex(form.phaseCColorName);

    // A setting naming the shared file itself is checked through its folder.
    p.networkSharedDbPath = form.networkSharedDbPath.trimmed();
    QString sharedFolder = p.networkSharedDbPath;
    if (sharedFolder.endsWith(kSharedDbName))
        sharedFolder = QFileInfo(sharedFolder).path();
    if (!QDir(sharedFolder).exists())
        return ErrorCodeString(kSaveRefused,
                               QCoreApplication::translate("u_Preferences", "The new Network Database File path that was provided does not exist"));

    p.includeResultsFromDirtyItems = form.includeResultsFromDirtyItems;

    QString exportPath = form.exportPath.trimmed();
    if (exportPath.isEmpty())
        exportPath = defaultExportFolder();
    p.exportPath = withSlash(exportPath);
    if (!QDir().mkpath(p.exportPath))
        return ErrorCodeString(kSaveRefused, QCoreApplication::translate("u_Preferences", "The new Export path that was provided does not exist"));

    p.meterWidgetsOrder = form.meterWidgetsOrder;
    p.useLatestRevisionsForReports = form.useLatestRevisionsForReports;
    p.logoOptions = quint32(qMax(0, form.logoOptions));

    p.nomMeterSN = form.nomMeterSN.trimmed();
    p.nomUtilitySerial = form.nomUtilitySerial.trimmed();
    p.nomCommSerial = form.nomCommSerial.trimmed();
    p.nomSite = form.nomSite.trimmed();
    p.nomLocID = form.nomLocID.trimmed();
    p.nomLocCode = form.nomLocCode.trimmed();

    p.hlnCodeUse = form.hlnCodeUse;
    p.locationCodeUse = form.locationCodeUse;
    p.uselocCodePopup = form.uselocCodePopup;

    p.logoTransparency = savedTransparency(form.transparencyShown, form.transparencyPercent);

    if (form.nomenclatureTooLong)
        return ErrorCodeString(kSaveRefused, QStringLiteral("Nomenclature values are too long"));

    const ErrorCodeString valid = p.validate();
    if (!valid.isOk())
        return valid;

    storeLogo(form.logoPath);

    if (!p.networkSharedDbPath.isEmpty())
        seedSharedDatabase(p.networkSharedDbPath);

    const QString datFolder = form.datFileExportPath;
    if (!datFolder.isEmpty()) {
        if (!QDir().mkpath(datFolder))
            qWarning().noquote() << Q_FUNC_INFO << "Could not create the DAT export folder" << datFolder;
        p.datFileExportPath = datFolder;
    }

    p.currentLanguage = form.currentLanguage;
    p.vrMtrViewType = form.vrMtrViewType;
    p.mtrSearchBasis = form.mtrSearchBasis;

    *saved = p;
    return ErrorCodeString();
}

void PreferencesSave::storeLogo(const QString& chosenFile) const
{
    const QStringList stored = storedLogoFiles();
    if (chosenFile.isEmpty()) {
        for (const QString& file : stored)
            QFile::remove(file);
        return;
    }
    const QString chosen = QFileInfo(chosenFile).absoluteFilePath();
    for (const QString& file : stored) {
        if (QFileInfo(file).absoluteFilePath() == chosen)
            return;
    }
    QDir().mkpath(logoFolder());

    // The new picture is complete beside the old ones before they go.
    QTemporaryFile copy(QDir(logoFolder()).filePath(QStringLiteral("user-report-logo.XXXXXX")));
    if (!copy.open())
        return;
    QString extension = logoExtension(chosenFile);
    bool written = false;
    if (extension.isEmpty()) {
        const QImage image(chosenFile);
        extension = QStringLiteral(".png");
        written = !image.isNull() && image.save(&copy, "PNG");
    } else {
        QFile source(chosenFile);
        if (source.open(QIODevice::ReadOnly)) {
            const QByteArray data = source.readAll();
            written = source.error() == QFileDevice::NoError && copy.write(data) == data.size();
        }
    }
    copy.close();
    if (!written) {
        qWarning().noquote() << Q_FUNC_INFO << "Could not copy the logo" << chosenFile;
        return;
    }
    for (const QString& file : stored)
        QFile::remove(file);
    if (copy.rename(storedLogoFile(extension)))
        copy.setAutoRemove(false);
    else
        qWarning().noquote() << Q_FUNC_INFO << "Could not store the logo" << chosenFile;
}

void PreferencesSave::seedSharedDatabase(const QString& sharedPath) const
{
    const QString target = sharedDatabaseFile(sharedPath);
    if (QFileInfo::exists(target) || !QFileInfo::exists(localDatabase()))
        return;
    DatabaseHandle local(localDatabase());
    const ErrorCodeString copied = local.backupDatabase(target);
    if (!copied.isOk())
        qWarning().noquote() << Q_FUNC_INFO << "Could not copy the local database to" << target << ":"
                             << copied.toString();
}

QString PreferencesSave::logoExtension(const QString& chosenFile)
{
    const QString suffix = QFileInfo(chosenFile).suffix().toLower();
    if (suffix == QLatin1String("png") || suffix == QLatin1String("jpg") || suffix == QLatin1String("bmp"))
        return QLatin1Char('.') + suffix;
    if (suffix == QLatin1String("jpeg"))
        return QStringLiteral(".jpg");
    return QString();
}

QString PreferencesSave::sharedDatabaseFile(const QString& sharedPath)
{
    if (sharedPath.endsWith(kSharedDbName))
        return sharedPath;
    return QDir(sharedPath).filePath(kSharedDbName);
}

bool PreferencesSave::isWatermarkPosition(int position)
{
    return position != 0 && position != 2;
}

int PreferencesSave::shownTransparencyPercent(double transparency)
{
    const int rounded = int(std::floor((1.0 - transparency) * 100.0 + 0.5));
    return rounded / 5 * 5;
}

double PreferencesSave::savedTransparency(bool shown, int percent)
{
    return shown ? (100 - percent) / 100.0 : 1.0;
}
