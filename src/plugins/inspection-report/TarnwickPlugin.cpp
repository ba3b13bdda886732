/*
 * Connects the host with the plug-in's dialogs. Settings are loaded once at construction and
 * replaced only when the settings dialog is accepted. A run builds the charger from the host's
 * JSON, shows the picker and answers its log and query signals until it closes.
 */
#include "TarnwickPlugin.h"

#include "EvseCharger.h"
#include "u_MeasCanEvseInspectionReportPicker.h"
#include "u_Settings.h"

#include <QDebug>
#include <QStandardPaths>

using namespace tarnwick;

TarnwickPlugin::TarnwickPlugin(QObject* parent)
{
    setParent(parent);
    settings = readSettings();
}

QString TarnwickPlugin::settingsFilePath()
{
    // The base folder comes from the running application, so the location depends on the host's
    // names. The folders need not exist yet, since Settings::writeFile creates them.
    QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    path.append(QStringLiteral("/Extra"));
    path.append(QStringLiteral("/MeasurementCanada"));
    path.append(QStringLiteral("/EvseRepeatabilityReportSettings.json"));
    return path;
}

Settings TarnwickPlugin::readSettings()
{
    QString error;
    const Settings read = Settings::readFile(settingsFilePath(), &error);
    // A missing file leaves the error empty and is not logged, as on a first start. In either case
    // defaults are returned.
    if (!error.isEmpty())
        qWarning() << "Settings TarnwickPlugin::readSettings()"
                   << "Failed to open Measurement Canada Settings file: " << error;
    return read;
}

void TarnwickPlugin::editSettings()
{
    u_Settings dialog(settingsFilePath(), settings, nullptr);
    if (dialog.exec() == QDialog::Accepted)
        settings = dialog.editedSettings;
}

QString TarnwickPlugin::version()
{
    return QStringLiteral("1.0.0");
}

QString TarnwickPlugin::dbSchemaVersion()
{
    return QStringLiteral("4.1.12r");
}

bool TarnwickPlugin::run()
{
    const EvseCharger charger{QJsonObject(chargerJson)};
    auto* picker = new u_MeasCanEvseInspectionReportPicker(settingsFilePath(), charger, defaultExportDir, nullptr);
    connect(picker, &I_Popup::logErrorSig, this, [](const QString& text) { qDebug() << text; });
    // The result and the error go back through reference arguments, so the slot must run directly,
    // before the emitting call returns. Both connections are made before exec, which blocks until
    // the picker closes.
    connect(picker, &I_Popup::dbQuerySig, this,
            [this](const QString& query, QVector<QMap<QString, QString>>& resultRef, QString& errRef) {
                resultRef = dbQuery(query, errRef);
            });
    picker->exec();
    // The picker has no parent to delete it, so it is deleted here. The return value is true
    // whatever the user did in the dialog.
    delete picker;
    return true;
}
