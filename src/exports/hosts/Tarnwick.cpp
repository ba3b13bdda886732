/*
 * Connects the report plug-in to the charger database for one report. The constructor loads the
 * plug-in and sets loaded, which both public operations check. createReport hands over the charger
 * and calls run, during which the plug-in's queries come back through execQuery.
 */
#include "exports/hosts/Tarnwick.h"

#include "app/KelmCore.h"
#include "exports/hosts/PluginHostTexts.h"
#include "exports/plugin-api/I_Tarnwick.h"
#include "records/EvseCharger.h"

#include <QDir>
#include <QWidget>

Tarnwick::Tarnwick(QWidget* parent)
    : QObject(parent),
      database(QDir(KelmCore::appDataPath()).filePath(QStringLiteral("kelm.db")), true)
{
    plugin = loadPluginInterface<I_Tarnwick>(
        QStringLiteral("Tarnwick"),
        {tr("Operation failed. Please install report creator dll first!"),
         tr("Operation failed. Report creator dll corrupted/invalid. Please install correct dll."),
         tr("Operation failed. Please install correct dll.")});
    loaded = plugin != nullptr;
    if (loaded)
        plugin->initCreator();
}

Tarnwick::~Tarnwick()
{
    database.close();
}

// The connection must exist before run starts. Being unique, it answers each query once even after
// a second createReport on this object.
void Tarnwick::createReport(const QString& chargerSerial, const QString& exportPath)
{
    if (!loaded)
        return;
    const EvseCharger charger = database.getEvseCharger(chargerSerial);
    // A key of 0 counts as no such charger, so the plug-in is not started.
    if (charger.recordKey == 0) {
        showPluginHostWarning(tr("Internal error: Failed to get charger information in DB!"));
        return;
    }
    // Direct: the plug-in reads the rows right after its emission.
    connect(plugin, &I_Tarnwick::dbQuerySig, this, &Tarnwick::execQuery, Qt::UniqueConnection);
    plugin->chargerJson = charger.toJson();
    plugin->defaultExportDir = exportPath;
    plugin->run();
}

void Tarnwick::editSettings()
{
    if (loaded)
        plugin->editSettings();
}

void Tarnwick::execQuery(QString query, QVector<QMap<QString, QString>>& qryResultRef, QString& errRef)
{
    // One reading statement on the read-only connection: the plug-in can
    // read but never change the database.
    KeyValueArray rows;
    const ErrorCodeString result = database.queryUserSql(query, &rows);
    // Rows are appended to what the plug-in passed in; errRef is written only on an error.
    qryResultRef += rows;
    if (result.errorCode != 0)
        errRef = result.toString();
}
