#pragma once

#include "core/ErrorCodeString.h"

#include <QString>

class JsonUnit;

// Proves that the instrument answering on a connection is the registered
// one before its database is read or replaced: it must pass the handshake
// (the older mapped form when it answers 402), name the expected software
// and report the expected serial in its fixed configuration.
class InstrumentIdentityCheck
{
public:
    InstrumentIdentityCheck() = default;
    InstrumentIdentityCheck(const QString& softwareName, const QString& serial);

    QString softwareName() const { return expectedName; }
    QString serial() const { return expectedSerial; }
    bool isSet() const { return !expectedName.isEmpty() && !expectedSerial.isEmpty(); }

    // Blocking; code 0 when the instrument is the expected one. Every
    // failure has a text.
    ErrorCodeString verify(JsonUnit& unit) const;

private:
    QString expectedName;
    QString expectedSerial;
};
