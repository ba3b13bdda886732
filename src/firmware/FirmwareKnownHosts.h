#pragma once

#include "core/ErrorCodeString.h"

#include <QString>

// The instruments' SSH host keys met so far, one fingerprint per address and
// instrument serial, in a file private to the user (0600). The first
// contact records a key; later connections accept only that key.
class FirmwareKnownHosts
{
public:
    explicit FirmwareKnownHosts(const QString& filePath);

    QString filePath() const { return path; }

    // The recorded fingerprint, or an empty text.
    QString fingerprint(const QString& address, const QString& serial) const;

    // Records (or replaces) the fingerprint; code 0, or 104 when the file
    // cannot be written.
    ErrorCodeString record(const QString& address, const QString& serial, const QString& fingerprint);

    // Drops the entry, so the next contact records the key anew.
    ErrorCodeString forget(const QString& address, const QString& serial);

private:
    ErrorCodeString change(const QString& address, const QString& serial, const QString& fingerprint);

    QString path;
};
