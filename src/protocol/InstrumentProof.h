#pragma once

#include <QByteArray>
#include <QString>

// The texts and digests that prove to an instrument that the client is one
// of the system's own programs. The digest is Keccak-256 with the original
// submission's padding (not FIPS 202 SHA3-256), as lowercase hexadecimal.
class InstrumentProof
{
public:
    static QString mappedPrefix() { return QStringLiteral("::ffff:"); }

    static QString digest(const QString& text);

    // host + suffix, with "::ffff:" in front when mapped.
    static QString handshakeText(const QString& host, bool mapped, const QByteArray& suffix);

    // uuid S ::ffff: local S challenge S challenge S ::ffff: host S
    static QString responseText(const QString& uuid, const QString& localAddress,
                                const QString& challenge, const QString& host,
                                const QByteArray& suffix);
};
