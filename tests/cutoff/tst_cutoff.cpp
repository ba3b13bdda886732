/*
 * Plays two roles in one executable: the test itself and, when started with the child flag, the
 * process whose work is cut off. For each row calibrate first measures a whole run of the work,
 * reset then rebuilds the per-user folder from the fixture files, runChild starts the child and
 * kills it at the planned moment, and checkAll compares what is left with the expected records.
 * Those records, the row counts and the measures are kept in the test object and shared by all
 * rows. The two whole exports come out of calibrate, so no export can be judged before it has run.
 */
#include "CutoffChild.h"
#include "CutoffFixtures.h"
#include "app/KelmCore.h"
#include "app/KelmCoreWiring.h"
#include "app/KelmPreferencesFile.h"
#include "database/search/LocalSearch.h"
#include "database/search/SearchConnection.h"
#include "exports/plugin-api/I_Pellory.h"
#include "support/TestUserFolders.h"
#include "support/app/FakeMainWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

struct KelmCoreTestAccess
{
    // Lets checkStart run the core's start itself and then look in the status for a prompt that
    // the start raised.
    static void initialize(KelmCore& core) { core._initialize(); }
    static KelmStatus& status(KelmCore& core) { return core.status; }
};

namespace {

// The works that are cut off. The database works are cut at statements,
// the file works (repeated, alternating between two outcomes) after delays.
// The search's making is also stopped as the program stops its builder: a
// statement of a piece interrupted, the making ended after that piece.
enum class Work { Import, Result, Site, Sync, Preferences, Export, Search, SearchStop };

// Cuts per work. It sets the number of rows and also divides the range in cutOff, so the cuts stay
// evenly spread when it changes; eight works make 160 rows.
constexpr int kMoments = 20;

// The name is the child's first argument and the start of the row's name, so a change here has to
// be made in the child too. The switch has no default, which lets the compiler warn when a new
// Work is not handled.
const char* workName(Work work)
{
    switch (work) {
    case Work::Import: return "import";
    case Work::Result: return "result";
    case Work::Site: return "site";
    case Work::Sync: return "sync";
    case Work::Preferences: return "prefs";
    case Work::Export: return "export";
    case Work::Search: return "search";
    case Work::SearchStop: return "searchstop";
    }
    return "";
}

// Decides how a work is measured and cut: true means by statement number, false by time.
// SearchStop counts as a statement work although its child is not killed.
bool countsStatements(Work work)
{
    return work != Work::Preferences && work != Work::Export;
}

// Without a name this is the folder itself, which reset removes with everything in it.
QString appData(const QString& name = QString())
{
    const QDir dir(KelmCore::appDataPath());
    return name.isEmpty() ? dir.path() : dir.filePath(name);
}

// A file that cannot be opened gives the same empty bytes as an empty file. The callers treat both
// as a failure: empty text is no valid JSON, and calibrate refuses an empty export.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What a child said and how it ended.
struct ChildRun
{
    QStringList lines;
    // Says that the parent sent the kill, not that the work was unfinished: `done` can be true as
    // well when the child ended its work just before.
    bool killed = false;
    bool done = false;
    QString error;
    QByteArray stderrText;

    // The number after `word` on its line; -1 without such a line.
    qint64 value(const QString& word) const
    {
        // The first matching line counts. The added space keeps a word from matching a longer one,
        // so "statement" would not find the line "statements 812".
        for (const QString& line : lines) {
            if (line.startsWith(word + QLatin1Char(' ')))
                return line.mid(word.size() + 1).toLongLong();
        }
        return -1;
    }
};

// The next line of the child; empty when it ended or the time ran out.
QString nextLine(QProcess& child, const QElapsedTimer& clock, int timeoutMs)
{
    // Waits in slices of 50 ms so that the child's end or the time limit is noticed between them.
    // The caller starts the clock once, so the limit covers the whole run and not each line. Since
    // an empty text means the end, the child must not print blank lines.
    while (!child.canReadLine()) {
        if (child.state() == QProcess::NotRunning || clock.elapsed() > timeoutMs) {
            // The child can die in the middle of a line; the piece without a line break is handed
            // on rather than lost.
            if (child.bytesAvailable() > 0)
                return QString::fromUtf8(child.readAll()).trimmed();
            return QString();
        }
        child.waitForReadyRead(50);
    }
    return QString::fromUtf8(child.readLine()).trimmed();
}

// When the child is killed: at the announced statement, a delay after
// "ready" (in microseconds), or never.
struct Kill
{
    // A plain Kill() means Never, which calibrate uses for whole runs and the stopped making
    // keeps. delayUs counts only with AfterDelay.
    enum Kind { Never, AtStatement, AfterDelay } kind = Never;
    qint64 delayUs = 0;
};

ChildRun runChild(const QStringList& arguments, const Kill& kill)
{
    ChildRun run;
    QProcess child;
    // The same executable is started again; main sees the flag as the first argument and takes the
    // child's branch.
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments(QStringList{QString::fromLatin1(CutoffChild::kFlag)} + arguments);
    child.start();
    if (!child.waitForStarted(10000)) {
        run.error = QStringLiteral("the child did not start: ") + child.errorString();
        return run;
    }
    QElapsedTimer clock;
    clock.start();
    const int timeoutMs = 120000;
    for (;;) {
        const QString line = nextLine(child, clock, timeoutMs);
        if (line.isEmpty())
            break;
        run.lines.append(line);
        if (line == QLatin1String("done")) {
            run.done = true;
            break;
        }
        if (line.startsWith(QLatin1String("error "))) {
            run.error = line;
            break;
        }
        // The line is printed before the statement runs. A waiting child is therefore killed
        // exactly there, while one that does not wait runs on and dies at or some way after that
        // statement.
        if (kill.kind == Kill::AtStatement && line.startsWith(QLatin1String("at "))) {
            child.kill();
            run.killed = true;
            break;
        }
        // The delay counts from "ready", not from the start of the process, so the time to load
        // and open files does not shift the cut.
        if (kill.kind == Kill::AfterDelay && line == QLatin1String("ready")) {
            QElapsedTimer wait;
            wait.start();
            // Short sleeps in a loop against a nanosecond clock keep the overshoot small; the
            // delays can be fractions of a millisecond.
            while (wait.nsecsElapsed() / 1000 < kill.delayUs)
                QThread::usleep(20);
            child.kill();
            run.killed = true;
            break;
        }
    }
    if (!run.killed && !child.waitForFinished(timeoutMs)) {
        child.kill();
        run.error = QStringLiteral("the child did not end");
    }
    child.waitForFinished(10000);
    // What the child wrote between the last line read and its end is still in the pipe. It is kept
    // for the failure text and for value(), and it can hold a "done" that came before the kill
    // took effect, which the next line picks up.
    run.lines += QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.done = run.done || run.lines.contains(QStringLiteral("done"));
    run.stderrText = child.readAllStandardError();
    return run;
}

// Returns an empty text for a sound file. SQLite answers with the single row "ok" or with rows
// that name problems, of which the first is quoted; no row at all counts as a failure too.
QString integrityOf(DatabaseHandle& db)
{
    KeyValueArray rows;
    const ErrorCodeString r = db.querySqlite3(QStringLiteral("PRAGMA integrity_check;"), &rows);
    if (r.errorCode != 0)
        return QStringLiteral("integrity check failed to run: ") + r.toString();
    const QString answer = rows.isEmpty() ? QString() : rows.first().value(QStringLiteral("integrity_check"));
    return answer == QLatin1String("ok") ? QString() : QStringLiteral("integrity check: ") + answer;
}

} // namespace

// Lets QtTest carry a Work in its data table. It has to stand at global scope, after the enum and
// before the first addColumn or QFETCH that uses it.
Q_DECLARE_METATYPE(Work)

// Runs each piece of work in a child process, kills the child with SIGKILL
// at spread-out moments, and checks what the files hold afterwards and that
// the program starts on them.
class TestCutoff : public QObject
{
    Q_OBJECT

    QTemporaryDir fixtures;
    // Per work: statements of a whole run (database works) or the time of
    // one round in microseconds (file works).
    QHash<int, qint64> measure;
    // The expected records, read once from the fixture files by initTestCase. sourceResults and
    // sourceSites must stay in the order the child saves them, because checkSavedInOrder looks for
    // gaps by position.
    QVector<MeterSequenceResult> sourceResults;
    QVector<MeterStationSequenceResult> sourceSites;
    QVector<MeterSequenceResult> deviceResults;
    QSet<qint64> deviceMeters;
    // Rows per table of the sources, by work.
    QHash<int, QHash<QString, int>> sourceRows;
    // The two whole exports as calibrate found them; checkExport accepts either, byte for byte.
    QByteArray exportA;
    QByteArray exportB;
    int runs = 0;

    QString fixture(const QString& name) const { return fixtures.filePath(name); }

    QString exportFile() const { return QDir(appData(QStringLiteral("Exports"))).filePath(QStringLiteral("cutoff.csv")); }

    // The per-user folder as the work finds it.
    bool reset(Work work)
    {
        // Everything goes first because QFile::copy does not overwrite: a kelm.db left from the
        // last row would make the copy below fail. The exporter's settings file is removed by its
        // own path.
        QDir(appData()).removeRecursively();
        QFile::remove(I_Pellory::settingsPath());
        if (!QDir().mkpath(appData()) || !QDir().mkpath(appData(QStringLiteral("Exports"))))
            return false;
        // Import, sync, preferences and export start from the empty database. A result or site
        // save needs the kelm.db that already knows the meter or site, and the search works need
        // one that already holds results to make tables from.
        QString kelm = fixture(QStringLiteral("kelm-empty.db"));
        if (work == Work::Result)
            kelm = fixture(QStringLiteral("result-kelm.db"));
        else if (work == Work::Search || work == Work::SearchStop)
            kelm = fixture(QStringLiteral("result-source.db"));
        else if (work == Work::Site)
            kelm = fixture(QStringLiteral("site-kelm.db"));
        if (!QFile::copy(kelm, appData(QStringLiteral("kelm.db"))))
            return false;
        // The old set is in place before the work begins, so even a cut during the first write
        // must leave a readable file.
        if (work == Work::Preferences)
            return KelmPreferencesFile::write(appData(QStringLiteral("userPrefs.json")),
                                              CutoffFixtures::preferences(false))
                .isOk();
        return true;
    }

    QStringList arguments(Work work, qint64 stopAt, bool pause, int rounds)
    {
        // The order is fixed by the child: work, stop, pause and rounds first, then the work's own
        // paths.
        QStringList args{QString::fromLatin1(workName(work)), QString::number(stopAt), pause ? "1" : "0",
                         QString::number(rounds)};
        const QString kelm = appData(QStringLiteral("kelm.db"));
        switch (work) {
        case Work::Import: return args << fixture(QStringLiteral("import.csv")) << kelm;
        case Work::Result: return args << fixture(QStringLiteral("result-source.db")) << kelm;
        case Work::Site: return args << fixture(QStringLiteral("site-source.db")) << kelm;
        case Work::Sync:
            // Gives each sync run another loopback address by counting on: run 1 ends in 0 and 2,
            // run 199 in 0 and 200, run 200 in 1 and 1. The last number thus stays between 1 and
            // 200.
            ++runs;
            return args << fixture(QStringLiteral("device.db")) << kelm
                        << QStringLiteral("127.140.%1.%2").arg(runs / 200).arg(1 + runs % 200);
        case Work::Preferences: return args << appData(QStringLiteral("userPrefs.json"));
        case Work::Export:
            // KELM_PELLORY_FOLDER has to be a string literal, as it is joined with the file name
            // at compile time.
            return args << QStringLiteral(KELM_PELLORY_FOLDER "/libPellory.so") << appData(QStringLiteral("Exports"));
        case Work::Search:
        case Work::SearchStop: return args << kelm;
        }
        return args;
    }

    // --- Checks of the files; an empty text when they are sound. ----------

    QString checkImport(DatabaseHandle& db)
    {
        KeyValueArray rows;
        if (db.querySqlite3(QStringLiteral("SELECT meterSerial FROM Meter"), &rows).errorCode != 0)
            return QStringLiteral("cannot read the meters");
        // Serials go into a set, so a serial stored twice makes the set smaller than the list of
        // rows.
        QSet<QString> serials;
        for (const KeyValues& row : qAsConst(rows))
            serials.insert(row.value(QStringLiteral("meterSerial")));
        if (serials.size() != rows.size())
            return QStringLiteral("a meter is there twice");
        // Batches must be there whole or not at all: 3000 meters pass, 3500 leave a remainder of
        // 500 and fail. None at all passes, since the cut can come before the first batch is
        // saved.
        if (serials.size() % CutoffFixtures::kImportBatch != 0)
            return QStringLiteral("%1 meters: a batch is there in part").arg(serials.size());
        // With N different serials in the set, finding the first N import serials proves that
        // there are no others. 3000 meters must be exactly CUT-00000 to CUT-02999.
        for (int i = 0; i < serials.size(); ++i) {
            if (!serials.contains(CutoffFixtures::importSerial(i)))
                return QStringLiteral("%1 meters, but not the first batches (%2 missing)")
                    .arg(serials.size())
                    .arg(CutoffFixtures::importSerial(i));
        }
        return QString();
    }

    // Results present in kelm.db: each whole and as saved, and no rows of a
    // result that is absent (the tables hold `present` results' rows).
    QString checkResultRows(DatabaseHandle& db, Work work, int present, int total)
    {
        // Expects each table to hold the share of the source's rows that belongs to the results
        // present. This works because within one source every result brings the same number of
        // rows to a table; a fixture with uneven results would break it. With no result present,
        // every table must be empty.
        const QHash<QString, int>& source = sourceRows[int(work)];
        for (const QString& table : CutoffFixtures::resultTables()) {
            const int rows = CutoffFixtures::rowCount(db, table);
            if (rows < 0)
                return QStringLiteral("cannot count %1").arg(table);
            // Multiplied crosswise to avoid a rounding division. With 12 results and 480 test rows
            // in the source, 5 results present need 200 rows: 200 * 12 equals 5 * 480. The 64-bit
            // type keeps the products from overflowing.
            if (qint64(rows) * total != qint64(present) * source.value(table))
                return QStringLiteral("%1 holds %2 rows, but %3 of %4 results have %5")
                    .arg(table)
                    .arg(rows)
                    .arg(present)
                    .arg(total)
                    .arg(source.value(table));
        }
        return QString();
    }

    // Checks works that save one result after another: what is in kelm.db must be an unbroken run
    // from the first expected result on. `read` fetches a record by key, and a record key of 0 in
    // its answer means that the result is absent.
    template <class R, class Read>
    QString checkSavedInOrder(DatabaseHandle& db, Work work, const QVector<R>& expected, Read read)
    {
        int present = 0;
        for (int i = 0; i < expected.size(); ++i) {
            const R stored = read(db, expected.at(i).recordKey);
            if (stored.recordKey == 0)
                continue;
            // `present` counts the results found so far and equals i only while none was skipped.
            // If 0 and 1 are there, 2 is absent and 3 is there, then `present` is 2 at i = 3, and
            // the gap is reported.
            if (present != i)
                return QStringLiteral("result %1 is there but result %2, saved before it, is not").arg(i).arg(present);
            if (stored != expected.at(i))
                return QStringLiteral("result %1 is not whole").arg(i);
            ++present;
        }
        return checkResultRows(db, work, present, expected.size());
    }

    QString checkSync(DatabaseHandle& db)
    {
        const QVector<qint64> meterKeys = db.getAllKeys(QStringLiteral("Meter"));
        const QSet<qint64> meters(meterKeys.cbegin(), meterKeys.cend());
        // The meters must be merged all together or not at all, so a part of them is a failure.
        if (!meters.isEmpty() && meters != deviceMeters)
            return QStringLiteral("%1 of the %2 meters merged").arg(meters.size()).arg(deviceMeters.size());
        // Results are looked up by key, because no order among merged results is demanded here:
        // any number of them may be present as long as each equals the instrument's.
        QHash<qint64, MeterSequenceResult> device;
        for (const MeterSequenceResult& r : qAsConst(deviceResults))
            device.insert(r.recordKey, r);
        const QVector<qint64> resultKeys = db.getAllKeys(QStringLiteral("MeterSequenceResult"));
        for (qint64 key : resultKeys) {
            if (!device.contains(key))
                return QStringLiteral("a result that the instrument does not hold");
            if (db.getMeterSequenceResult(key) != device.value(key))
                return QStringLiteral("result %1 is not whole").arg(key);
        }
        // A cut between the two merges may leave meters without results, but never the reverse.
        if (!resultKeys.isEmpty() && meters.isEmpty())
            return QStringLiteral("results merged without their meters");
        return checkResultRows(db, Work::Sync, resultKeys.size(), deviceResults.size());
    }

    QString checkDatabase(Work work)
    {
        // The user's file: its search file is attached and checked with it.
        if (work == Work::Search || work == Work::SearchStop)
            LocalSearch::useSearchFile(appData(QStringLiteral("kelm.db")));
        DatabaseHandle db(appData(QStringLiteral("kelm.db")));
        // Comes before the table checks, which make sense only on a sound file. The first read
        // also lets SQLite settle what the cut left in a journal.
        QString failure = integrityOf(db);
        if (!failure.isEmpty())
            return failure;
        switch (work) {
        case Work::Import: return checkImport(db);
        case Work::Result:
            return checkSavedInOrder(db, work, sourceResults,
                                     [](DatabaseHandle& d, qint64 key) { return d.getMeterSequenceResult(key); });
        case Work::Site:
            return checkSavedInOrder(db, work, sourceSites, [](DatabaseHandle& d, qint64 key) {
                return d.getMeterStationSequenceResult(key);
            });
        case Work::Sync: return checkSync(db);
        case Work::Search:
        case Work::SearchStop: return checkSearch(db);
        default: return QString();
        }
    }

    // The search tables of a whole making, row by row and kind by kind.
    static QStringList searchRows(DatabaseHandle& db)
    {
        QStringList all;
        for (const LocalSearch::Kind& k : LocalSearch::kinds()) {
            KeyValueArray rows;
            // Ranks by their places: their values depend on the saves.
            if (db.querySqlite3(QStringLiteral("SELECT *, \"rank\" < -2305843009213693952 AS \"unranked\", ROW_NUMBER() OVER (ORDER BY \"rank\") "
                                               "AS \"rankPlace\" FROM \"%1\" ORDER BY \"%2\"")
                                    .arg(k.table("row"), k.keyColumn),
                                &rows)
                    .errorCode
                != 0)
                return {QStringLiteral("cannot read ") + k.table("row")};
            // Taken by value, since the raw rank is removed before the comparison. Ranks -50, -20
            // and 7 in one making and -90, -3 and 1 in another both give the places 1, 2 and 3 and
            // so compare equal.
            for (KeyValues row : qAsConst(rows)) {
                row.remove(QStringLiteral("rank"));
                QStringList cells;
                for (auto it = row.constBegin(); it != row.constEnd(); ++it)
                    cells << it.key() + QLatin1Char('=') + it.value();
                // The kind's tag in front keeps equal rows of two kinds apart and shows in a
                // failure text where the difference lies.
                all << k.tag + QLatin1Char(':') + cells.join(QLatin1Char('|'));
            }
        }
        return all;
    }

    // Cut in the making: not taken as whole, and the next making (on a copy
    // of both files) goes on to the tables a making from the start gives.
    // Cut in a save after it: kelm.db and its search file are paired, or
    // (cut between the two files' commits, the search file's unsynced)
    // unpaired: then neither connection reads it, and the next making makes
    // it again. Either way the tables end as a making from the start.
    QString checkSearch(DatabaseHandle& db)
    {
        // The table kelm_search_make marks a making that is not finished. Together with
        // hasLocalSearch being true it would mean that searches read half-made tables.
        KeyValueArray making;
        db.querySqlite3(QStringLiteral("SELECT name FROM \"kelm_search\".sqlite_master WHERE name = 'kelm_search_make'"),
                        &making);
        const bool paired = db.hasLocalSearch();
        if (!making.isEmpty() && paired)
            return QStringLiteral("half-made search tables taken as whole");
        // The searches' own connection takes the file as kelm.db's does.
        SearchConnection reader(appData(QStringLiteral("kelm.db")));
        // Both connections have to give the same answer, yes or no; otherwise the searches could
        // read tables that kelm.db's own connection refuses, or miss good ones.
        if (reader.hasLocalSearch() != paired)
            return paired ? QStringLiteral("paired search tables refused by the searches' connection")
                          : QStringLiteral("search tables not kelm.db's read by the searches' connection");
        // The making is continued on a copy, so the files stay as the cut left them for checkStart
        // and for the second checkFiles.
        const QString copy = appData(QStringLiteral("search-copy.db"));
        const QString copySearch = LocalSearch::searchFileOf(copy);
        // An earlier check that returned early can have left its copies here, and QFile::copy
        // would refuse to replace them.
        QFile::remove(copy);
        QFile::remove(copySearch);
        // Reading both has rolled back what the cut left in their journals.
        const QString search = LocalSearch::searchFileOf(appData(QStringLiteral("kelm.db")));
        // The search file may be absent, when the cut came before it was created; that is no
        // failure, and the next making then starts from nothing.
        if (!QFile::copy(appData(QStringLiteral("kelm.db")), copy)
            || (QFileInfo::exists(search) && !QFile::copy(search, copySearch)))
            return QStringLiteral("cannot copy kelm.db and its search file");
        DatabaseHandle next(copy);
        ErrorCodeString made = next.createLocalSearch(3);
        if (made.errorCode != 0)
            return QStringLiteral("the next making failed: ") + made.toString();
        if (!next.hasLocalSearch())
            return QStringLiteral("the next making left them unfinished");
        const QStringList rows = searchRows(next);
        // The same rows made from the start.
        next.close();
        // Only the search file goes; the copy of kelm.db stays, so the second making works from
        // the same records. The handle is closed first so that it does not hold on to the deleted
        // file.
        QFile::remove(copySearch);
        made = next.createLocalSearch(3);
        if (made.errorCode != 0)
            return QStringLiteral("a making from the start failed: ") + made.toString();
        const QStringList fresh = searchRows(next);
        next.close();
        QFile::remove(copy);
        QFile::remove(copySearch);
        if (rows != fresh) {
            int i = 0;
            // Finds the first row that differs. When one list is merely shorter, i ends at its
            // length and value() supplies "no row" for it.
            while (i < rows.size() && i < fresh.size() && rows.at(i) == fresh.at(i))
                ++i;
            return QStringLiteral("the tables differ from a making from the start (%1 rows, %2 from the start): "
                                  "%3 made as %4")
                .arg(rows.size())
                .arg(fresh.size())
                .arg(fresh.value(i, QStringLiteral("no row")), rows.value(i, QStringLiteral("no row")));
        }
        return QString();
    }

    QString checkPreferences()
    {
        const QString path = appData(QStringLiteral("userPrefs.json"));
        QJsonParseError error;
        // The raw bytes are parsed before the program's own reader is asked, so a torn file is
        // reported whatever that reader makes of it. A missing file fails here too, as reset had
        // put one in place.
        const QJsonDocument document = QJsonDocument::fromJson(readFile(path), &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            return QStringLiteral("userPrefs.json does not parse: ") + error.errorString();
        const KelmPreferences read = KelmPreferencesFile::read(path);
        if (read != CutoffFixtures::preferences(false) && read != CutoffFixtures::preferences(true))
            return QStringLiteral("userPrefs.json holds neither the old nor the new set");
        return QString();
    }

    QString checkExport()
    {
        // A missing file is accepted, since the cut can come before the first export is in place.
        // A file that is there must be one of the two whole exports; half of one, or a mix of
        // both, fails.
        if (QFile::exists(exportFile())) {
            const QByteArray text = readFile(exportFile());
            if (text != exportA && text != exportB)
                return QStringLiteral("cutoff.csv is there with %1 bytes, not a whole export").arg(text.size());
        }
        // The settings are checked for valid JSON only, not for their values, and they may be
        // absent.
        if (QFile::exists(I_Pellory::settingsPath())) {
            QJsonParseError error;
            QJsonDocument::fromJson(readFile(I_Pellory::settingsPath()), &error);
            if (error.error != QJsonParseError::NoError)
                return QStringLiteral("Pellory.json does not parse: ") + error.errorString();
        }
        return QString();
    }

    QString checkFiles(Work work)
    {
        if (work == Work::Preferences) {
            const QString failure = checkPreferences();
            if (!failure.isEmpty())
                return failure;
        }
        if (work == Work::Export) {
            const QString failure = checkExport();
            if (!failure.isEmpty())
                return failure;
        }
        // Every work ends here, so the preferences and export works also check that kelm.db is
        // still sound.
        return checkDatabase(work);
    }

    // The program's own start on the files: database opening with its
    // init and upgrade, and the preferences load.
    QString checkStart()
    {
        auto core = std::make_unique<KelmCore>();
        FakeMainWindow window;
        wireCoreToMainWindow(core.get(), &window);
        KelmCoreTestAccess::initialize(*core);
        QString failure;
        if (!core->initializationError().isOk())
            failure = QStringLiteral("start: ") + core->initializationError().toString();
        else if (KelmCoreTestAccess::status(*core).promptKind != 0)
            failure = QStringLiteral("start shows: ") + KelmCoreTestAccess::status(*core).promptText;
        // The core is destroyed before the Archives folder is looked at, so whatever it does while
        // closing is included, and while the window it is wired to still exists. The status had to
        // be read before this.
        core.reset();
        if (failure.isEmpty() && !QDir(appData(QStringLiteral("Archives"))).entryList(QDir::Files).isEmpty())
            failure = QStringLiteral("start put kelm.db aside as unusable");
        return failure;
    }

    // Checks after a run; the text names what is wrong.
    QString checkAll(Work work)
    {
        // The files are checked before the start, because the start could mend or replace
        // something and so hide what the cut did.
        QString failure = checkFiles(work);
        if (failure.isEmpty())
            failure = checkStart();
        // The start must not have lost or spoilt anything either.
        if (failure.isEmpty())
            failure = checkFiles(work);
        return failure;
    }

    static QString describe(const ChildRun& run)
    {
        // Both texts go into one arg() call, so a percent sign in the child's output is not taken
        // for a place marker. Only the last 600 bytes of the error output are kept.
        return QStringLiteral(" [child: %1%2]")
            .arg(run.lines.join(QLatin1String(" | ")),
                 run.stderrText.isEmpty() ? QString() : QStringLiteral(" | stderr: ") + QString::fromUtf8(run.stderrText.right(600)));
    }

    // A whole run: the measure of the work, and the checks of its end.
    bool calibrate(Work work)
    {
        // Measured once per work; the other rows of the same work reuse the number.
        if (measure.contains(int(work)))
            return true;
        if (!reset(work))
            return false;
        // A file work is averaged over its rounds, 40 for the preferences and 2 for the export.
        // The database works ignore the number.
        const int rounds = work == Work::Preferences ? 40 : 2;
        ChildRun run = runChild(arguments(work, 0, false, work == Work::Export ? 1 : rounds), Kill());
        if (!run.done) {
            qWarning().noquote() << "whole run failed:" << describe(run);
            return false;
        }
        if (work == Work::Export) {
            // One round leaves the first export in the folder. A second child then runs two
            // rounds, the last of which leaves the other export; its elapsed time is the one
            // divided by `rounds` below.
            exportA = readFile(exportFile());
            run = runChild(arguments(work, 0, false, rounds), Kill());
            exportB = readFile(exportFile());
            // Both files must be whole and different. Two equal exports would mean that the rounds
            // do not alternate, and the check could not tell which outcome a cut left.
            if (!run.done || exportA.isEmpty() || exportB.isEmpty() || exportA == exportB) {
                qWarning().noquote() << "the exports are not two whole files:" << describe(run);
                return false;
            }
        }
        const QString failure = checkAll(work);
        if (!failure.isEmpty()) {
            qWarning().noquote() << "after a whole run:" << failure;
            return false;
        }
        // Statement works store the child's own count. For file works 8000 us over 40 rounds would
        // be stored as 200 us a round.
        measure.insert(int(work), countsStatements(work) ? run.value(QStringLiteral("statements"))
                                                         : run.value(QStringLiteral("elapsed")) / rounds);
        qInfo().noquote() << workName(work) << (countsStatements(work) ? "statements:" : "us a round:")
                          << measure.value(int(work));
        return measure.value(int(work)) > 0;
    }

private slots:
    void initTestCase()
    {
        registerKelmCoreMetaTypes();
        QVERIFY(fixtures.isValid());
        QVERIFY(CutoffFixtures::writeImportCsv(fixture(QStringLiteral("import.csv"))));
        QVERIFY(CutoffFixtures::makeEmptyKelm(fixture(QStringLiteral("kelm-empty.db"))));
        QVERIFY(CutoffFixtures::makeResultFiles(fixture(QStringLiteral("result-source.db")),
                                                fixture(QStringLiteral("result-kelm.db"))));
        QVERIFY(CutoffFixtures::makeSiteFiles(fixture(QStringLiteral("site-source.db")),
                                              fixture(QStringLiteral("site-kelm.db"))));
        QVERIFY(CutoffFixtures::makeDeviceDatabase(fixture(QStringLiteral("device.db"))));

        // Filled for the three works whose checks go through checkResultRows. The counts come from
        // the fixture files, so a change of the fixtures needs no new numbers here.
        const auto countRows = [this](Work work, const QString& name) {
            DatabaseHandle db(fixture(name), true);
            for (const QString& table : CutoffFixtures::resultTables())
                sourceRows[int(work)].insert(table, CutoffFixtures::rowCount(db, table));
        };
        countRows(Work::Result, QStringLiteral("result-source.db"));
        countRows(Work::Site, QStringLiteral("site-source.db"));
        countRows(Work::Sync, QStringLiteral("device.db"));
        {
            DatabaseHandle source(fixture(QStringLiteral("result-source.db")), true);
            sourceResults = CutoffFixtures::meterResults(source);
            DatabaseHandle sites(fixture(QStringLiteral("site-source.db")), true);
            sourceSites = CutoffFixtures::siteResults(sites);
            DatabaseHandle device(fixture(QStringLiteral("device.db")), true);
            deviceResults = CutoffFixtures::meterResults(device);
            for (qint64 key : device.getAllKeys(QStringLiteral("Meter")))
                deviceMeters.insert(key);
        }
        // Guards the expected data itself: with an empty or short list the later checks would pass
        // while comparing next to nothing. The size is compared before first() is called, because
        // QCOMPARE leaves the function when it fails.
        QCOMPARE(sourceResults.size(), CutoffFixtures::kResults);
        QCOMPARE(sourceResults.first().results.size(), CutoffFixtures::kResultTests);
        QCOMPARE(sourceSites.size(), CutoffFixtures::kSiteResults);
        QCOMPARE(sourceSites.first().ssResults.size(), 2);
        QCOMPARE(deviceResults.size(), CutoffFixtures::kSyncMeters);
        QCOMPARE(deviceMeters.size(), CutoffFixtures::kSyncMeters);
    }

    // One row per moment: the database works are cut before statement n of
    // the work (n spread over all of it), every other time waiting there and
    // otherwise killed while it runs on; the file works, repeated, are cut
    // at delays spread over two rounds. The stopped making is interrupted
    // at each of the first statements of its pieces once meter results are
    // made, where each piece first reads how far each kind is made.
    void cutOff_data()
    {
        QTest::addColumn<Work>("work");
        QTest::addColumn<int>("moment");
        for (Work work : {Work::Import, Work::Sync, Work::Result, Work::Site, Work::Preferences, Work::Export,
                          Work::Search, Work::SearchStop}) {
            // Row names count from 01 while `moment` counts from 0, so "import 01" is moment 0.
            for (int m = 0; m < kMoments; ++m)
                QTest::addRow("%s %02d", workName(work), m + 1) << work << m;
        }
    }

    void cutOff()
    {
        QFETCH(Work, work);
        QFETCH(int, moment);
        // Has to come first: the cut points below are computed from the measure, and checkExport
        // needs the two exports.
        QVERIFY2(calibrate(work), "the work does not run whole");

        Kill kill;
        qint64 stopAt = 0;
        bool pause = false;
        ChildRun run;
        // Pieces that end by the clock (the search's making) make a whole
        // run's statements vary with the machine's load: a run that ended
        // whole before its cut is taken as the measure and cut again.
        for (int tries = 0; tries < 3; ++tries) {
            QVERIFY(reset(work));
            if (work == Work::SearchStop) {
                // `kill` stays at Never here. The child interrupts statement 1 to 20 itself and
                // then ends in the normal way.
                stopAt = 1 + moment;
            } else if (countsStatements(work)) {
                kill.kind = Kill::AtStatement;
                // Aims at the middle of each twentieth of the run. With 1000 statements, moment 0
                // gives 1 + 1000 / 40 = 26 and moment 19 gives 1 + 39000 / 40 = 976. The result
                // never exceeds the measured count.
                stopAt = 1 + (2 * moment + 1) * measure.value(int(work)) / (2 * kMoments);
                pause = moment % 2 == 0;
            } else {
                kill.kind = Kill::AfterDelay;
                // The same spread over twice the round time, because the rounds alternate and both
                // outcomes should be cut. With rounds of 1000 us the delays run from 50 us to 1950
                // us.
                kill.delayUs = (2 * moment + 1) * 2 * measure.value(int(work)) / (2 * kMoments);
            }
            // Zero rounds repeat a file work until it is killed, so it cannot end before its delay
            // is over.
            run = runChild(arguments(work, stopAt, pause, 0), kill);
            QVERIFY2(run.error.isEmpty(), qPrintable(run.error + describe(run)));
            const qint64 ran = run.value(QStringLiteral("statements"));
            // Leaves the loop unless a statement work ended whole in fewer statements than the cut
            // asked for. If moment 19 aimed at 976 and the run ended after 900, the measure
            // becomes 900 and the next try aims at 878. Later rows use the new measure too.
            if (run.killed || run.value(QStringLiteral("interrupted")) > 0 || !run.done || !countsStatements(work)
                || ran <= 0 || ran >= stopAt)
                break;
            qInfo().noquote() << workName(work) << "ran whole in" << ran << "statements, before its cut at" << stopAt;
            measure.insert(int(work), ran);
        }
        // A row counts only if the cut took place: the child was killed, or it reported an
        // interrupt at exactly the statement asked for. Without this a run that ended whole would
        // pass as a cut one.
        QVERIFY2(run.killed || run.value(QStringLiteral("interrupted")) == stopAt,
                 qPrintable(QStringLiteral("the work ended before its cut%1").arg(stopAt ? QStringLiteral(" at %1").arg(stopAt) : QString())
                            + describe(run)));

        const QString failure = checkAll(work);
        QVERIFY2(failure.isEmpty(), qPrintable(QStringLiteral("cut %1 %2: %3")
                                                   .arg(work == Work::SearchStop
                                                            ? QStringLiteral("by an interrupt of statement %1").arg(stopAt)
                                                        : stopAt ? QStringLiteral("before statement %1").arg(stopAt)
                                                                 : QStringLiteral("after %1 us").arg(kill.delayUs),
                                                        pause ? QStringLiteral("(waiting)") : QString(), failure)));
    }
};

int main(int argc, char** argv)
{
    // Its connections, and the child's, get the search, as the program's do.
    LocalSearch::registerSearch();
    // The flag must be the first argument, as runChild puts it. The child leaves here, before
    // QtTest could try to read its arguments.
    if (argc > 1 && qstrcmp(argv[1], CutoffChild::kFlag) == 0) {
        QCoreApplication app(argc, argv);
        // Both roles set the same name: Qt builds per-user paths from it, and parent and child
        // must not end up with different ones.
        app.setApplicationName(QStringLiteral("Kelmworks"));
        // Drops the program name and the flag, so the list begins with the name of the work.
        return CutoffChild::run(app.arguments().mid(2));
    }
    // Must run before anything asks for a per-user path, because reset deletes that folder with
    // all its content.
    TestUserFolders::isolate("TestCutoff");
    QCoreApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Kelmworks"));
    TestCutoff tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_cutoff.moc"
