#pragma once

#include "records/EvseCharger.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>
#include <QVector>

// What the charger editor decides without its widgets: the ports of the
// table's rows, the revision fields of a save and the refusals of a charger
// that still carries a temporary identity.
class EvseChargerRules
{
    Q_DECLARE_TR_FUNCTIONS(EvseChargerRules)

public:
    static constexpr int maxPorts = 32;

    // One port per row [type name, port name], indexed by row.
    static QVector<EvsePort> portsFromRows(const QVector<QStringList>& rows, qint64 chargerKey);
    // The choices of the default-sequence box: "---", then the names of both
    // services sorted together (a name of both comes twice).
    static QStringList defaultSequenceChoices(const QStringList& acNames, const QStringList& dcNames);
    // The site's identity: none without a name, the stored site when the
    // content is the same, else a new site or a new revision of it.
    static void resolveSite(Site& edited, const Site& stored, const QString& userName, const QDateTime& now);
    // A new row for the charger: new key, user and time, ports re-keyed.
    static void makeNewRevision(EvseCharger& edited, const QString& userName, const QDateTime& now);
    // Why a replacement of a temporary charger cannot be saved yet; empty
    // when its serial and port names are real.
    static QString temporaryNameProblem(const EvseCharger& edited);
};
