#include "app/KelmCore.h"
#include "app/KelmCoreWiring.h"
#include "support/CallbackReply.h"
#include "support/TestMain.h"
#include "support/app/FakeMainWindow.h"
#include "support/sync/SyncRecords.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace syncrecords;

struct KelmCoreTestAccess
{
    static void initialize(KelmCore& core) { core._initialize(); }
    static KelmStatus& status(KelmCore& core) { return core.status; }
    static KelmPreferences_1_0_3& prefs(KelmCore& core) { return core.prefs; }
    static bool networkSyncRunning(const KelmCore& core) { return core.networkSyncRunning; }
};

namespace {

QString appData(const QString& name = QString())
{
    const QDir dir(KelmCore::appDataPath());
    return name.isEmpty() ? dir.path() : dir.filePath(name);
}

// The core in the test thread, driven by the window's double; its workers
// run in threads of their own and report back through this thread's loop.
struct Harness
{
    std::unique_ptr<KelmCore> core{new KelmCore()};
    FakeMainWindow window;
    Harness()
    {
        wireCoreToMainWindow(core.get(), &window);
        KelmCoreTestAccess::initialize(*core);
    }
    KelmStatus& status() { return KelmCoreTestAccess::status(*core); }
    bool running() const { return KelmCoreTestAccess::networkSyncRunning(*core); }
    void setSharedPath(const QString& path) { KelmCoreTestAccess::prefs(*core).networkSharedDbPath = path; }
};

// An older application's database: an old schema with one tag, written by
// plain SQL as that schema stands.
bool makeOldDatabase(const QString& path)
{
    QFile script(QDir(QStringLiteral(KELM_DATABASE_FIXTURES)).filePath(QStringLiteral("Schema_4.1.10r.sql")));
    if (!script.open(QIODevice::ReadOnly))
        return false;
    QFile::remove(path);
    QFile(path).open(QIODevice::WriteOnly);
    DatabaseHandle db(path);
    return db.querySqlite3(QString::fromUtf8(script.readAll()), nullptr).errorCode == 0
           && db.querySqlite3(SqlStatement(QStringLiteral("INSERT INTO \"Tag\" (\"recordKey\", \"tagName\", \"insertedBy\", "
                                                          "\"insertedDateTime\", \"dirty\") VALUES (?, ?, 'old', ?, 0)"),
                                           {qint64(4242), QStringLiteral("from the old program"),
                                            QStringLiteral("2019-05-01 10:00:00.000")}),
                              nullptr)
                      .errorCode
                  == 0;
}

} // namespace

class TestCoreNetworkSync : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        registerKelmCoreMetaTypes();
        QVERIFY(dir.isValid());
    }

    void init()
    {
        QDir(appData()).removeRecursively();
        QDir().mkpath(appData());
    }

    void networkSyncRefusals_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("no path") << "no path" << 3
                                 << "No Network Shared Database file path specified in preferences. Please go to to "
                                    "the General->Preferences tab at the top left and set the network shared database "
                                    "path.";
        QTest::newRow("device sync running") << "device sync" << 7 << "Sync is currently in progress";
    }

    void networkSyncRefusals()
    {
        QFETCH(QString, state);
        QFETCH(int, code);
        QFETCH(QString, text);
        Harness h;
        if (state == QLatin1String("device sync")) {
            h.setSharedPath(dir.filePath(QStringLiteral("refused")));
            const DeviceId id(OrvaneDevice::VOREL, QStringLiteral("M"), QStringLiteral("S"), QStringLiteral("127.71.0.1"));
            VorelDeviceInfo info;
            info.id = id;
            info.syncProgress = 35.0;
            h.status().vorelDevices.insert(id, info);
        }
        ErrorReply reply;
        emit h.window.performNetworkSharedSync(reply.callback());
        QTRY_COMPARE(reply.calls, 1);
        QCOMPARE(reply.result.errorCode, code);
        QCOMPARE(reply.result.errorString, text);
        QVERIFY(!h.running());
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("refused"))));
    }

    // Accepted means running: a second request is refused before the
    // worker's first report arrives, and the status shows the job at once.
    void networkSyncRunsFromAcceptance()
    {
        Harness h;
        const QString folder = dir.filePath(QStringLiteral("new share"));
        h.setSharedPath(folder);
        ErrorReply first;
        ErrorReply second;
        ErrorReply zedra;
        emit h.window.performNetworkSharedSync(first.callback());
        QCOMPARE(h.status().networkSyncProgress, 0.001);
        QVERIFY(h.status().isAnySyncRunning());
        emit h.window.performNetworkSharedSync(second.callback());
        emit h.window.migrateZEDRAData(appData(QStringLiteral("kelm.db")), zedra.callback());
        QTRY_COMPARE(first.calls, 1);
        QTRY_COMPARE(second.calls, 1);
        QTRY_COMPARE(zedra.calls, 1);
        QCOMPARE(first.result.errorCode, 0);
        QCOMPARE(second.result.errorCode, 7);
        QCOMPARE(zedra.result.errorCode, 7);

        QTRY_VERIFY_WITH_TIMEOUT(!h.running(), 20000);
        QCOMPARE(h.status().networkSyncProgress, 0.0);
        QVERIFY(h.status().networkSyncMsg.isEmpty());
        QCOMPARE(h.window.databaseUpdates, 1);
        QCOMPARE(h.status().promptKind, 0);
        // First use: the folder was made and holds a copy of kelm.db.
        DatabaseHandle shared(QDir(folder).filePath(QStringLiteral("kelmNetworkShared.db")), true);
        QCOMPARE(shared.getSchemaVersion(), DatabaseHandle::CURRENT_SCHEMA_VERSION);
    }

    void networkSyncFailureIsPrompted()
    {
        Harness h;
        const QString file = dir.filePath(QStringLiteral("broken.db"));
        QVERIFY(writeBytes(file, QByteArray()));
        h.setSharedPath(file); // an existing file is used as it is
        ErrorReply reply;
        emit h.window.performNetworkSharedSync(reply.callback());
        QTRY_COMPARE(reply.calls, 1);
        QCOMPARE(reply.result.errorCode, 0);
        QTRY_VERIFY_WITH_TIMEOUT(!h.running(), 20000);
        QCOMPARE(h.status().promptKind, 4);
        QCOMPARE(h.status().promptText, QStringLiteral("10002: Server database is not valid (%1)").arg(file));
        QCOMPARE(h.window.databaseUpdates, 1);
        QCOMPARE(reply.calls, 1);
        QCOMPARE(fileBytes(file), QByteArray());
    }

    void zedraMigrationImportsACopy()
    {
        Harness h;
        const QString zedra = dir.filePath(QStringLiteral("zedra.db"));
        QVERIFY(makeOldDatabase(zedra));
        const QByteArray before = fileBytes(zedra);

        QVector<ErrorCodeString> replies;
        emit h.window.migrateZEDRAData(zedra, [&replies](ErrorCodeString r) { replies.append(r); });
        QVERIFY(h.running());
        QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 2, 20000);
        QCOMPARE(replies.first(), ErrorCodeString());
        QCOMPARE(replies.last(), ErrorCodeString(0, QStringLiteral("Done")));
        QVERIFY(!h.running());
        QCOMPARE(h.window.databaseUpdates, 1);

        DatabaseHandle local(appData(QStringLiteral("kelm.db")));
        QCOMPARE(local.getTag(4242).tagName, QStringLiteral("from the old program"));
        QCOMPARE(fileBytes(zedra), before);
        QVERIFY(QDir(appData(QStringLiteral("Temp"))).entryList({QStringLiteral("tmpDb-*")}, QDir::Files).isEmpty());
        // The old schema's content stays archived.
        QCOMPARE(QDir(appData(QStringLiteral("Archives"))).entryList({QStringLiteral("networkSync-*")}, QDir::Files).size(),
                 1);
    }

    void zedraMigrationRefusals_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty path") << QString()
                                    << "The specified ZEDRA Database file path is invalid. Please set a valid file path.";
        QTest::newRow("missing file") << "missing.db"
                                      << "The specified ZEDRA Database file path is invalid. Please set a valid file "
                                         "path.";
        QTest::newRow("folder") << "."
                                << "Failed to make a copy of the ZEDRA database file for migration";
    }

    void zedraMigrationRefusals()
    {
        QFETCH(QString, path);
        QFETCH(QString, text);
        Harness h;
        ErrorReply reply;
        emit h.window.migrateZEDRAData(path.isEmpty() ? path : dir.filePath(path), reply.callback());
        QTRY_COMPARE(reply.calls, 1);
        QCOMPARE(reply.result.errorCode, 3);
        QCOMPARE(reply.result.errorString, text);
        QVERIFY(!h.running());
        QCOMPARE(h.status().networkSyncProgress, 0.0);
        QTest::qWait(50);
        QCOMPARE(reply.calls, 1);
    }

    void zedraMigrationFailureAnswersTwice()
    {
        Harness h;
        const QString zedra = dir.filePath(QStringLiteral("notadb.db"));
        QVERIFY(writeBytes(zedra, QByteArray(4096, 'z')));
        QVector<ErrorCodeString> replies;
        emit h.window.migrateZEDRAData(zedra, [&replies](ErrorCodeString r) { replies.append(r); });
        QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 2, 20000);
        QCOMPARE(replies.first(), ErrorCodeString());
        QCOMPARE(replies.last().errorCode, 10005);
        // The message names the chosen file, not the copy the job read, and
        // the junk is not archived.
        QVERIFY2(replies.last().errorString.startsWith(QStringLiteral("Server database is not valid (%1): ").arg(zedra)),
                 qPrintable(replies.last().errorString));
        QCOMPARE(h.window.databaseUpdates, 1);
        QCOMPARE(fileBytes(zedra), QByteArray(4096, 'z'));
        QVERIFY(QDir(appData(QStringLiteral("Archives"))).entryList({QStringLiteral("networkSync-*")}, QDir::Files).isEmpty());
    }
};

KELM_TEST_GUILESS_MAIN(TestCoreNetworkSync)
#include "tst_core_networksync.moc"
