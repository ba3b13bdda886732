#include "database/sqlite/FileTraffic.h"
#include "support/TestMain.h"

#include <QFile>
#include <QSemaphore>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>
#include <vector>

#include <sys/types.h>
#include <unistd.h>

namespace {

// Thread `tid` of this process sleeps, as one blocked on a lock does.
bool asleep(pid_t tid)
{
    QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const int name = line.lastIndexOf(')');
    return name > 0 && line.mid(name + 2, 1) == "S";
}

// A connection as FileTraffic sees it.
struct FakeConnection : FileTraffic::Participant
{
    bool open = true;
    bool running = false;
    bool piece = false;
    // A reader that may read the search file.
    bool companion = true;
    int interrupted = 0;

    bool runsStatement() const override { return running; }
    bool readsCompanion() const override { return companion; }
    bool runsPiece() const override { return piece; }
    bool giveWay() override
    {
        if (!open)
            return false;
        ++interrupted;
        return true;
    }
};

// Connections registered from a scene: "ra* rb- ba" is a reader of file
// "a" running a statement, a closed reader of "b" and a builder of "a";
// '*' is a running statement (reader) or piece (builder).
struct Scene
{
    FileTraffic traffic;
    std::vector<std::unique_ptr<FakeConnection>> connections;

    explicit Scene(const QString& text)
    {
        const QStringList tokens = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString& token : tokens) {
            auto c = std::make_unique<FakeConnection>();
            c->running = c->piece = token.contains(QLatin1Char('*'));
            c->open = !token.contains(QLatin1Char('-'));
            const auto role = token.at(0) == QLatin1Char('r') ? FileTraffic::Role::Reader : FileTraffic::Role::Builder;
            traffic.add(token.mid(1, 1).toUtf8(), c.get(), role);
            connections.push_back(std::move(c));
        }
    }

    // Indices of the connections interrupted, as "0 2".
    QString interrupted() const
    {
        QStringList out;
        for (size_t i = 0; i < connections.size(); ++i) {
            if (connections[i]->interrupted > 0)
                out.append(QString::number(i));
        }
        return out.join(QLatin1Char(' '));
    }
};

QList<int> indices(const QString& text)
{
    QList<int> out;
    for (const QString& n : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        out.append(n.toInt());
    return out;
}

} // namespace

Q_DECLARE_METATYPE(FileTraffic::Wait)

class TestFileTraffic : public QObject
{
    Q_OBJECT
private slots:
    // A writer or builder of file "a" found it locked: what it does, whom
    // it interrupts, and whether a builder's piece now waits for readers.
    void lockBusy_data()
    {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<bool>("builder");
        QTest::addColumn<FileTraffic::Wait>("wait");
        QTest::addColumn<QString>("interrupted");
        QTest::addColumn<bool>("pieceWaits");
        using W = FileTraffic::Wait;
        QTest::newRow("writer alone: another program's lock") << "" << false << W::Busy << "" << false;
        QTest::newRow("writer, reader of another file") << "rb*" << false << W::Busy << "" << false;
        QTest::newRow("writer, builder of another file in a piece") << "bb*" << false << W::Busy << "" << false;
        QTest::newRow("writer, idle reader") << "ra" << false << W::Counted << "0" << false;
        QTest::newRow("writer, running reader") << "ra*" << false << W::Counted << "0" << false;
        QTest::newRow("writer, closed reader") << "ra-" << false << W::Busy << "" << false;
        QTest::newRow("writer, builder between pieces") << "ba" << false << W::Counted << "" << false;
        QTest::newRow("writer, builder in a piece") << "ba*" << false << W::ForPiece << "" << false;
        QTest::newRow("writer, readers and a piece") << "ra ra* rb ba*" << false << W::ForPiece << "0 1" << false;
        QTest::newRow("writer, closed reader and a builder") << "ra- ba" << false << W::Counted << "" << false;
        // The builder asking is the scene's last connection.
        QTest::newRow("builder alone: waits for any holder") << "ba" << true << W::Counted << "" << false;
        QTest::newRow("builder, readers") << "ra rb* ba" << true << W::Counted << "0" << true;
        QTest::newRow("builder, closed reader") << "ra- ba" << true << W::Counted << "" << false;
        QTest::newRow("builder, reader of another file") << "rb* ba" << true << W::Counted << "" << false;
        QTest::newRow("builder, another builder in a piece") << "ba* ba" << true << W::Counted << "" << false;
    }

    void lockBusy()
    {
        QFETCH(QString, scene);
        QFETCH(bool, builder);
        QFETCH(FileTraffic::Wait, wait);
        QFETCH(QString, interrupted);
        QFETCH(bool, pieceWaits);
        Scene s(scene);
        FakeConnection writer;
        FileTraffic::Participant* waiter = builder ? s.connections.back().get() : &writer;
        QCOMPARE(s.traffic.lockBusy("a", waiter, builder), wait);
        QCOMPARE(s.interrupted(), interrupted);
        QCOMPARE(s.traffic.pieceWaitsForReaders("a"), pieceWaits);
        QVERIFY(!s.traffic.pieceWaitsForReaders("b"));
        // Asked again at the next attempt: the same answer, interrupted again.
        QCOMPARE(s.traffic.lockBusy("a", waiter, builder), wait);
        for (int i : indices(interrupted))
            QCOMPARE(s.connections[size_t(i)]->interrupted, 2);
        s.traffic.pieceEnded("a");
        QVERIFY(!s.traffic.pieceWaitsForReaders("a"));
        // Gone, none of them counts.
        for (const auto& c : s.connections)
            s.traffic.remove(c.get());
        QCOMPARE(s.traffic.lockBusy("a", &writer, false), FileTraffic::Wait::Busy);
    }

    // A writer's transaction on file "a" begins without the write lock
    // (deferred, counted until it ends) unless a builder has the file open.
    void writerBegins_data()
    {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<bool>("deferred");
        QTest::newRow("nobody") << "" << true;
        QTest::newRow("readers of the file") << "ra* ra" << true;
        QTest::newRow("builder of another file") << "bb*" << true;
        QTest::newRow("builder between pieces") << "ba" << false;
        QTest::newRow("builder in a piece") << "ba*" << false;
        QTest::newRow("builder closed meanwhile") << "ba-" << false;
        QTest::newRow("two builders") << "ba ba*" << false;
    }

    void writerBegins()
    {
        QFETCH(QString, scene);
        QFETCH(bool, deferred);
        Scene s(scene);
        FakeConnection writer;
        QCOMPARE(s.traffic.builderOpen("a", &writer), !deferred);
        QCOMPARE(s.traffic.beginDeferred("a", &writer), deferred);
        // A builder begins no piece while a deferred transaction is open.
        QCOMPARE(s.traffic.mayBeginPiece("a"), !deferred);
        if (deferred)
            s.traffic.endDeferred("a");
        QVERIFY(s.traffic.mayBeginPiece("a"));
        // A builder asks for the others only.
        const int builders = scene.count(QLatin1String("ba"));
        for (size_t i = 0; i < s.connections.size(); ++i) {
            if (scene.split(QLatin1Char(' ')).at(int(i)).startsWith(QLatin1String("ba")))
                QCOMPARE(s.traffic.builderOpen("a", s.connections[i].get()), builders > 1);
        }
    }

    // What a builder of file "a" is told before a piece, after the
    // writers' steps: "defer"/"end" a deferred transaction, "wait"/"got" a
    // writer waiting for the write lock, each with its file.
    void builderMayBeginPiece_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("mayBegin");
        QTest::newRow("nothing") << QStringList() << true;
        QTest::newRow("deferred open") << QStringList{"defer a"} << false;
        QTest::newRow("deferred ended") << QStringList{"defer a", "end a"} << true;
        QTest::newRow("two deferred, one ended") << QStringList{"defer a", "defer a", "end a"} << false;
        QTest::newRow("writer waits") << QStringList{"wait a"} << false;
        QTest::newRow("writer has the lock") << QStringList{"wait a", "got a"} << true;
        QTest::newRow("two wait, one has it") << QStringList{"wait a", "wait a", "got a"} << false;
        QTest::newRow("deferred ended, writer waits") << QStringList{"defer a", "end a", "wait a"} << false;
        QTest::newRow("another file's") << QStringList{"defer b", "wait b"} << true;
        // A writer that holds kelm.db's lock alone, not the search file's.
        QTest::newRow("main-only open") << QStringList{"main a"} << false;
        QTest::newRow("main-only ended") << QStringList{"main a", "done a"} << true;
        QTest::newRow("two main-only, one ended") << QStringList{"main a", "main a", "done a"} << false;
        QTest::newRow("another file's main-only") << QStringList{"main b"} << true;
    }

    void builderMayBeginPiece()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, mayBegin);
        FileTraffic traffic;
        FakeConnection writer;
        for (const QString& step : steps) {
            const QByteArray file = step.section(QLatin1Char(' '), 1).toUtf8();
            const QString what = step.section(QLatin1Char(' '), 0, 0);
            if (what == QLatin1String("defer"))
                QVERIFY(traffic.beginDeferred(file, &writer));
            else if (what == QLatin1String("end"))
                traffic.endDeferred(file);
            else if (what == QLatin1String("wait"))
                traffic.beginWaiting(file);
            else if (what == QLatin1String("main"))
                QVERIFY(traffic.beginMainOnly(file));
            else if (what == QLatin1String("done"))
                traffic.endMainOnly(file);
            else
                traffic.endWaiting(file);
        }
        QCOMPARE(traffic.mayBeginPiece("a"), mayBegin);
    }

    // A piece that holds no write lock on the file itself stops, and gives
    // its grace to, only the readers that may read the search file; one
    // that holds it, every reader.
    void pieceSparesReadersOfTheFileAlone()
    {
        Scene s(QStringLiteral("ra* ra* ba*"));
        s.connections[1]->companion = false;
        FakeConnection* piece = s.connections[2].get();
        QCOMPARE(s.traffic.lockBusy("a", piece, true, true), FileTraffic::Wait::Counted);
        QCOMPARE(s.interrupted(), QStringLiteral("0"));
        QVERIFY(s.traffic.pieceWaitsFor(s.connections[0].get()));
        QVERIFY(!s.traffic.pieceWaitsFor(s.connections[1].get()));
        QSet<quint64> busy;
        s.traffic.readerRequests("a", piece, &busy, nullptr, true);
        QCOMPARE(busy, QSet<quint64>{s.connections[0]->request()});
        QCOMPARE(s.traffic.lockBusy("a", piece, true, false), FileTraffic::Wait::Counted);
        QCOMPARE(s.interrupted(), QStringLiteral("0 1"));
    }

    // While a builder's piece of the file runs (its lock is the search
    // file's) a writer takes both locks: nothing is counted as main-only.
    void mainOnlyBesideAPiece_data()
    {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<bool>("mainOnly");
        QTest::newRow("no builder") << "ra*" << true;
        QTest::newRow("builder between pieces") << "ba" << true;
        QTest::newRow("builder in a piece") << "ba*" << false;
        QTest::newRow("another file's piece") << "bb*" << true;
    }

    void mainOnlyBesideAPiece()
    {
        QFETCH(QString, scene);
        QFETCH(bool, mainOnly);
        Scene s(scene);
        QCOMPARE(s.traffic.beginMainOnly("a"), mainOnly);
        QCOMPARE(s.traffic.mayBeginPiece("a"), !mainOnly);
        if (mainOnly)
            s.traffic.endMainOnly("a");
        QVERIFY(s.traffic.mayBeginPiece("a"));
    }

    // The builder (the scene's last connection, of file "a") lets running
    // searches of its file finish first.
    void readersBusy_data()
    {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<bool>("busy");
        QTest::newRow("idle reader") << "ra ba" << false;
        QTest::newRow("running reader") << "ra* ba" << true;
        QTest::newRow("running reader of another file") << "rb* ba" << false;
        QTest::newRow("one of two running") << "ra ra* ba" << true;
        QTest::newRow("another builder in a piece") << "ba* ba" << false;
    }

    void readersBusy()
    {
        QFETCH(QString, scene);
        QFETCH(bool, busy);
        Scene s(scene);
        QCOMPARE(s.traffic.readersBusy("a", s.connections.back().get()), busy);
        for (size_t i = 0; i + 1 < s.connections.size(); ++i)
            s.traffic.remove(s.connections[i].get());
        QVERIFY(!s.traffic.readersBusy("a", s.connections.back().get()));
    }

    // The makers of a file's builders are woken, once each, those whose
    // wake is set (by scene index) and not cleared or closed meanwhile.
    void wakeBuilders_data()
    {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<QString>("wakes");
        QTest::addColumn<QString>("cleared");
        QTest::addColumn<QString>("closed");
        QTest::addColumn<QString>("woken");
        QTest::newRow("one builder") << "ba" << "0" << "" << "" << "0";
        QTest::newRow("two of the file, one of another") << "ba bb ba" << "0 1 2" << "" << "" << "0 2";
        QTest::newRow("no wake set yet") << "ba ba" << "1" << "" << "" << "1";
        QTest::newRow("wake cleared") << "ba ba" << "0 1" << "0" << "" << "1";
        QTest::newRow("connection closed") << "ba ba" << "0 1" << "" << "1" << "0";
        QTest::newRow("readers have none") << "ra ba" << "0 1" << "" << "" << "1";
    }

    void wakeBuilders()
    {
        QFETCH(QString, scene);
        QFETCH(QString, wakes);
        QFETCH(QString, cleared);
        QFETCH(QString, closed);
        QFETCH(QString, woken);
        Scene s(scene);
        QVector<int> count(int(s.connections.size()), 0);
        for (int i : indices(wakes)) {
            s.traffic.setWake(s.connections[size_t(i)].get(), [&s, &count, i] {
                // A maker's wake may come back to the traffic (as its
                // connection does while its maker holds its own lock).
                s.traffic.structuresMade("a");
                ++count[i];
            });
        }
        for (int i : indices(cleared))
            s.traffic.setWake(s.connections[size_t(i)].get(), nullptr);
        for (int i : indices(closed))
            s.traffic.remove(s.connections[size_t(i)].get());
        s.traffic.wakeBuilders("a");
        QVector<int> expected(count.size(), 0);
        for (int i : indices(woken))
            expected[i] = 1;
        QCOMPARE(count, expected);
    }

    // Once a maker's wake is cleared no call of it runs on: the clearing
    // waits for one that runs.
    void wakeClearedWaitsForRunningWake()
    {
        FileTraffic traffic;
        FakeConnection builder;
        traffic.add("a", &builder, FileTraffic::Role::Builder);
        QSemaphore entered;
        QSemaphore release;
        std::atomic<bool> wakeDone{false};
        traffic.setWake(&builder, [&] {
            entered.release();
            release.acquire();
            wakeDone = true;
        });
        std::unique_ptr<QThread> waker(QThread::create([&] { traffic.wakeBuilders("a"); }));
        waker->start();
        QVERIFY(entered.tryAcquire(1, 5000));
        std::atomic<bool> cleared{false};
        std::atomic<bool> doneWhenCleared{false};
        std::atomic<pid_t> clearing{0};
        std::unique_ptr<QThread> clearer(QThread::create([&] {
            clearing = gettid();
            traffic.setWake(&builder, nullptr);
            doneWhenCleared = wakeDone.load();
            cleared = true;
        }));
        clearer->start();
        // The clearing blocks: its thread sleeps, not cleared.
        QTRY_VERIFY_WITH_TIMEOUT(cleared || (clearing != 0 && asleep(clearing)), 5000);
        QVERIFY(!cleared);
        release.release();
        QVERIFY(waker->wait(5000));
        QVERIFY(clearer->wait(5000));
        QVERIFY(cleared);
        QVERIFY(doneWhenCleared);
        int calls = 0;
        traffic.setWake(&builder, [&calls] { ++calls; });
        traffic.setWake(&builder, nullptr);
        traffic.wakeBuilders("a");
        QCOMPARE(calls, 0);
    }

    void structuresMadeByFile()
    {
        FileTraffic traffic;
        QCOMPARE(traffic.structuresMade("a"), 0);
        traffic.structureMade("a");
        traffic.structureMade("a");
        traffic.structureMade("b");
        QCOMPARE(traffic.structuresMade("a"), 2);
        QCOMPARE(traffic.structuresMade("b"), 1);
        QCOMPARE(traffic.structuresMade("c"), 0);
    }
};

KELM_TEST_GUILESS_MAIN(TestFileTraffic)
#include "tst_filetraffic.moc"
