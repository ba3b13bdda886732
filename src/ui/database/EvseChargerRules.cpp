/*
 * Works out a charger editor's results on plain records: ports from table rows, sequence choices,
 * the identity of a save and the reason a temporary name bars it. The functions share no state;
 * those that stamp a revision change the record passed in and take the time from the caller.
 */
#include "ui/database/EvseChargerRules.h"

#include "database/DatabaseHandle.h"
#include "records/PrepareRevision.h"

#include <algorithm>

QVector<EvsePort> EvseChargerRules::portsFromRows(const QVector<QStringList>& rows, qint64 chargerKey)
{
    QVector<EvsePort> ports;
    for (int r = 0; r < rows.size(); ++r) {
        EvsePort port;
        port.evseChargerKey = chargerKey;
        port.portIndex = r;
        // value() gives an empty string for a missing cell, so a short row yields an empty name
        // instead of an index failure.
        port.portName = rows.at(r).value(1);
        port.portType = stringToEvsePortType(rows.at(r).value(0));
        ports.append(port);
    }
    return ports;
}

QStringList EvseChargerRules::defaultSequenceChoices(const QStringList& acNames, const QStringList& dcNames)
{
    QStringList names = acNames + dcNames;
    std::sort(names.begin(), names.end());
    // Added after sorting, so it stays first whatever the names are.
    names.prepend(QStringLiteral("---"));
    return names;
}

void EvseChargerRules::resolveSite(Site& edited, const Site& stored, const QString& userName, const QDateTime& now)
{
    if (edited.siteName.isEmpty()) {
        edited.recordKey = 0;
        return;
    }
    prepareRevision(edited, stored, userName, now, [] { return DatabaseHandle::generateRecordKey(); });
}

void EvseChargerRules::makeNewRevision(EvseCharger& edited, const QString& userName, const QDateTime& now)
{
    edited.recordKey = DatabaseHandle::generateRecordKey();
    edited.insertedBy = userName;
    edited.insertedDateTime = now;
    // Ports refer to their charger by key; left alone, they would still point to the earlier
    // revision.
    for (EvsePort& port : edited.ports)
        port.evseChargerKey = edited.recordKey;
}

QString EvseChargerRules::temporaryNameProblem(const EvseCharger& edited)
{
    if (edited.chargerSerial.startsWith(QStringLiteral("TMPCHARGER-")))
        return tr("Failed to save charger: Please set a proper Charger Serial");
    for (const EvsePort& port : edited.ports) {
        if (port.portName.startsWith(QStringLiteral("TMP-PORT")))
            return tr("Failed to save charger: Please set a proper Port Name for ") + port.portName;
    }
    return QString();
}
