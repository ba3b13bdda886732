#pragma once

#include "core/ErrorCodeString.h"
#include "records/Meter.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class DatabaseHandle;

// The meters that the manual testing page sends to its board before every
// output or sequence request, one per socket, from what the page's fields
// hold. The read-only build writes nothing and asks nothing (for comparing
// while the user types); the saving build stores a new meter typed into the
// compact view and saves the complete view through the page's dialogs.
class TestingMeterList
{
    Q_DECLARE_TR_FUNCTIONS(TestingMeterList)

public:
    // What the page's fields hold.
    struct Fields
    {
        // Entries of the board's socketSerials.
        int socketCount = 0;
        bool completeView = false;
        // The single socket's meter as the fields of the view describe it
        // (serial trimmed).
        Meter fieldMeter;
        // Complete view: the Meter column of the search basis and the
        // trimmed text of its field.
        QString basisColumn;
        QString basisText;
        // Several sockets: the texts of the socket serial fields, as typed.
        QStringList socketSerials;
        // Several sockets: a default meter with the shared group's form,
        // voltage, test amps and class.
        Meter groupMeter;
    };

    struct Saving
    {
        QString userName;
        // Saves the complete view (the page's saveMeterInfo).
        std::function<ErrorCodeString(Meter&)> saveCompleteView;
        // Set to the serial of a meter saved from the compact view.
        QString savedSerial;
    };

    static ErrorCodeString build(DatabaseHandle& db, const Fields& fields, QVector<Meter>& meters);
    static ErrorCodeString build(DatabaseHandle& db, const Fields& fields, QVector<Meter>& meters, Saving& saving);

    // The standard form of a board without sockets.
    static constexpr int noSocketForm = 16;
    static constexpr int maxSockets = 3;

private:
    static ErrorCodeString make(DatabaseHandle& db, const Fields& fields, QVector<Meter>& meters, Saving* saving);
};
