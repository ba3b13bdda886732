/*
 * Finds or makes the key for the password seal. key() asks the desktop key store first; if that
 * has no entry, it stores the key file's key or a new one there, and in the other cases it falls
 * back to the file, creating it if needed. A key is returned only when it was read from or written
 * to one of the two, so a later run can find it again. keptIn names the place and stays None when
 * key() returns empty.
 */
#include "plugins/csv-exporter/SealKeyStore.h"

#include "plugins/csv-exporter/PasswordSeal.h"

#include <qt5keychain/keychain.h>

#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

#include <memory>
#include <utility>

namespace pellory {

namespace {

// Shared by runJob and the job's handler. done stays false when the wait runs out, and the callers
// check it before they trust error.
struct JobResult
{
    bool done = false;
    QKeychain::Error error = QKeychain::OtherError;
    QByteArray data;
};

// Runs a key-store job to its end or the wait, in a local event loop.
std::shared_ptr<JobResult> runJob(QKeychain::Job* job, bool reading)
{
    auto result = std::make_shared<JobResult>();
    QEventLoop loop;
    // The loop is the context object, so a job that finishes after the wait no longer reaches this
    // handler and the destroyed loop.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [result, reading, &loop](QKeychain::Job* finished) {
        result->done = true;
        result->error = finished->error();
        if (reading && finished->error() == QKeychain::NoError)
            result->data = static_cast<QKeychain::ReadPasswordJob*>(finished)->binaryData();
        loop.quit();
    });
    QTimer::singleShot(SealKeyStore::keychainWaitMs, &loop, &QEventLoop::quit);
    job->setAutoDelete(true);
    job->start();
    // A job may finish inside start(), and a quit before exec has no effect, so exec would then
    // sit out the whole wait.
    if (!result->done)
        loop.exec();
    return result;
}

} // namespace

SealKeyStore::SealKeyStore(const QString& keyFilePath, bool useKeychain)
    : keyFilePath(keyFilePath)
    , useKeychain(useKeychain)
{
}

QString SealKeyStore::defaultKeyFilePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("Pellory-seal.key"));
}

QByteArray SealKeyStore::key()
{
    keptIn = Place::None;
    if (useKeychain) {
        // Cleared before it runs, so it is called once even if it leads back into key().
        if (beforeKeyStore)
            std::exchange(beforeKeyStore, nullptr)();
        QByteArray stored;
        switch (readKeychain(&stored)) {
        case Answer::Found:
            if (stored.size() == PasswordSeal::keySize) {
                keptIn = Place::Keychain;
                return stored;
            }
            break;
        case Answer::NotFound: {
            // A key kept in the file before the key store answered moves over.
            QByteArray fresh = readKeyFile();
            if (fresh.isEmpty())
                fresh = PasswordSeal::newKey();
            // When the write fails, a key from the file is read again below, while a new one is
            // dropped before anything was sealed with it.
            if (!fresh.isEmpty() && writeKeychain(fresh)) {
                keptIn = Place::Keychain;
                return fresh;
            }
            break;
        }
        case Answer::Unavailable:
            break;
        }
    }
    QByteArray fromFile = readKeyFile();
    if (fromFile.isEmpty()) {
        fromFile = PasswordSeal::newKey();
        if (fromFile.isEmpty() || !writeKeyFile(fromFile))
            return QByteArray();
    }
    keptIn = Place::KeyFile;
    return fromFile;
}

SealKeyStore::Answer SealKeyStore::readKeychain(QByteArray* key)
{
    auto* job = new QKeychain::ReadPasswordJob(keychainService());
    job->setKey(keychainKey());
    job->setInsecureFallback(false);
    const auto result = runJob(job, true);
    if (!result->done)
        return Answer::Unavailable;
    if (result->error == QKeychain::NoError) {
        *key = result->data;
        return Answer::Found;
    }
    // Only EntryNotFound lets key() write. After another error an entry may well exist, and a
    // write would replace it.
    return result->error == QKeychain::EntryNotFound ? Answer::NotFound : Answer::Unavailable;
}

bool SealKeyStore::writeKeychain(const QByteArray& key)
{
    auto* job = new QKeychain::WritePasswordJob(keychainService());
    job->setKey(keychainKey());
    job->setInsecureFallback(false);
    job->setBinaryData(key);
    const auto result = runJob(job, false);
    return result->done && result->error == QKeychain::NoError;
}

QByteArray SealKeyStore::readKeyFile()
{
    QFile in(keyFilePath);
    if (!in.open(QIODevice::ReadOnly))
        return QByteArray();
    // trimmed removes the newline that writeKeyFile adds: 32 bytes are stored as 44 Base64
    // characters and the newline.
    const QByteArray key = QByteArray::fromBase64(in.readAll().trimmed());
    return key.size() == PasswordSeal::keySize ? key : QByteArray();
}

bool SealKeyStore::writeKeyFile(const QByteArray& key)
{
    QDir().mkpath(QFileInfo(keyFilePath).path());
    QSaveFile out(keyFilePath);
    // The permissions are narrowed before the key is written, so its text does not sit in the file
    // under wider ones.
    if (!out.open(QIODevice::WriteOnly) || !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        qWarning().noquote() << "SealKeyStore: cannot create the key file" << keyFilePath;
        return false;
    }
    const QByteArray text = key.toBase64() + '\n';
    // commit moves the finished file into place; a short write skips it and leaves an earlier key
    // file as it was.
    return out.write(text) == text.size() && out.commit();
}

} // namespace pellory
