#include "SecretServiceSession.h"
#include "plugins/csv-exporter/PasswordSeal.h"
#include "plugins/csv-exporter/SealKeyStore.h"
#include "support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>

using pellory::SealKeyStore;

// The seal's key in the desktop key store: a Secret Service of the test's
// own session keeps it, and no key file is written.
class TestSealKeyStore : public QObject
{
    Q_OBJECT

    SecretServiceSession session;

private slots:
    void initTestCase()
    {
        const QString why = session.start();
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
    }

    // A key kept in the file while no key store answered moves into the
    // key store, so older seals still open; from then on the key store
    // alone gives it and no key file is written.
    void keyKeptInTheKeyStore()
    {
        QTemporaryDir folder;
        const QString oldFile = folder.filePath(QStringLiteral("old/seal.key"));
        const QByteArray fileKey = SealKeyStore(oldFile, false).key();
        QCOMPARE(fileKey.size(), pellory::PasswordSeal::keySize);

        SealKeyStore moved(oldFile);
        QCOMPARE(moved.key(), fileKey);
        QCOMPARE(moved.place(), SealKeyStore::Place::Keychain);

        const QString newFile = folder.filePath(QStringLiteral("new/seal.key"));
        SealKeyStore later(newFile);
        QCOMPARE(later.key(), fileKey);
        QCOMPARE(later.place(), SealKeyStore::Place::Keychain);
        QVERIFY(!QFile::exists(newFile));
    }

    // The user is told why before the key store is first asked, once; a
    // store that keeps its key in the file alone never asks.
    void toldOnceBeforeTheKeyStoreIsAsked()
    {
        QTemporaryDir folder;
        int told = 0;
        SealKeyStore store(folder.filePath(QStringLiteral("seal.key")));
        store.setBeforeKeyStore([&] {
            ++told;
            QCOMPARE(store.place(), SealKeyStore::Place::None);
        });
        const QByteArray key = store.key();
        QCOMPARE(store.key(), key);
        QCOMPARE(told, 1);
        QCOMPARE(store.place(), SealKeyStore::Place::Keychain);

        SealKeyStore fileOnly(folder.filePath(QStringLiteral("file.key")), false);
        fileOnly.setBeforeKeyStore([&] { ++told; });
        QVERIFY(!fileOnly.key().isEmpty());
        QCOMPARE(told, 1);
    }
};

KELM_TEST_GUILESS_MAIN(TestSealKeyStore)
#include "tst_sealkeystore.moc"
