/*
 * Turns a password into text that can stand in JSON, and back. seal writes the marker, then the
 * Base64 of nonce, authentication tag and ciphertext; open takes the same layout apart. A key of
 * the wrong size, or a libsodium that does not start, leaves the key empty, and then seal gives
 * empty text and open does so for sealed input.
 */
#include "plugins/csv-exporter/PasswordSeal.h"

#include <sodium.h>

namespace pellory {

namespace {

bool sodiumReady()
{
    // sodium_init gives 1 when the library is already initialised, so only a negative result is a
    // failure.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

PasswordSeal::PasswordSeal(const QByteArray& key)
    : key(key.size() == keySize && sodiumReady() ? key : QByteArray())
{
}

PasswordSeal::~PasswordSeal()
{
    if (!key.isEmpty())
        sodium_memzero(key.data(), size_t(key.size()));
}

QString PasswordSeal::seal(const QString& password) const
{
    if (password.isEmpty() || !isValid())
        return QString();
    QByteArray clear = password.toUtf8();
    // The nonce takes 24 bytes and the tag 16, so an 8-byte password makes 48 bytes, which are 64
    // Base64 characters after the marker.
    QByteArray out(int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + clear.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    // Drawn anew for each call, since secretbox must not see a nonce twice under one key.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(clear.constData()),
                          quint64(clear.size()), nonce, reinterpret_cast<const unsigned char*>(key.constData()));
    sodium_memzero(clear.data(), size_t(clear.size()));
    return marker() + QString::fromLatin1(out.toBase64());
}

QString PasswordSeal::open(const QString& text, bool* wasSealed) const
{
    const bool sealed = isSealed(text);
    if (wasSealed)
        *wasSealed = sealed;
    if (!sealed)
        return text;
    if (!isValid())
        return QString();
    const QByteArray box = QByteArray::fromBase64(text.mid(marker().size()).toLatin1());
    const int overhead = int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);
    // A shorter box would give clear a negative size below.
    if (box.size() < overhead)
        return QString();
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    QByteArray clear(box.size() - overhead, '\0');
    // The tag is checked first: another key or an altered text fails here and gives no password.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(clear.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   quint64(box.size()) - crypto_secretbox_NONCEBYTES, nonce,
                                   reinterpret_cast<const unsigned char*>(key.constData()))
        != 0)
        return QString();
    const QString password = QString::fromUtf8(clear);
    sodium_memzero(clear.data(), size_t(clear.size()));
    return password;
}

bool PasswordSeal::isSealed(const QString& text)
{
    return text.startsWith(marker());
}

QByteArray PasswordSeal::newKey()
{
    if (!sodiumReady())
        return QByteArray();
    QByteArray out(keySize, '\0');
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(out.data()));
    return out;
}

} // namespace pellory
