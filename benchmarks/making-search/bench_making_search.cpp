// Prints what searches typed during the search file's making cost, on a
// copy of a kelm.db without a search file (as bench_browser --keep leaves
// one, or a restored backup): the making alone, from its builder's start to
// 100 %; then, on a fresh copy, the same making with the items page's
// meters table open (its first search at the start) and a serial typed at
// 8 keys a second when the making reaches 30 %, another at 60 %. For the
// second it prints the making's time beside the first, the longest wait
// from a keystroke to its search's first statement (the older search
// ended by then), and when the last serial's rows were shown, counted from
// the making's end (negative: before it). Last, for the whole list and for
// each serial, how long after it was asked (the page's opening, the
// serial's last key) its rows were first shown, beside whether the making
// still ran then (or that the next serial was typed before them), and the
// slowest of the serials. Each making's pieces
// are counted, and for the second those the builder paused after for the
// searches that ran, with the pauses' time. A serial whose percent
// the making passed while another was typed (a small file's making is
// shorter than the typing) is typed after it.
//
// bench_making_search KELM.DB [--serials A,B] [--at P,Q] [--typed-only | --alone-only]

#include "MetersTable.h"
#include "database/sqlite/BackgroundBuilder.h"
#include "database/search/LocalSearch.h"
#include "database/sqlite/SqliteConnection.h"
#include "database/sqlite/SqliteTunables.h"
#include "ui/database/browser/ItemKind.h"
#include "ui/database/u_DatabaseTable.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <QThread>
#include <QTableWidgetItem>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

constexpr int kKeyMs = 125;
// How long the last serial's rows are waited for after the making.
constexpr qint64 kRowsWaitMs = 600000;

QElapsedTimer& benchClock()
{
    static QElapsedTimer c;
    return c;
}

// Times (on benchClock()) at which the search thread began a statement.
struct SearchStatements
{
    QMutex mutex;
    QVector<qint64> at;

    // The first at or after `from`; -1 for none.
    qint64 firstFrom(qint64 from)
    {
        QMutexLocker lock(&mutex);
        for (qint64 t : qAsConst(at)) {
            if (t >= from)
                return t;
        }
        return -1;
    }
};

SearchStatements& searchStatements()
{
    static SearchStatements s;
    return s;
}

void turn(int ms)
{
    QEventLoop wait;
    QTimer::singleShot(ms, &wait, &QEventLoop::quit);
    wait.exec();
}

bool copyFresh(const QString& from, const QString& to)
{
    QFile::remove(to);
    QFile::remove(LocalSearch::searchFileOf(to));
    return QFile::copy(from, to);
}

struct Made
{
    double seconds = -1;
    qint64 longestKeyMs = -1;
    int keys = 0;
    double rowsAfterS = 0;
    int rows = -1;
    // Each search asked to the end (the whole list, then each serial):
    // when it was asked and its rows first shown (-1: never), and the
    // making's end, all on benchClock().
    QVector<QPair<QString, QPair<qint64, qint64>>> asked;
    // Per search asked, when the next serial's first key came before its
    // rows were shown (-1: none came first).
    QVector<qint64> superseded;
    qint64 madeAt = -1;
    // The builder's pieces, those it paused after for searches, and the
    // pauses' time.
    qint64 pieces = 0;
    qint64 paused = 0;
    qint64 pausedMs = 0;
};

// Runs the making on `path` until 100 %; `atPercent` is called on the GUI
// thread as it passes each percent.
Made make(const QString& path, const std::function<void(int percent)>& atPercent)
{
    Made out;
    const qint64 piecesBefore = BackgroundBuilder::stepsMade();
    const qint64 pausedBefore = BackgroundBuilder::searchPauses();
    const qint64 pausedMsBefore = BackgroundBuilder::searchPausedMs();
    LocalSearch::useSearchFile(path);
    BackgroundBuilder builder(path, LocalSearch::build());
    QElapsedTimer took;
    took.start();
    // The end is taken as the builder reaches 100 %, also while a serial is
    // typed (atPercent() turns the event loop meanwhile).
    qint64 madeNs = -1;
    const auto takeEnd = [&] {
        if (madeNs >= 0 || builder.percent() != 100)
            return;
        madeNs = took.nsecsElapsed();
        out.madeAt = benchClock().elapsed();
        out.pieces = BackgroundBuilder::stepsMade() - piecesBefore;
        out.paused = BackgroundBuilder::searchPauses() - pausedBefore;
        out.pausedMs = BackgroundBuilder::searchPausedMs() - pausedMsBefore;
    };
    QTimer end;
    QObject::connect(&end, &QTimer::timeout, takeEnd);
    end.start(5);
    builder.start();
    int last = -1;
    while (builder.percent() != 100) {
        turn(20);
        const int now = builder.percent();
        if (now > last) {
            if (now / 10 > last / 10)
                std::printf("  %d %% after %.1f s\n", now, took.nsecsElapsed() / 1e9);
            last = now;
            if (atPercent)
                atPercent(now);
        }
        if (took.elapsed() > 4 * 3600 * 1000) {
            std::printf("the making took over 4 hours\n");
            return out;
        }
    }
    takeEnd();
    out.seconds = madeNs / 1e9;
    return out;
}

Made typed(const QString& path, const QStringList& serials, const QList<int>& at)
{
    u_DatabaseTable table(QRect(0, 0, 1200, 700), path, nullptr);
    configureMetersTable(table, 20);
    table.show();
    // The rows shown last, with their pattern and time.
    QString shownPattern;
    qint64 shownAt = -1;
    int shownRows = -1;
    Made out;
    QObject::connect(&table, &u_DatabaseTable::dbSearchFinished, [&] {
        // A page shown before its count counts as shown.
        for (auto& a : out.asked) {
            if (a.first == table.currentQuery().searchString && a.second.second < 0)
                a.second.second = benchClock().elapsed();
        }
        if (table.isSearching())
            return;
        shownPattern = table.currentQuery().searchString;
        shownAt = benchClock().elapsed();
        shownRows = table.getNumRecords();
        for (auto& a : out.asked) {
            if (a.first == shownPattern && a.second.second < 0)
                a.second.second = shownAt;
        }
    });
    // A first page shown before its count signals nothing: the table's
    // rows are looked at instead (those of the pattern asked: every row
    // shown has the typed text).
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        const QString pattern = table.currentQuery().searchString;
        const QString typed = QString(pattern).remove(QLatin1Char('%'));
        for (auto& a : out.asked) {
            if (a.first != pattern || a.second.second >= 0 || table.rowCount() == 0)
                continue;
            bool ofIt = true;
            for (int r = 0; ofIt && r < table.rowCount(); ++r) {
                bool has = false;
                for (int c = 0; !has && c < table.columnCount(); ++c)
                    has = table.item(r, c) && table.item(r, c)->text().contains(typed);
                ofIt = has;
            }
            if (ofIt)
                a.second.second = benchClock().elapsed();
        }
    });
    look.start(10);
    QVector<qint64> keys;
    int next = 0;
    bool typing = false;
    // The page opened with the whole list, as the making starts.
    out.asked.append(qMakePair(table.currentQuery().searchString, qMakePair(benchClock().elapsed(), qint64(-1))));
    table.setUpdatesPaused(false);
    const auto typeNext = [&](const QString& when) {
        typing = true;
        const QString serial = serials.at(next++);
        std::printf("typing %s %s\n", qPrintable(serial), qPrintable(when));
        while (out.superseded.size() < out.asked.size())
            out.superseded.append(-1);
        for (int i = 1; i < out.asked.size(); ++i) {
            if (out.asked.at(i).second.second < 0 && out.superseded.at(i) < 0)
                out.superseded[i] = benchClock().elapsed();
        }
        for (int i = 1; i <= serial.size(); ++i) {
            keys.append(benchClock().elapsed());
            table.setSearchString(ItemKind::searchPattern(serial.left(i), false));
            if (i == serial.size())
                out.asked.append(qMakePair(table.currentQuery().searchString,
                                           qMakePair(benchClock().elapsed(), qint64(-1))));
            turn(kKeyMs);
        }
        typing = false;
    };
    const Made made = make(path, [&](int percent) {
        if (typing || next >= serials.size() || next >= at.size() || percent < at.at(next))
            return;
        typeNext(QStringLiteral("at %1 %").arg(percent));
    });
    out.seconds = made.seconds;
    out.pieces = made.pieces;
    out.paused = made.paused;
    out.pausedMs = made.pausedMs;
    const qint64 madeAt = made.madeAt;
    out.madeAt = madeAt;
    // A making shorter than the typing (a small file) ends before the
    // later serials' percents: they are typed after it.
    while (next < serials.size() && next < at.size())
        typeNext(QStringLiteral("after the making"));
    const QString wanted = ItemKind::searchPattern(serials.value(serials.size() - 1), false);
    while ((table.isSearching() || shownPattern != wanted) && benchClock().elapsed() - madeAt < kRowsWaitMs)
        turn(5);
    out.rows = shownPattern == wanted ? shownRows : -1;
    out.rowsAfterS = (shownAt - madeAt) / 1e3;
    for (qint64 key : qAsConst(keys)) {
        const qint64 began = searchStatements().firstFrom(key);
        ++out.keys;
        out.longestKeyMs = qMax(out.longestKeyMs, began < 0 ? benchClock().elapsed() - key : began - key);
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    QApplication app(argc, argv);
    // Its connections get the search, as the program's do.
    LocalSearch::registerSearch();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QString source;
    QStringList serials{QStringLiteral("M-042150"), QStringLiteral("M-042151")};
    QList<int> at{30, 60};
    bool alone = true;
    bool withTyping = true;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--serials") && i + 1 < argc) {
            serials = QString::fromLocal8Bit(argv[++i]).split(QLatin1Char(','));
        } else if (arg == QLatin1String("--at") && i + 1 < argc) {
            at.clear();
            for (const QString& p : QString::fromLocal8Bit(argv[++i]).split(QLatin1Char(',')))
                at << p.toInt();
        } else if (arg == QLatin1String("--typed-only")) {
            alone = false;
        } else if (arg == QLatin1String("--alone-only")) {
            withTyping = false;
        } else {
            source = arg;
        }
    }
    if (source.isEmpty() || !QFile::exists(source)) {
        std::fprintf(stderr, "usage: bench_making_search KELM.DB [--serials A,B] [--at P,Q] "
                             "[--typed-only | --alone-only]\n");
        return 2;
    }
    benchClock().start();
    SqliteTunables::setStatementHook([](SqliteConnection&, const QString&) {
        if (QThread::currentThread()->objectName() != QLatin1String("search"))
            return;
        SearchStatements& s = searchStatements();
        QMutexLocker lock(&s.mutex);
        s.at.append(benchClock().elapsed());

    });
    Made first;
    if (alone) {
        const QString path = QDir(dir.filePath(QStringLiteral("alone"))).filePath(QStringLiteral("kelm.db"));
        QDir().mkpath(QFileInfo(path).path());
        if (!copyFresh(source, path))
            return 1;
        first = make(path, nullptr);
        std::printf("making alone: %.1f s, %lld pieces\n", first.seconds, static_cast<long long>(first.pieces));
        QFile::remove(path);
        QFile::remove(LocalSearch::searchFileOf(path));
    }
    if (withTyping) {
        const QString path = QDir(dir.filePath(QStringLiteral("typed"))).filePath(QStringLiteral("kelm.db"));
        QDir().mkpath(QFileInfo(path).path());
        if (!copyFresh(source, path))
            return 1;
        const Made second = typed(path, serials, at);
        std::printf("making with %s typed at %s %%: %.1f s", qPrintable(serials.join(QStringLiteral(", "))),
                    qPrintable(QStringLiteral("%1, %2").arg(at.value(0)).arg(at.value(1))), second.seconds);
        if (first.seconds > 0)
            std::printf(" (%.2f x alone)", second.seconds / first.seconds);
        std::printf("; %lld graces for searches\n", static_cast<long long>(BackgroundBuilder::searchWaits()));
        std::printf("%lld pieces, %lld of them followed by a pause for searches (%.1f s)\n",
                    static_cast<long long>(second.pieces), static_cast<long long>(second.paused),
                    second.pausedMs / 1e3);
        std::printf("longest wait from a keystroke to its search's start (the older search ended): %lld ms over %d "
                    "keystrokes\n",
                    static_cast<long long>(second.longestKeyMs), second.keys);
        if (second.rows < 0)
            std::printf("the last serial's rows were not shown within %lld s after the making\n",
                        static_cast<long long>(kRowsWaitMs / 1000));
        else
            std::printf("the last serial's rows (%d found) shown %.1f s after the making's end\n", second.rows,
                        second.rowsAfterS);
        QVector<qint64> superseded = second.superseded;
        while (superseded.size() < second.asked.size())
            superseded.append(-1);
        for (int i = 0; i < second.asked.size(); ++i) {
            const auto& a = second.asked.at(i);
            const QString what = a.first.isEmpty() ? QStringLiteral("the whole list") : a.first;
            if (a.second.second < 0 && superseded.at(i) >= 0)
                std::printf("%s: the next serial typed %.1f s after asking, before its rows were shown\n",
                            qPrintable(what), (superseded.at(i) - a.second.first) / 1e3);
            else if (a.second.second < 0)
                std::printf("%s: no rows shown\n", qPrintable(what));
            else
                std::printf("%s: first rows shown %.1f s after asking (%s)\n", qPrintable(what),
                            (a.second.second - a.second.first) / 1e3,
                            a.second.second < second.madeAt ? "during the making" : "after the making");
        }
        // Every serial typed (the whole list, asked as the page opens, is
        // not one); one whose rows the next serial's keys came before is
        // counted apart.
        double slowest = 0;
        bool allShown = true;
        int cutShort = 0;
        for (int i = 1; i < second.asked.size(); ++i) {
            const auto& a = second.asked.at(i).second;
            if (a.second < 0 && superseded.at(i) >= 0) {
                ++cutShort;
                continue;
            }
            allShown = allShown && a.second >= 0;
            slowest = qMax(slowest, (a.second - a.first) / 1e3);
        }
        const QString apart =
            cutShort > 0 ? QStringLiteral(" (%1 more had the next serial typed before its rows)").arg(cutShort) : QString();
        if (second.asked.size() - 1 > cutShort) {
            if (allShown)
                std::printf("slowest typed serial: its rows shown %.1f s after its last key%s\n", slowest,
                            qPrintable(apart));
            else
                std::printf("slowest typed serial: its rows not shown%s\n", qPrintable(apart));
        } else if (cutShort > 0) {
            std::printf("slowest typed serial: none shown its rows before the next was typed\n");
        }
    }
    SqliteTunables::setStatementHook(nullptr);
    return 0;
}
