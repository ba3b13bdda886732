#pragma once

#include "core/ErrorCodeString.h"
#include "records/Meter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class DatabaseHandle;

// Saves the meter described by the complete meter view as a new revision of
// the stored meter found by the search basis: nothing is written when the
// fields describe the stored meter unchanged, a change goes through the
// comparison dialog, a change of serial or form also needs a reason, and a
// meter that a meter site uses is refused.
class MeterInfoSave
{
    Q_DECLARE_TR_FUNCTIONS(MeterInfoSave)

public:
    struct Dialogs
    {
        // The comparison of the stored and the edited meter: the chosen
        // meter, or nothing when cancelled.
        std::function<std::optional<Meter>(const Meter& stored, const Meter& edited)> compare;
        // The reason for a major change, or nothing when cancelled.
        std::function<std::optional<QString>()> reason;
    };

    MeterInfoSave(DatabaseHandle& db, const QString& userName);

    // The clock of new revisions; the present time by default.
    void setClock(std::function<QDateTime()> now) { clock = std::move(now); }

    // `fieldMeter` is what the fields describe, `basisColumn` the Meter
    // column of the search basis and `basisText` its trimmed text. `meter`
    // receives the meter to use: the stored one, or the fields' (saved when
    // it has a serial). Codes: 3 cancelled, 4 used by a meter site, else the
    // database's error.
    ErrorCodeString save(const Meter& fieldMeter, const QString& basisColumn, const QString& basisText,
                         const Dialogs& dialogs, Meter& meter);

    // What save() gives without writing or asking: the stored meter when the
    // fields describe it unchanged, else the fields' meter.
    static Meter preview(DatabaseHandle& db, const Meter& fieldMeter, const QString& basisColumn,
                         const QString& basisText);

    // The fields' meter describes the stored one: equal once the revision
    // fields and what the fields do not show (picture, retired flag,
    // default sequence) are taken from the stored meter.
    static bool describesStored(const Meter& fieldMeter, const Meter& stored);
    // The fields' meter with what the fields do not show taken from the
    // stored meter.
    static Meter withHiddenFields(const Meter& fieldMeter, const Meter& stored);

private:
    DatabaseHandle& db;
    QString userName;
    std::function<QDateTime()> clock;
};
