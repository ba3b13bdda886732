#pragma once

#include <QByteArray>
#include <QString>

namespace pellory {

// Seals the SFTP password under the user's key (libsodium secretbox). The
// sealed form is "kelmseal:1:" and the Base64 of nonce and box.
class PasswordSeal
{
public:
    static constexpr int keySize = 32;

    // A key of another size gives a seal that seals nothing.
    explicit PasswordSeal(const QByteArray& key);
    ~PasswordSeal();
    PasswordSeal(const PasswordSeal&) = delete;
    PasswordSeal& operator=(const PasswordSeal&) = delete;

    bool isValid() const { return key.size() == keySize; }
    // Empty for an empty password or without a valid key: never the clear text.
    QString seal(const QString& password) const;
    // The clear password of a sealed text; empty when the seal does not open
    // with this key. A text that is not sealed is returned as it is, with
    // *wasSealed false.
    QString open(const QString& text, bool* wasSealed = nullptr) const;

    static bool isSealed(const QString& text);
    static QByteArray newKey();
    static QString marker() { return QStringLiteral("kelmseal:1:"); }

private:
    QByteArray key;
};

} // namespace pellory
