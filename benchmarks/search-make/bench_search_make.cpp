// Prints the time from the core's start to its "initialized" (when the login
// shows) on the user's kelm.db of N meters, each with one result, that has
// no search file yet (an older file, a restored backup); 1 % more meters,
// serials "SAVE-S-...", were saved into it through the program's saves.
// Then how long the search file takes to be made in the background (the
// core marks the file as the user's and keeps a builder open on it), and
// the longest of the meter saves made every 100 ms meanwhile; every failed
// save is printed, and the run exits 1 if any failed. Then, with the
// builder still open, the bare peers of the meters and the meter results
// listings (BarePeer) are built and optimised, their times and sizes printed
// beside the making's and the search file's, each and together, and the
// meters' keystrokes are measured ours beside the bare peer and the LIKE
// scan (LikePeer) of the same rows. Last, each
// table and index of the search file by size, with the ways that read it
// (SearchFileReport): the meters' searches in every order, the saves made
// during the making, the making itself, and a few meter and result saves
// made after it.
//
// bench_search_make [meters (1000000)] [--keep FOLDER]
//
// --keep copies the made kelm.db and its search file into FOLDER.
//
// What the making's longest statements were, and what the slowest save
// waited for, are printed too: the time from a statement's start to the next
// one's on the same thread (a COMMIT's is its commit and the pause after it),
// and the builder's time summed by statement, its numbers left out. The
// search file's size is printed as made, and again once the builder tidied
// it; the peers are compared with the tidied file.

#include "ItemListing.h"
#include "Listing.h"
#include "MixedFill.h"
#include "OurSearch.h"
#include "PeerComparison.h"
#include "ResultsFill.h"
#include "SearchFileReport.h"
#include "UserFile.h"
#include "app/KelmCore.h"
#include "app/KelmCoreWiring.h"
#include "database/sqlite/BackgroundBuilder.h"
#include "database/sqlite/BuildProgress.h"
#include "database/DatabaseHandle.h"
#include "database/search/LocalSearch.h"
#include "database/sqlite/SqliteConnection.h"
#include "database/sqlite/SqliteTunables.h"
#include "records/Meter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

// Meters and one result each, straight through SQL; local indexes, no
// search tables.
bool fill(const QString& path, int meters)
{
    if (!fillMeters(path, meters))
        return false;
    const QByteArray sql = QStringLiteral(R"(
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1)
INSERT INTO "MeterSequenceResult" ("recordKey", "sequenceResultId", "meterKey", "meterSerial", "service",
    "sequenceName", "socketSerial", "deviceSerial", "deviceModel", "deviceSoftwareRev", "deviceCalDate", "userName",
    "startTime", "endTime", "tolerance", "averageError", "passed", "insertedBy", "insertedDateTime", "dirty")
SELECT 20000000 + i, printf('{r-%d}', i), 1000000 + i, printf('M-%07d', i), '4-Wire, Wye', 'Standard',
    'SK-1', printf('V-%d', i % 50), 'Vorel 3', '1.0.0r', '2020-06-01 00:00:00.000', 'Ann',
    strftime('%Y-%m-%d %H:%M:%f', '2016-01-01', printf('+%d minutes', i * 3)),
    strftime('%Y-%m-%d %H:%M:%f', '2016-01-01', printf('+%d minutes', i * 3 + 5)), 0.5, (i % 100) / 100.0,
    i % 3 <> 0, 'Ann', strftime('%Y-%m-%d %H:%M:%f', '2016-01-01', printf('+%d minutes', i * 3 + 6)), 0 FROM n;
COMMIT;
ANALYZE;
)")
                                .arg(meters)
                                .toUtf8();
    return fillBySql(path, sql);
}

// The results page's listing of meter results, every column searched.
Listing resultsListing()
{
    Listing l(QStringLiteral("Meter results"), QStringLiteral(":/Library/DB/helper/dbTable/searchMeterSequenceResult.sql"),
              {"Meter Serial", "Date Performed", "Performed By", "Service", "Test Device", "Tolerance", "Average Error",
               "Pass / Fail", "meterSequenceResultKey"},
              QStringLiteral("Date Performed"));
    l.markers.insert(QStringLiteral("${CRITERIA_ALL}"), 1);
    l.markers.insert(QStringLiteral("${INCLUDE_DELETED_ITEMS}"), 0);
    return l;
}

QString resultsPattern(const QString& typed)
{
    return QLatin1Char('%') + typed + QLatin1Char('%');
}

// A few meter saves and result saves on the made file, watched.
bool saveAfter(DatabaseHandle& db)
{
    SearchFileReport::setWatched(QStringLiteral("meter save"));
    bool ok = MixedFill::saveMeters(db, 20, 20);
    SearchFileReport::setWatched(QStringLiteral("meter and result save"));
    ok = ok && MixedFill::saveMeterResults(db, 20, 20);
    SearchFileReport::setWatched(QString());
    return ok;
}

// The time from each statement's start to the next one's on its thread.
struct StatementTimes
{
    QMutex mutex;
    QElapsedTimer clock;
    QHash<QThread*, QPair<qint64, QString>> last;
    // The builder's time by statement shape (digits left out).
    QHash<QString, QPair<qint64, int>> byShape;
    // The builder's longest, longest first.
    QVector<QPair<qint64, QString>> longest;
    // The saving thread's longest since mark().
    QThread* saver = nullptr;
    QPair<qint64, QString> saveLongest;

    void started(const QString& sql)
    {
        QMutexLocker lock(&mutex);
        QThread* thread = QThread::currentThread();
        const qint64 now = clock.nsecsElapsed() / 1000;
        const auto it = last.constFind(thread);
        if (it != last.constEnd())
            took(thread, now - it->first, it->second);
        last.insert(thread, qMakePair(now, sql.left(140)));
    }
    void took(QThread* thread, qint64 ms, const QString& sql)
    {
        if (thread->objectName() == QLatin1String("builder")) {
            QString shape;
            for (const QChar c : sql.left(90))
                if (!c.isDigit())
                    shape.append(c);
            auto& s = byShape[shape];
            s.first += ms;
            s.second += 1;
            ms /= 1000;
            longest.append(qMakePair(ms, sql));
            std::sort(longest.begin(), longest.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
            if (longest.size() > 8)
                longest.resize(8);
        } else if (thread == saver && ms / 1000 > saveLongest.first) {
            saveLongest = qMakePair(ms / 1000, sql);
        }
    }
    void mark()
    {
        QMutexLocker lock(&mutex);
        saver = QThread::currentThread();
        saveLongest = qMakePair(qint64(-1), QString());
        last.remove(saver);
    }
    // The save's longest, its last statement counted to now.
    QPair<qint64, QString> saveEnded()
    {
        QMutexLocker lock(&mutex);
        const auto it = last.constFind(saver);
        if (it != last.constEnd())
            took(saver, clock.nsecsElapsed() / 1000 - it->first, it->second);
        last.remove(saver);
        return saveLongest;
    }
};

StatementTimes& statementTimes()
{
    static StatementTimes times;
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    SearchFileReport::watchConnections();
    QTemporaryDir dir;
    // The program's folders inside the temporary one.
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    QCoreApplication app(argc, argv);
    // Its connections get the search, as the program's do.
    LocalSearch::registerSearch();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int meters = 1000000;
    QString keep;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--keep") && i + 1 < argc)
            keep = QString::fromLocal8Bit(argv[++i]);
        else
            meters = qMax(10, arg.toInt());
    }
    QCoreApplication::setApplicationName(QStringLiteral("Kelmworks"));
    QDir().mkpath(KelmCore::appDataPath());
    const QString path = QDir(KelmCore::appDataPath()).filePath(QStringLiteral("kelm.db"));
    std::printf("building %d meters with a result each...\n", meters);
    if (!fill(path, meters)) {
        std::printf("cannot build the database\n");
        return 1;
    }
    {
        DatabaseHandle plain(path);
        if (!MixedFill::saveMeters(plain, MixedFill::shareOf(meters)))
            return 1;
    }
    statementTimes().clock.start();
    SqliteTunables::setStatementHook([](SqliteConnection&, const QString& sql) {
        if (!sql.startsWith(QLatin1String("read ")))
            statementTimes().started(sql);
    });
    registerKelmCoreMetaTypes();
    SearchFileReport::setWatched(QStringLiteral("making and saves meanwhile"));
    auto* core = new KelmCore();
    QEventLoop loop;
    QObject::connect(core, &KelmCore::initialized, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QElapsedTimer started;
    started.start();
    core->startWorker(false);
    loop.exec();
    const double loginMs = started.nsecsElapsed() / 1e6;
    std::printf("%d meters without search tables: start to login %.1f ms\n", meters, loginMs);

    const QString name = LocalSearch::build().name;
    DatabaseHandle db(path);
    qint64 longestSave = 0;
    qint64 longestSaveWaited = 0;
    QPair<qint64, QString> longestSaveStatement;
    int saves = 0;
    int failed = 0;
    const qint64 waitsBefore = ConnectionLocks::waitsForPiecesMade();
    while (BuildProgress::instance().percent(name) != 100) {
        QEventLoop pause;
        QTimer::singleShot(100, &pause, &QEventLoop::quit);
        pause.exec();
        Meter meter(9);
        meter.recordKey = DatabaseHandle::generateRecordKey();
        meter.meterSerial = QStringLiteral("SAVED-%1").arg(saves++);
        meter.insertedBy = QStringLiteral("bench");
        meter.insertedDateTime = QDateTime::currentDateTimeUtc();
        QElapsedTimer save;
        const qint64 waited = ConnectionLocks::waitsForPiecesMade();
        statementTimes().mark();
        save.start();
        const ErrorCodeString saved = db.saveMeter(meter);
        const qint64 ms = save.elapsed();
        const QPair<qint64, QString> slowest = statementTimes().saveEnded();
        if (ms > longestSave) {
            longestSave = ms;
            longestSaveWaited = ConnectionLocks::waitsForPiecesMade() - waited;
            longestSaveStatement = slowest;
        }
        if (saved.errorCode != 0) {
            ++failed;
            std::printf("a save failed during the making, after %lld ms: %s\n", static_cast<long long>(save.elapsed()),
                        qPrintable(saved.toString()));
        }
    }
    const double madeS = started.nsecsElapsed() / 1e9 - loginMs / 1e3;
    SqliteTunables::setStatementHook(nullptr);
    SearchFileReport::setWatched(QString());
    {
        QVector<QPair<qint64, QString>> shapes;
        qint64 all = 0;
        for (auto it = statementTimes().byShape.constBegin(); it != statementTimes().byShape.constEnd(); ++it) {
            shapes.append(qMakePair(it->first, QStringLiteral("%1x %2").arg(it->second).arg(it.key())));
            all += it->first;
        }
        std::sort(shapes.begin(), shapes.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::printf("the builder's time by statement, %lld ms in all:\n", static_cast<long long>(all / 1000));
        for (int i = 0; i < shapes.size() && i < 30; ++i)
            std::printf("  %7lld ms  %s\n", static_cast<long long>(shapes[i].first / 1000), qPrintable(shapes[i].second));
    }
    std::printf("the making's longest statements (to the next one's start):\n");
    for (const auto& t : qAsConst(statementTimes().longest))
        std::printf("  %6lld ms  %s\n", static_cast<long long>(t.first), qPrintable(t.second));
    std::printf("the slowest save, %lld ms: %lld ms waited for pieces; its longest statement %lld ms: %s\n",
                static_cast<long long>(longestSave), static_cast<long long>(longestSaveWaited),
                static_cast<long long>(longestSaveStatement.first), qPrintable(longestSaveStatement.second));
    std::printf("search file made in the background in %.1f s after the login; longest piece (write lock held) %lld ms; "
                "%d saves meanwhile, %d failed, the longest %lld ms; %lld ms waited by saves for pieces\n",
                madeS, static_cast<long long>(BackgroundBuilder::longestStepMsOfAll()), saves,
                failed, static_cast<long long>(longestSave),
                static_cast<long long>(ConnectionLocks::waitsForPiecesMade() - waitsBefore));
    if (failed > 0)
        return 1;
    {
        const QFileInfo file(path);
        std::printf("kelm.db %.1f MiB, its search file %.1f MiB\n", file.size() / 1048576.0,
                    QFileInfo(LocalSearch::searchFileOf(path)).size() / 1048576.0);
        const double tidied = UserFile::waitTidied();
        const QFileInfo search(LocalSearch::searchFileOf(path));
        std::printf("tidied by the builder once the saves paused, %.1f s later: its search file %.1f MiB; "
                    "longest piece so far %lld ms\n",
                    tidied, search.size() / 1048576.0, static_cast<long long>(BackgroundBuilder::longestStepMsOfAll()));
        const Listing meterListing = ItemListing::of(QStringLiteral("Meters"));
        PeerComparison peers(path, dir.path());
        if (!peers.add(meterListing, search.size(), madeS))
            return 1;
        // The making makes the results' listing too: its peer beside the both.
        if (!peers.add(resultsListing(), search.size(), madeS))
            return 1;
        OurSearch ours(path);
        peers.printKeystrokes(ours, meterListing, ItemListing::typedOf(QStringLiteral("Meters")),
                              &ItemListing::patternOf);
        if (!saveAfter(db))
            return 1;
        SearchFileReport report(path);
        report.addSearches(meterListing, ItemListing::typedOf(QStringLiteral("Meters")), &ItemListing::patternOf);
        report.addSearches(resultsListing(), ItemListing::typedOf(QStringLiteral("Meters")), &resultsPattern);
        report.print();
    }
    KelmCore::shutDownAndWait(core, 600000);
    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        const QDir from(KelmCore::appDataPath());
        for (const QString& f : from.entryList({QStringLiteral("kelm*.db")}, QDir::Files)) {
            QFile::remove(QDir(keep).filePath(f));
            if (!QFile::copy(from.filePath(f), QDir(keep).filePath(f)))
                std::printf("cannot copy %s\n", qPrintable(f));
        }
    }
    return 0;
}
