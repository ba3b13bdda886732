#pragma once

#include "core/ErrorCodeString.h"
#include "records/Meter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class DatabaseHandle;

// The meter a bulk-testing action sends for one tile: the stored meter of
// the tile's serial with the page's meter parameters and the tile's three
// serials. A difference from the stored meter is confirmed in the comparison
// dialog and then saved as a new revision; a new serial is saved as a new
// meter; an empty serial is sent as it is.
class BulkMeterPreparation
{
    Q_DECLARE_TR_FUNCTIONS(BulkMeterPreparation)

public:
    struct TileSerials
    {
        QString meterSerial;
        QString commSerial;
        QString utilitySerial;
    };
    struct Dialogs
    {
        // The comparison of the stored and the prepared meter: the chosen
        // meter, or nothing when cancelled.
        std::function<std::optional<Meter>(const Meter& stored, const Meter& prepared)> compare;
        // The reason for another serial or form, or nothing when cancelled.
        // Asked only when set (the pulse-align action).
        std::function<std::optional<QString>()> reason;
    };
    enum class Outcome {
        Ready,      // send `meter`
        Cancelled,  // a dialog was cancelled: nothing is sent
        SaveFailed, // the new revision was refused: `error`
    };
    struct Result
    {
        Outcome outcome = Outcome::Ready;
        Meter meter;
        bool saved = false;
        ErrorCodeString error;
    };

    BulkMeterPreparation(DatabaseHandle& db, const QString& userName);

    // The clock of new revisions; the present time by default.
    void setClock(std::function<QDateTime()> now) { clock = std::move(now); }

    // `stored` (a default meter when none is stored) with the parameters'
    // fields and the tile's trimmed serials.
    static Meter prepared(const Meter& stored, const Meter& params, const TileSerials& serials);

    Result run(const Meter& params, const TileSerials& serials, const Dialogs& dialogs);

private:
    // A major change carries a reason and counts one modification more.
    Result saveRevision(Meter revision, const Meter& stored, const std::optional<QString>& reason);

    DatabaseHandle& db;
    QString userName;
    std::function<QDateTime()> clock;
};
