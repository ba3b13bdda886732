#include "protocol/InstrumentProof.h"

#include <QCryptographicHash>

QString InstrumentProof::digest(const QString& text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Keccak_256).toHex());
}

QString InstrumentProof::handshakeText(const QString& host, bool mapped, const QByteArray& suffix)
{
    const QString s = QString::fromLatin1(suffix);
    return (mapped ? mappedPrefix() : QString()) + host + s;
}

QString InstrumentProof::responseText(const QString& uuid, const QString& localAddress,
                                      const QString& challenge, const QString& host,
                                      const QByteArray& suffix)
{
    const QString s = QString::fromLatin1(suffix);
    return uuid + s + mappedPrefix() + localAddress + s + challenge + s + challenge + s
           + mappedPrefix() + host + s;
}
