#pragma once

#include <QByteArray>
#include <QString>

// SHA-256 host-key fingerprints as plink prints and accepts them
// ("SHA256:" and 43 Base64 characters).
class HostKeyFingerprint
{
public:
    static bool isValid(const QString& fingerprint);

    // The fingerprint in plink's verbose output ("Host key fingerprint is:"
    // and on the next line the key type, its size and the fingerprint);
    // empty when there is none.
    static QString fromPlinkOutput(const QByteArray& output);

    // A well-formed fingerprint that no host key has: given to plink as the
    // only accepted key, it makes plink show the host's key and refuse it
    // before any authentication.
    static QString neverMatching();
};
