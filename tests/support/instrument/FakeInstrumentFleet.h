#pragma once

#include "support/instrument/FakeInstrument.h"

#include <QObject>
#include <QString>
#include <QVector>

#include <memory>

// One fake instrument of every family on the loopback addresses
// <prefix>.1 to <prefix>.6 (Vorel, Fennick, Trennic, Dallix, Quibex,
// Ombrel3), each with a current software revision and a fixed configuration
// of its own, at port 1235, so that a scan of the prefix finds six
// instruments. The Ombrel3 plays a started run to its end; the Vorel has a
// meter in its socket and reports the location code "FLEET-LOC". Each also serves
// Kelmremote: its form of the handshake, the screen and the key presses.
class FakeInstrumentFleet : public QObject
{
    Q_OBJECT

public:
    struct Member
    {
        QString family;
        QString address;
        QString serial;
        std::shared_ptr<QObject> owner; // the family fake
        FakeInstrument* fake = nullptr; // its listening part
    };

    // The prefix: three dotted parts of a loopback address, "127.x.y".
    explicit FakeInstrumentFleet(const QString& prefix, QObject* parent = nullptr);
    ~FakeInstrumentFleet() override;

    static bool isLoopbackPrefix(const QString& prefix);

    // Starts every member; false (with the address in *error) when one
    // cannot listen.
    bool start(QString* error = nullptr);
    const QVector<Member>& members() const { return fleet; }

private:
    QVector<Member> fleet;
};
