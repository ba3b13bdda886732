#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace pellory {

// The user's key for the password seal: kept in the desktop key store when
// a Secret Service answers, else in a key file (0600) in the application
// data folder. Made on first use.
class SealKeyStore
{
public:
    enum class Place { None, Keychain, KeyFile };

    explicit SealKeyStore(const QString& keyFilePath = defaultKeyFilePath(), bool useKeychain = true);

    // The key (PasswordSeal::keySize bytes), or empty when none can be kept.
    QByteArray key();
    Place place() const { return keptIn; }
    // Called once, just before the desktop key store is first asked.
    void setBeforeKeyStore(std::function<void()> call) { beforeKeyStore = std::move(call); }

    static QString defaultKeyFilePath();
    static QString keychainService() { return QStringLiteral("Kelmworks Pellory"); }
    static QString keychainKey() { return QStringLiteral("password-seal-key"); }
    // Waits longer than this for the key store count as no key store.
    static constexpr int keychainWaitMs = 10000;

private:
    enum class Answer { Found, NotFound, Unavailable };
    Answer readKeychain(QByteArray* key);
    bool writeKeychain(const QByteArray& key);
    QByteArray readKeyFile();
    bool writeKeyFile(const QByteArray& key);

    QString keyFilePath;
    bool useKeychain;
    std::function<void()> beforeKeyStore;
    Place keptIn = Place::None;
};

} // namespace pellory
