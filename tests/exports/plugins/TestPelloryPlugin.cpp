/*
 * An exporter that works on state inherited from I_Pellory, such as its rows and JSON settings,
 * and leaves traces there that a test can read back. Settings steer the push: failPush turns it
 * into a failure.
 */
#include "TestPelloryPlugin.h"

void PelloryPlugin::editSettings()
{
    jsonSettings.insert(QStringLiteral("editedFor"), defaultExportDir);
    writeSettings();
}

// The first row with the serial wins; an unknown serial gives a null string.
QString PelloryPlugin::computeColumnValue(QString serial, QString column)
{
    for (const auto& row : qAsConst(rows)) {
        if (row.value(QStringLiteral("Meter Number")) == serial)
            return row.value(column);
    }
    return QString();
}

// The status is emitted before the outcome is known, so a failed push reports "Pushed" too. Only a
// failure sets error.
bool PelloryPlugin::pushExport(QString& error)
{
    emit updateStatus(QStringLiteral("Pushed ") + filePath);
    if (jsonSettings.value(QStringLiteral("failPush")).toBool()) {
        error = QStringLiteral("push refused: <550> no space");
        return false;
    }
    return true;
}

QMap<QString, QString> PelloryPlugin::pushMethods()
{
    return {{QStringLiteral("folder"), QStringLiteral("Leave the file in its folder")}};
}

void PelloryPlugin::initColumnValues()
{
    defaultValues.insert(QStringLiteral("Test Company"), QStringLiteral("RWT"));
    defaultValues.insert(QStringLiteral("Type Serv Group"), QStringLiteral("ELEC"));
    allowedValues.insert(QStringLiteral("Type Serv Group"), {QStringLiteral("ELEC"), QStringLiteral("GAS")});
}

void PelloryPlugin::applyPushMethod(QString method)
{
    jsonSettings.insert(QStringLiteral("pushMethod"), method);
}
