#pragma once

#include "records/MeterStation.h"

#include <QString>
#include <QStringList>

class DatabaseHandle;

// The decisions of the meter-site editor's save that need no widget: which
// phases carry transformers, the identity each part gets against the stored
// records, and the checks that refuse a save.
class MeterSiteRecords
{
public:
    // The kinds of invalid fields, in the order the save reports them.
    static const QString siteKind;   // "Meter Site"
    static const QString meterKind;  // "Meter Serial"
    static const QString ctKind;     // "CT Serial"
    static const QString vtKind;     // "VT Serial"
    static QStringList kindOrder() { return {siteKind, meterKind, ctKind, vtKind}; }

    // Phase i (0..2) has a CT / VT under that service.
    static bool hasCurrent(const QString& service, int phase);
    static bool hasVoltage(const QString& service, int phase);
    static bool isSelfContained(int meterForm);

    // Gives the parts of a station built from the pages their identities:
    // each stays the stored revision when unchanged, else becomes a new one
    // following it (or a first one). Transformers of phases the service
    // does not use, all of them for a self-contained form, and VTs without
    // a serial become default records; ratios take their owner's key.
    static void resolveRecordRevisions(MeterStation& built, DatabaseHandle& db, const QString& userName);

    // The kinds whose check fails for the station about to be saved, in
    // report order: its ID used by another station (unless it is the ID the
    // editor was opened with), its meter serial used at another station,
    // its CT or VT serials repeated across the phases in use or used at
    // another station (serials the loaded station had pass).
    static QStringList invalidKinds(DatabaseHandle& db, const MeterStation& loaded, const QString& openedId,
                                    const MeterStation& built);

    // The prefixes a temporary identity starts with.
    static bool isTemporaryCtSerial(const QString& serial, int phase);
    static bool isTemporaryVtSerial(const QString& serial, int phase);
};
