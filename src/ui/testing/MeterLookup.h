#pragma once

#include "records/Meter.h"

#include <QString>

class DatabaseHandle;
class VorelStatus;

// What the meter panel shows for a typed serial: the meter found for it in
// the database or through the utility's meter codes, and how the panel takes
// it in. Bases: 0 meter serial, 1 utility serial, 2 comm serial.
class MeterLookup
{
public:
    struct Result
    {
        Meter meter;
        // Written into both meter-SN fields when not empty.
        QString typedText;
        bool foundInDb = false;
        // The nameplate fields stay editable whatever the board does (a
        // code still being typed).
        bool forceEditable = false;
        // False: the meter-SN fields keep the texts they had.
        bool keepShownSerials = true;
    };

    MeterLookup(DatabaseHandle& db, bool useCodes);

    // The lookup of `text` typed into the field of `basis`, starting from
    // the meter `base` (the one on screen for basis 0).
    Result lookUp(const Meter& base, const QString& text, int basis);

    // The trimmed text is the beginning of a custom code but no whole one;
    // always false while the codes are off.
    bool isPartialCustomCode(const QString& trimmed) const;

    // The database column searched for a basis; empty for another basis.
    static QString column(int basis);

    // Whether the nameplate fields may be edited after a lookup: never while
    // the board drives or tests, else for a code being typed, or for a meter
    // not in the database while the board is idle.
    static bool nameplateEditable(bool forceEditable, bool foundInDb, const VorelStatus& status);

private:
    DatabaseHandle& db;
    bool useCodes;
};
