#pragma once

#include "records/Meter.h"

#include <QString>
#include <QVector>

class DatabaseHandle;

// What the serial fields of the manual testing page show about the meter on
// screen: whether the searched serial is stored, whether the stored meter
// fits the board's, which typed serials belong to other meters, and whether
// the screen differs from the stored record (the revert offer).
class MeterSerialIcons
{
public:
    // The three serial kinds; also the search bases 0 to 2.
    enum Kind { MeterSn = 0, UtilitySerial = 1, CommSerial = 2 };
    enum BasisState { NoBasisState, ExistsState, MismatchState };

    struct Input
    {
        int basis = 0;
        bool completeView = false;
        bool hlnCodeUse = false;
        // The search field's text; the meter-SN, utility and comm fields.
        QString searchText;
        QString meterSn;
        QString utilitySerial;
        QString commSerial;
        // The meter the screen shows.
        Meter screen;
        // The board: its operating mode and reported meters.
        int operatingMode = 0;
        QVector<Meter> deviceMeters;
        // The user's names of the three serials.
        QString nomMeterSN;
        QString nomUtilitySerial;
        QString nomCommSerial;
    };

    struct Result
    {
        // Every icon of the four fields hidden, nothing else shown.
        bool clearAll = false;
        BasisState basisState = NoBasisState;
        QString basisText;
        // Conflict texts per kind; empty for none.
        QString conflict[3];
        bool revert = false;
        // The stored meter of the search; record key 0 when none.
        Meter found;
    };

    static Result decide(DatabaseHandle& db, const Input& in);

    // The stored meter that the search text names for the basis.
    static Meter searchedMeter(DatabaseHandle& db, int basis, const QString& text, bool hlnCodeUse);
    // The stored meter's form or voltage do not fit the board's first meter
    // while the board is not idle.
    static bool deviceMismatch(const Meter& stored, int operatingMode, const QVector<Meter>& deviceMeters);
    // The screen differs from the stored meter in a field that counts for
    // the view and the basis.
    static bool screenDiffers(const Meter& screen, const Meter& stored, int basis, bool completeView);
    // The serial of the stored meter that owns a utility or comm serial;
    // empty for none.
    static QString ownerOf(DatabaseHandle& db, Kind kind, const QString& serial, bool hlnCodeUse);
    // The meter a revert click on a field of that kind loads (MeterSn for any
    // field other than the utility and comm fields); record key 0 for none.
    static Meter revertTarget(DatabaseHandle& db, int basis, Kind clicked, const QString& text, bool hlnCodeUse);

    static QString expectedSerialText(const QString& name, const QString& serial);
    static QString otherOwnerText(const QString& name, const QString& owner);
    static QString ownerText(const QString& name, const QString& owner);
    static QString conflictingSerialsText(const QString& name, const QString& owner);
    static QString deviceMismatchText();
    static QString revertText();
    static QString existsText(qint64 recordKey);

private:
    static Meter latestBySerial(DatabaseHandle& db, const QString& serial);
    static Meter byUtilitySerial(DatabaseHandle& db, const QString& text, bool hlnCodeUse);
    static Meter byCommSerial(DatabaseHandle& db, const QString& text);
};
