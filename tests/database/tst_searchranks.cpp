#include "support/ScopedSearchCosts.h"
#include "support/SearchFilePair.h"
#include "support/TestMain.h"

#include "database/sqlite/BackgroundBuilder.h"
#include "database/DatabaseHandle.h"
#include "database/search/LocalSearch.h"
#include "database/search/SearchMerging.h"
#include "database/search/SearchRanks.h"
#include "database/search/SearchTidying.h"
#include "records/Meter.h"

#include <sqlite3.h>

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

Meter meter(const QString& serial)
{
    Meter m;
    m.meterSerial = serial;
    m.meterForm = 2;
    m.meterManufacturer = QStringLiteral("Maker");
    m.meterModel = QStringLiteral("Model X");
    m.recordKey = DatabaseHandle::generateRecordKey();
    m.insertedBy = QStringLiteral("tech");
    m.insertedDateTime = QDateTime(QDate(2021, 3, 1), QTime(8, 0), Qt::UTC);
    return m;
}

QString spot(int i)
{
    return QStringLiteral("M-0000500-%1").arg(i, 6, 10, QLatin1Char('0'));
}

} // namespace

// Rows saved again and again into one place of the meter listing's first
// order (serial descending): their ranks follow the order, the trigram
// index follows the ranks, and making room moves a bounded number of rows.
class TestSearchRanks : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<DatabaseHandle> db;
    QString path;
    int file = 0;

    qint64 value(const QString& sql)
    {
        KeyValueArray rows;
        if (db->querySqlite3(SqlStatement(sql), &rows).errorCode != 0 || rows.size() != 1)
            return -1;
        return rows.first().value(QStringLiteral("n")).toLongLong();
    }

    // Rows out of the first order or without a rank.
    qint64 outOfOrder()
    {
        return value(QStringLiteral(
            "SELECT COUNT(*) AS \"n\" FROM (SELECT \"rank\", LAG(\"rank\") OVER (ORDER BY \"Meter Serial\" DESC, "
            "\"recordKey\" ASC) AS \"before\" FROM \"kelm_mi_row\") WHERE \"rank\" < -2305843009213693952 OR \"rank\" <= \"before\""));
    }

    // The index's rowids that `text` finds, each a rank of a row holding it.
    qint64 foundInIndex(const QString& text)
    {
        return value(QStringLiteral("SELECT COUNT(*) AS \"n\" FROM \"kelm_mi_fts\" f JOIN \"kelm_mi_row\" r ON r.\"rank\" = "
                                    "f.\"rowid\" AND instr(r.\"Meter Serial\", '%1') > 0 WHERE \"kelm_mi_fts\" MATCH "
                                    "'c0 : \"' || kelm_fold('%1') || '\"'")
                         .arg(text));
    }

    qint64 foundInIndexAtAll(const QString& text)
    {
        return value(QStringLiteral("SELECT COUNT(*) AS \"n\" FROM \"kelm_mi_fts\" WHERE \"kelm_mi_fts\" MATCH "
                                    "'c0 : \"' || kelm_fold('%1') || '\"'")
                         .arg(text));
    }

    // A new file of 1000 meters, its search tables made.
    void makeFile()
    {
        db.reset();
        QVERIFY(dir.isValid());
        path = dir.filePath(QStringLiteral("kelm%1.db").arg(++file));
        db = std::make_unique<DatabaseHandle>(path);
        QCOMPARE(db->initDatabase().errorCode, 0);
        QVector<Meter> stored;
        for (int i = 0; i < 1000; ++i)
            stored << meter(QStringLiteral("M-%1").arg(i, 7, 10, QLatin1Char('0')));
        QCOMPARE(db->saveMeters(stored).errorCode, 0);
        QCOMPARE(db->createLocalSearch().errorCode, 0);
        QVERIFY(db->hasLocalSearch());
        QCOMPARE(outOfOrder(), 0);
    }

    // Such a file, made once (madeFile) and closed: each test works on a
    // copy of it with its search file, the pair as the making left it.
    QString madeFile;

    void copyMadeFile()
    {
        db.reset();
        QVERIFY(!madeFile.isEmpty());
        path = dir.filePath(QStringLiteral("kelm%1.db").arg(++file));
        QVERIFY(SearchFilePair::copy(madeFile, path));
        db = std::make_unique<DatabaseHandle>(path);
        QVERIFY(db->hasLocalSearch());
        QCOMPARE(outOfOrder(), 0);
    }

private slots:
    void initTestCase()
    {
        makeFile();
        db.reset();
        madeFile = path;
    }

    void init() { copyMadeFile(); }

    void cleanup()
    {
        db.reset();
    }

    // A file whose ranks went out of their order (damage, another program):
    // a save into it stops at the first sign, stores its rows, and the
    // kind is made again from kelm.db; till then the searches run the
    // template.
    void ranksOutOfOrder_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<int>("saved");
        // "M-0000500-..." rows land between "M-0000501" and "M-0000500".
        const QString rankOf = QStringLiteral("(SELECT \"rank\" FROM \"kelm_mi_row\" WHERE \"Meter Serial\" = '%1')");
        QTest::newRow("neighbours in the wrong order")
            << QStringLiteral("UPDATE \"kelm_mi_row\" SET \"rank\" = %1 + 7 WHERE \"Meter Serial\" = 'M-0000501'")
                   .arg(rankOf.arg(QStringLiteral("M-0000500")))
            << 1;
        // A widening finds another row ranked inside the gap.
        QTest::newRow("a row ranked inside a full gap")
            << QStringLiteral("UPDATE \"kelm_mi_row\" SET \"rank\" = %1 - 2 WHERE \"Meter Serial\" = 'M-0000501'; "
                              "UPDATE \"kelm_mi_row\" SET \"rank\" = %1 - 1 WHERE \"Meter Serial\" = 'M-0000100'")
                   .arg(rankOf.arg(QStringLiteral("M-0000500")))
            << 2;
        // A row's value changed in place, its rank left: its neighbours'
        // ranks are out of their order.
        QTest::newRow("a row's serial changed in place")
            << QStringLiteral("UPDATE \"kelm_mi_row\" SET \"Meter Serial\" = 'M-0000500-5' WHERE \"Meter Serial\" = "
                              "'M-0000010'")
            << 3;
    }
    void ranksOutOfOrder()
    {
        QFETCH(QString, damage);
        QFETCH(int, saved);
        for (const QString& sql : damage.split(QStringLiteral("; ")))
            QCOMPARE(db->querySqlite3(SqlStatement(sql), nullptr).errorCode, 0);
        QVERIFY(outOfOrder() > 0);
        QVector<Meter> batch;
        for (int i = 0; i < saved; ++i)
            batch << meter(spot(i));
        QCOMPARE(db->saveMeters(batch).errorCode, 0);
        for (const Meter& m : qAsConst(batch))
            QCOMPARE(db->getMeter(m.meterSerial).recordKey, m.recordKey);
        QVERIFY(!db->hasLocalSearch());
        QCOMPARE(db->createLocalSearch().errorCode, 0);
        QVERIFY(db->hasLocalSearch());
        QCOMPARE(outOfOrder(), 0);
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) AS \"n\" FROM \"kelm_mi_row\"")), 1000 + saved);
        QCOMPARE(foundInIndex(QStringLiteral("M-0000500-")), saved);
        QCOMPARE(foundInIndexAtAll(QStringLiteral("M-0000500-")), saved);
        QCOMPARE(foundInIndexAtAll(QStringLiteral("M-00000")), 100);
    }

    // The pages a made file keys in the first order (its rows by rank, its
    // items by serial) keep room for a few rows each, once the builder has
    // settled it: a meter saved between two stored ones at places all over
    // the file writes into the pages where its neighbours are and splits
    // none (each split would add a leaf), so what it costs does not depend
    // on how many pages a making filled.
    void aSaveAmongTheStoredSplitsNoPage()
    {
        {
            BackgroundBuilder builder(path, LocalSearch::build());
            builder.start();
            QTRY_COMPARE_WITH_TIMEOUT(builder.percent(), 100, 30000);
            QTRY_COMPARE_WITH_TIMEOUT(
                value(QStringLiteral("SELECT COUNT(*) AS \"n\" FROM \"kelm_search_state\" WHERE \"name\" GLOB 'settling *'")), 0,
                30000);
            QTRY_VERIFY_WITH_TIMEOUT(!BackgroundBuilder::tidyingAny(), 30000);
        }
        const auto leaves = [this](const char* tree) {
            return value(QStringLiteral("SELECT COUNT(*) AS \"n\" FROM dbstat('kelm_search') WHERE \"name\" = '%1' "
                                        "AND \"pagetype\" = 'leaf'")
                             .arg(QLatin1String(tree)));
        };
        const char* trees[] = {"kelm_mi_row", "sqlite_autoindex_kelm_mi_item_1"};
        qint64 before[2];
        for (int t = 0; t < 2; ++t) {
            before[t] = leaves(trees[t]);
            QVERIFY(before[t] > 4);
        }
        for (int i = 0; i < 5; ++i) {
            const QString serial = QStringLiteral("M-%1-A").arg(100 + 200 * i, 7, 10, QLatin1Char('0'));
            QCOMPARE(db->saveMeter(meter(serial)).errorCode, 0);
            QCOMPARE(foundInIndex(serial), 1);
        }
        for (int t = 0; t < 2; ++t) {
            const qint64 now = leaves(trees[t]);
            QVERIFY2(now == before[t],
                     qPrintable(QStringLiteral("%1: %2 leaves, %3 before").arg(QLatin1String(trees[t])).arg(now).arg(before[t])));
        }
        QVERIFY(db->hasLocalSearch());
        QCOMPARE(outOfOrder(), 0);
    }

    // The statistics follow the table: made again by the save that takes
    // it past twice the rows they saw (and 1000 more), and kept as the
    // file's own (the searches still read it).
    void statisticsFollowTheTable()
    {
        const QString seen = QStringLiteral("SELECT MAX(CAST(\"stat\" AS INTEGER)) AS \"n\" FROM \"kelm_search\".sqlite_stat1 "
                                            "WHERE \"tbl\" = 'kelm_mi_row'");
        const qint64 made = value(seen);
        QVERIFY(made > 0 && made <= 1000);
        int saved = 0;
        const auto save = [&](int count) {
            QVector<Meter> batch;
            for (int i = 0; i < count; ++i)
                batch << meter(spot(saved++));
            return db->saveMeters(batch).errorCode == 0;
        };
        // 1000 meters stored; one less than the mark, then the mark.
        const int mark = 2 * int(made) + 1000;
        QVERIFY(save(1000));
        QCOMPARE(value(seen), made);
        QVERIFY(save(mark - 1 - 1000 - saved));
        QCOMPARE(value(seen), made);
        QVERIFY(save(1));
        QVERIFY(value(seen) >= 2 * made + 1000);
        QVERIFY(db->hasLocalSearch());
        QCOMPARE(outOfOrder(), 0);
        QCOMPARE(foundInIndexAtAll(QStringLiteral("M-0000500-")), saved);
    }

    // A kind whose ranks would pass the bound at the widest spacing is made
    // with them closer, and the rows saved before its first and after its
    // last as far apart: the listing's rows, reckoned from its ranks, are
    // the made and added ones. A kind made before spacings were kept reads
    // the widest. Saves between rows find room in the narrower gaps.
    void spacingFollowsTheKindsRows_data()
    {
        QTest::addColumn<qint64>("bound");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<qint64>("spacing");
        QTest::newRow("within the bound") << SearchRanks::kNarrowBound << true << SearchRanks::kRankGap;
        QTest::newRow("made before spacings were kept") << SearchRanks::kNarrowBound << false << SearchRanks::kRankGap;
        QTest::newRow("past the bound: closer") << qint64(1001 * 4095) << true << qint64(4095);
        QTest::newRow("far past it: the least") << qint64(1001 * 100) << true << SearchRanks::kLeastGap;
    }
    void spacingFollowsTheKindsRows()
    {
        QFETCH(qint64, bound);
        QFETCH(bool, kept);
        QFETCH(qint64, spacing);
        const ScopedSearchCosts costs([&](SearchCosts::Table& t) { t.narrowBound = bound; });
        makeFile();
        if (QTest::currentTestFailed())
            return;
        if (!kept)
            QCOMPARE(db->querySqlite3(SqlStatement(QStringLiteral("DELETE FROM \"kelm_search_state\" WHERE \"name\" = 'spacing mi'")),
                                      nullptr)
                         .errorCode,
                     0);
        const SearchCatalogue::Kind* kind = nullptr;
        for (const SearchCatalogue::Kind& k : SearchCatalogue::kinds())
            kind = k.tag == QLatin1String("mi") ? &k : kind;
        QVERIFY(kind);
        const QString listed = QStringLiteral("SELECT %1 AS \"n\"").arg(SearchRanks::listedRows(*kind));
        QCOMPARE(value(QStringLiteral("SELECT %1 AS \"n\"").arg(SearchRanks::spacing(*kind))), spacing);
        QCOMPARE(value(QStringLiteral("SELECT MIN(\"rank\") AS \"n\" FROM \"kelm_mi_row\"")), spacing);
        QCOMPARE(value(QStringLiteral("SELECT MAX(\"rank\") AS \"n\" FROM \"kelm_mi_row\"")), 1000 * spacing);
        QCOMPARE(value(listed), 1000);
        // Before the first row (serials descending), after the last, and
        // into one place between.
        QVector<Meter> batch;
        for (int i = 0; i < 300; ++i)
            batch << meter(QStringLiteral("N-%1").arg(i, 4, 10, QLatin1Char('0')))
                  << meter(QStringLiteral("L-%1").arg(i, 4, 10, QLatin1Char('0'))) << meter(spot(i));
        QCOMPARE(db->saveMeters(batch).errorCode, 0);
        for (int i = 300; i < 340; ++i)
            QCOMPARE(db->saveMeter(meter(spot(i))).errorCode, 0);
        QCOMPARE(outOfOrder(), 0);
        QCOMPARE(value(listed), 1600);
        QVERIFY(value(QStringLiteral("SELECT MAX(\"rank\") AS \"n\" FROM \"kelm_mi_row\"")) <= 1300 * spacing);
        QCOMPARE(foundInIndex(QStringLiteral("M-0000500-")), 340);
        QCOMPARE(foundInIndexAtAll(QStringLiteral("M-0000500-")), 340);
        QCOMPARE(foundInIndex(QStringLiteral("N-0")), 300);
        QCOMPARE(foundInIndex(QStringLiteral("L-0")), 300);
        QVERIFY(db->hasLocalSearch());
    }

    // Imports whose serials all land in one place, each batch beside the
    // one before (ascending serials land before it, descending after it) or
    // between its rows.
    void batchesIntoOneSpot_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("each batch before the last") << 0;
        QTest::newRow("each batch after the last") << 1;
        QTest::newRow("each batch between the rows of the others") << 2;
    }
    void batchesIntoOneSpot()
    {
        QFETCH(int, way);
        constexpr int kBatches = 8;
        constexpr int kBatch = 400;
        const qint64 start = LocalSearch::reranked();
        for (int b = 0; b < kBatches; ++b) {
            QVector<Meter> batch;
            for (int i = 0; i < kBatch; ++i) {
                const int n = way == 0 ? b * kBatch + i : way == 1 ? (kBatches - b) * kBatch - i : i * kBatches + b;
                batch << meter(spot(n));
            }
            const qint64 reranked = LocalSearch::reranked();
            QCOMPARE(db->saveMeters(batch).errorCode, 0);
            // Room moves the rows at the spot and its two neighbours at most.
            QVERIFY2(LocalSearch::reranked() - reranked <= b * kBatch + 2, qPrintable(QString::number(b)));
            QCOMPARE(outOfOrder(), 0);
            QCOMPARE(foundInIndex(QStringLiteral("M-0000500-")), (b + 1) * kBatch);
            QCOMPARE(foundInIndexAtAll(QStringLiteral("M-0000500-")), (b + 1) * kBatch);
        }
        // Over all the batches, less than once a row.
        QVERIFY(LocalSearch::reranked() - start <= kBatches * kBatch);
        QCOMPARE(foundInIndex(QStringLiteral("M-00005")), (kBatches * kBatch) + 100);
        QCOMPARE(foundInIndexAtAll(QStringLiteral("M-00005")), (kBatches * kBatch) + 100);
    }

    // Single saves that each land between the two saved last (the serials'
    // tails halve the span between them, as binary fractions): the gap
    // there runs out and is widened, again and again, moving only rows near
    // it.
    void savesIntoANarrowingGap()
    {
        const auto serial = [](qint64 fraction) {
            QString bits = QString::number(fraction, 2).rightJustified(62, QLatin1Char('0'));
            while (bits.endsWith(QLatin1Char('0')))
                bits.chop(1);
            return QStringLiteral("M-0000500-") + bits;
        };
        qint64 older = qint64(1) << 60;
        qint64 newer = qint64(3) << 60;
        QCOMPARE(db->saveMeter(meter(serial(older))).errorCode, 0);
        QCOMPARE(db->saveMeter(meter(serial(newer))).errorCode, 0);
        const qint64 start = LocalSearch::reranked();
        constexpr int kSaves = 48;
        for (int j = 1; j <= kSaves; ++j) {
            const qint64 next = older / 2 + newer / 2;
            older = newer;
            newer = next;
            const qint64 reranked = LocalSearch::reranked();
            QCOMPARE(db->saveMeter(meter(serial(next))).errorCode, 0);
            // The rows saved here and the two stored around them at most.
            QVERIFY2(LocalSearch::reranked() - reranked <= j + 4, qPrintable(QString::number(j)));
            QCOMPARE(outOfOrder(), 0);
        }
        // Widened at least once, and over all the saves less than once a save.
        QVERIFY(LocalSearch::reranked() > start);
        QVERIFY(LocalSearch::reranked() - start <= 4 * (kSaves + 4));
        QCOMPARE(foundInIndex(QStringLiteral("M-0000500-")), kSaves + 2);
        QCOMPARE(foundInIndexAtAll(QStringLiteral("M-0000500-")), kSaves + 2);
        QCOMPARE(foundInIndex(QStringLiteral("M-00005")), kSaves + 102);
        QCOMPARE(foundInIndexAtAll(QStringLiteral("M-00005")), kSaves + 102);
    }

    // Imports of rising serials packed into one place, then single saves
    // among their rows: each just above the one saved before, each just
    // below it, or scattered beside twenty imported rows; or, without the
    // imports, more single saves at one place than a making's gap has room
    // for. No save moves more than a bounded number of rows, however many
    // came before it, and the rows moved in all stay few a save.
    void singleSavesAmongImportsMoveFew_data()
    {
        QTest::addColumn<int>("way");
        QTest::addColumn<int>("imports");
        QTest::addColumn<int>("saves");
        // The rows moved over all the saves, at most, a save.
        QTest::addColumn<int>("inAll");
        QTest::newRow("each above the last") << 0 << 8 << 400 << 3;
        QTest::newRow("each below the last") << 1 << 8 << 400 << 3;
        // Twenty places beside each other, each pushing its neighbours.
        QTest::newRow("scattered beside twenty imported rows") << 2 << 8 << 400 << 15;
        QTest::newRow("each above the last in a making's gap") << 0 << 0 << 1500 << 3;
        QTest::newRow("each below the last in a making's gap") << 1 << 0 << 1500 << 3;
    }
    void singleSavesAmongImportsMoveFew()
    {
        QFETCH(int, way);
        QFETCH(int, imports);
        QFETCH(int, saves);
        QFETCH(int, inAll);
        constexpr int kImport = 500;
        for (int b = 0; b < imports; ++b) {
            QVector<Meter> batch;
            for (int i = 0; i < kImport; ++i)
                batch << meter(spot(b * kImport + i));
            QCOMPARE(db->saveMeters(batch).errorCode, 0);
        }
        const QString among = spot(imports * kImport / 2);
        const auto serial = [&](int j) {
            if (way == 2)
                return spot(imports * kImport / 2 + (j * 7) % 20) + QStringLiteral("-%1").arg(j, 4, 10, QLatin1Char('0'));
            return among + QStringLiteral("-%1").arg(way == 0 ? j : saves - j, 4, 10, QLatin1Char('0'));
        };
        const qint64 start = LocalSearch::reranked();
        qint64 most = 0;
        int mostAt = 0;
        for (int j = 0; j < saves; ++j) {
            const qint64 reranked = LocalSearch::reranked();
            QCOMPARE(db->saveMeter(meter(serial(j))).errorCode, 0);
            if (LocalSearch::reranked() - reranked > most) {
                most = LocalSearch::reranked() - reranked;
                mostAt = j;
            }
        }
        QVERIFY2(most <= 220, qPrintable(QStringLiteral("%1 rows moved by save %2").arg(most).arg(mostAt)));
        QVERIFY2(LocalSearch::reranked() - start <= inAll * saves, qPrintable(QString::number(LocalSearch::reranked() - start)));
        QVERIFY(db->hasLocalSearch());
        QCOMPARE(outOfOrder(), 0);
        QCOMPARE(foundInIndex(QStringLiteral("M-0000500-")), imports * kImport + saves);
        QCOMPARE(foundInIndexAtAll(QStringLiteral("M-0000500-")), imports * kImport + saves);
    }

    // Single saves going on rising among an import's rows, packed: the
    // saves that give rows other ranks take them out of the index and put
    // them back each in one pass of its order, a segment each, where rows
    // taken out in another order cost the index a segment a row.
    void movedRowsWriteFewSegments()
    {
        QVector<Meter> batch;
        for (int i = 0; i < 400; ++i)
            batch << meter(spot(i));
        QCOMPARE(db->saveMeters(batch).errorCode, 0);
        // Segments are kept as written: none merged by the index itself.
        for (const QString& option : {QStringLiteral("'automerge', 0"), QStringLiteral("'crisismerge', 1000")}) {
            QCOMPARE(db->querySqlite3(QStringLiteral("INSERT INTO \"kelm_mi_fts\" (\"kelm_mi_fts\", \"rank\") VALUES (%1)")
                                          .arg(option),
                                      nullptr)
                         .errorCode,
                     0);
        }
        const QString segments = QStringLiteral("SELECT COUNT(DISTINCT \"segid\") AS \"n\" FROM \"kelm_mi_fts_idx\"");
        qint64 moved = 0;
        qint64 mostMoved = 0;
        for (int j = 0; j < 40; ++j) {
            const qint64 reranked = LocalSearch::reranked();
            const qint64 before = value(segments);
            QVERIFY(before > 0);
            QCOMPARE(db->saveMeter(meter(spot(200) + QStringLiteral("-%1").arg(j, 3, 10, QLatin1Char('0')))).errorCode, 0);
            const qint64 movedNow = LocalSearch::reranked() - reranked;
            // The rows out, the rows in at their ranks, and the output of
            // a merge the save took a step of.
            QVERIFY2(value(segments) - before <= 3, qPrintable(QStringLiteral("save %1, %2 rows moved").arg(j).arg(movedNow)));
            moved += movedNow;
            mostMoved = qMax(mostMoved, movedNow);
        }
        QVERIFY(mostMoved >= 8);
        QCOMPARE(outOfOrder(), 0);
        QCOMPARE(foundInIndex(spot(200) + QLatin1Char('-')), 40);
        QCOMPARE(foundInIndexAtAll(QStringLiteral("M-0000500-")), 440);
        QVERIFY(moved > 0);
    }

    // Made in small pieces, a segment of the trigram index each: the last
    // pieces' segments, which every search reads, are merged before the
    // kind is made, into one of the level above and no further. Fewer
    // pieces than the index merges a level at are left as written: that
    // merge would write the whole index again.
    void madeInPiecesLeavesFewSegments_data()
    {
        QTest::addColumn<int>("meters");
        QTest::addColumn<int>("mostSegments");
        QTest::addColumn<int>("leastSegments");
        QTest::newRow("a first level alone") << 300 << 10 << 5;
        // A level merged while made: it stays, beside the last pieces' one.
        QTest::newRow("two levels") << 3000 << 4 << 2;
    }

    void madeInPiecesLeavesFewSegments()
    {
        QFETCH(int, meters);
        QFETCH(int, mostSegments);
        QFETCH(int, leastSegments);
        db = std::make_unique<DatabaseHandle>(dir.filePath(QStringLiteral("pieces%1.db").arg(++file)));
        QCOMPARE(db->initDatabase().errorCode, 0);
        QVector<Meter> stored;
        for (int i = 0; i < meters; ++i)
            stored << meter(QStringLiteral("M-%1").arg(i, 7, 10, QLatin1Char('0')));
        QCOMPARE(db->saveMeters(stored).errorCode, 0);
        // 40 rows ranked a piece.
        QCOMPARE(db->createLocalSearch(5).errorCode, 0);
        QVERIFY(db->hasLocalSearch());
        const qint64 segments = value(QStringLiteral("SELECT COUNT(DISTINCT \"segid\") AS \"n\" FROM \"kelm_mi_fts_idx\""));
        QVERIFY2(segments >= leastSegments && segments <= mostSegments, qPrintable(QString::number(segments)));
        QCOMPARE(foundInIndexAtAll(QStringLiteral("M-0")), meters);
        QCOMPARE(foundInIndex(QStringLiteral("M-0000123")), 1);
        QCOMPARE(outOfOrder(), 0);
    }

    // Imports of rising serials into one place of a listing made with its
    // ranks close together (as a large one is): each push of the rows
    // beside the place moves more of them, until each import moves rows.
    // Such imports merge the trigram index for what each wrote, so that its
    // segments stay few; the single save after them merges for its own row,
    // not for the imports'.
    void importsThatMoveRowsMergeAsTheyWrite()
    {
        {
            // The least spacing a making gives.
            const ScopedSearchCosts costs([](SearchCosts::Table& t) { t.narrowBound = 1; });
            makeFile();
        }
        const QString segments = QStringLiteral("SELECT COUNT(DISTINCT \"segid\") AS \"n\" FROM \"kelm_mi_fts_idx\"");
        constexpr int kImports = 44;
        constexpr int kImport = 500;
        constexpr int kLast = 8;
        qint64 most = 0;
        int lastMoving = 0;
        for (int b = 0; b < kImports; ++b) {
            QVector<Meter> batch;
            for (int i = 0; i < kImport; ++i)
                batch << meter(spot(b * kImport + i));
            const qint64 reranked = LocalSearch::reranked();
            QCOMPARE(db->saveMeters(batch).errorCode, 0);
            lastMoving += b >= kImports - kLast && LocalSearch::reranked() > reranked ? 1 : 0;
            most = qMax(most, value(segments));
        }
        QCOMPARE(lastMoving, kLast);
        // Left to itself, a level of 64 at once; as the saves merge, 32 at most.
        QVERIFY2(most <= 40, qPrintable(QString::number(most)));
        // The single save after them writes its segment and merges a step at
        // most: the segments it leaves are about those it found.
        const qint64 before = value(segments);
        const qint64 reranked = LocalSearch::reranked();
        QCOMPARE(db->saveMeter(meter(QStringLiteral("M-0000700-000001"))).errorCode, 0);
        QCOMPARE(LocalSearch::reranked(), reranked);
        QVERIFY2(qAbs(value(segments) - before) <= 3, qPrintable(QStringLiteral("%1 then %2").arg(before).arg(value(segments))));
        QCOMPARE(outOfOrder(), 0);
        QCOMPARE(foundInIndex(QStringLiteral("M-0000500-")), kImports * kImport);
        QCOMPARE(foundInIndexAtAll(QStringLiteral("M-0000500-")), kImports * kImport);
    }

    // What a save merges of the trigram index, by its levels ("merging,
    // segments, leaves" from the first level up) and what the save wrote.
    void aSaveMergesWhatItCanAfford_data()
    {
        QTest::addColumn<QString>("levels");
        QTest::addColumn<int>("own");
        QTest::addColumn<int>("since");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("leaves");
        // Many imports' segments, more than a next merge of the making's
        // level would take: the merge in hand goes on to the same level.
        QTest::newRow("imports' level, merged again after") << "16,33,630;0,17,52214" << 19 << 19 << true << 1 << -1;
        // The making's level would follow: a leaf a save, till it does not.
        QTest::newRow("imports' level, the making's after") << "16,20,380;0,17,52214" << 19 << 19 << true << 1 << 1;
        QTest::newRow("small saves' level, the making's after") << "0,16,16;0,16,52214" << 1 << 16 << false << 1 << 1;
        // Near the index's own merge of a level whole, each save takes a step.
        QTest::newRow("near the crisis, a single save") << "32,63,1184;0,16,52214" << 1 << 3 << false << 1 << -1;
        // The making's level itself is left to the builder.
        QTest::newRow("the making's level due") << "0,2,4;0,16,52214" << 1 << 40 << false << 0 << -1;
        QTest::newRow("a small level, nothing due") << "0,3,3;0,2,800" << 1 << 3 << false << 0 << -1;
    }

    void aSaveMergesWhatItCanAfford()
    {
        QFETCH(QString, levels);
        QFETCH(int, own);
        QFETCH(int, since);
        QFETCH(bool, moved);
        QFETCH(int, steps);
        QFETCH(int, leaves);
        QVector<SearchMerging::Level> all;
        for (const QString& level : levels.split(QLatin1Char(';'))) {
            const QStringList v = level.split(QLatin1Char(','));
            all << SearchMerging::Level{v.at(0).toLongLong(), v.at(1).toLongLong(), v.at(2).toLongLong()};
        }
        const SearchMerging::SaveMerge merge = SearchMerging::saveMerge(all, own, since, moved);
        QCOMPARE(merge.steps, qint64(steps));
        QCOMPARE(merge.leaves, qint64(leaves));
    }

    // Once the kind is made its trigram index merges nothing on its own,
    // in steps the size of a few saves' work: the saves merge it as they
    // write, so that its segments (a search reads each) stay few.
    void savesMergeTheIndex()
    {
        const QString segments = QStringLiteral("SELECT COUNT(DISTINCT \"segid\") AS \"n\" FROM \"kelm_mi_fts_idx\"");
        qint64 most = 0;
        for (int j = 0; j < 400; ++j) {
            QCOMPARE(db->saveMeter(meter(QStringLiteral("M-0000700-%1").arg(j, 4, 10, QLatin1Char('0')))).errorCode, 0);
            most = qMax(most, value(segments));
        }
        QCOMPARE(value(QStringLiteral("SELECT \"v\" AS \"n\" FROM \"kelm_mi_fts_config\" WHERE \"k\" = 'automerge'")), 0);
        // Left to itself, a level of 64 at once; here 32 at most.
        QVERIFY2(most <= 40, qPrintable(QString::number(most)));
        QCOMPARE(foundInIndexAtAll(QStringLiteral("M-0000700-")), 400);
        QCOMPARE(outOfOrder(), 0);
    }

    // A merge of a level of the trigram index larger than the saves merge
    // (here every level but the smallest) is left to the builder: the saves
    // add a segment each and merge none, till a level nears the index's own
    // crisis merge; once they pause, the builder merges them.
    void largeMergesLeftToTheBuilder()
    {
        const QString segments = QStringLiteral("SELECT COUNT(DISTINCT \"segid\") AS \"n\" FROM \"kelm_mi_fts_idx\"");
        const ScopedSearchCosts costs([](SearchCosts::Table& t) { t.savesMergeLeaves = 4; });
        BackgroundBuilder builder(path, LocalSearch::build());
        builder.start();
        QTRY_COMPARE_WITH_TIMEOUT(builder.percent(), 100, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!BackgroundBuilder::tidyingAny(), 30000);
        const qint64 made = value(segments);
        constexpr int kSaves = 40;
        for (int j = 0; j < kSaves; ++j) {
            // Each save writes while the builder waits for them to pause.
            QCOMPARE(db->saveMeter(meter(QStringLiteral("M-0000700-%1").arg(j, 4, 10, QLatin1Char('0')))).errorCode, 0);
            QCOMPARE(value(segments), made + j + 1);
        }
        QTRY_VERIFY_WITH_TIMEOUT(value(segments) < made + kSaves - 8, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!BackgroundBuilder::tidyingAny(), 30000);
        QVERIFY2(value(segments) <= made + 16, qPrintable(QString::number(value(segments))));
        QVERIFY(db->hasLocalSearch());
        QCOMPARE(foundInIndexAtAll(QStringLiteral("M-0000700-")), kSaves);
        QCOMPARE(foundInIndex(QStringLiteral("M-0000700-0012")), 1);
        QCOMPARE(outOfOrder(), 0);
    }

    // Saves that grow the meters by more than a quarter leave the pages of
    // its indexes part empty (rows land all over them); once they pause,
    // the builder builds the indexes again and gives the freed pages back
    // to the disk. The searches read the same rows after.
    void savesThatGrowAKindHaveItTidied()
    {
        // A new file frees its pages incrementally.
        QCOMPARE(value(QStringLiteral("SELECT \"auto_vacuum\" AS \"n\" FROM pragma_auto_vacuum('kelm_search')")), 2);
        BackgroundBuilder builder(path, LocalSearch::build());
        builder.start();
        QTRY_COMPARE_WITH_TIMEOUT(builder.percent(), 100, 30000);
        const QString tidied = QStringLiteral("SELECT \"n\" FROM \"kelm_search_state\" WHERE \"name\" = 'tidied mi'");
        QCOMPARE(value(tidied), 1000);
        // The indexes the making kept up row by row, in no order, are built
        // again once it has paused: as few leaves as their entries fill.
        // (The items' own key took them in its order and keeps its room:
        // aSaveAmongTheStoredSplitsNoPage.)
        QTRY_COMPARE_WITH_TIMEOUT(
            value(QStringLiteral("SELECT COUNT(*) AS \"n\" FROM \"kelm_search_state\" WHERE \"name\" GLOB 'settling *'")), 0, 30000);
        for (const char* index : {"kelm_mi_row_key", "kelm_mi_item_rid"}) {
            const QString leaves = QStringLiteral("SELECT COUNT(*) AS \"n\" FROM dbstat('kelm_search') WHERE \"name\" = '%1' "
                                                  "AND \"pagetype\" = 'leaf'")
                                       .arg(QLatin1String(index));
            const QString filled = QStringLiteral("SELECT SUM(\"pgsize\" - \"unused\") / MAX(\"pgsize\") + 1 AS \"n\" FROM "
                                                  "dbstat('kelm_search') WHERE \"name\" = '%1' AND \"pagetype\" = 'leaf'")
                                       .arg(QLatin1String(index));
            QVERIFY2(value(leaves) <= value(filled),
                     qPrintable(QStringLiteral("%1: %2 leaves for %3").arg(QLatin1String(index)).arg(value(leaves)).arg(value(filled))));
        }
        // The mark stays where the making put it.
        QCOMPARE(value(tidied), 1000);
        // The share of the serials' index pages left empty, and the file's pages.
        const QString empty = QStringLiteral("SELECT CAST(100 * SUM(\"unused\") / SUM(\"pgsize\") AS INTEGER) AS \"n\" FROM "
                                             "dbstat('kelm_search') WHERE \"name\" = 'kelm_mi_row_0a' AND \"pagetype\" = 'leaf'");
        const QString pages = QStringLiteral("SELECT \"page_count\" AS \"n\" FROM pragma_page_count('kelm_search')");
        const qint64 emptyMade = value(empty);
        QVERIFY2(emptyMade < 10, qPrintable(QString::number(emptyMade)));
        // 3000 more, their serials all over the stored ones, in batches.
        for (int b = 0; b < 15; ++b) {
            QVector<Meter> batch;
            for (int i = 0; i < 200; ++i)
                batch << meter(QStringLiteral("M-%1-%2").arg((i * 37 + b * 11) % 1000, 7, 10, QLatin1Char('0')).arg(b));
            QCOMPARE(db->saveMeters(batch).errorCode, 0);
        }
        const qint64 emptyBefore = value(empty);
        const qint64 pagesBefore = value(pages);
        QVERIFY2(emptyBefore >= emptyMade + 8, qPrintable(QStringLiteral("%1 %, %2 % made").arg(emptyBefore).arg(emptyMade)));
        QTRY_COMPARE_WITH_TIMEOUT(value(tidied), 4000, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!BackgroundBuilder::tidyingAny(), 30000);
        const qint64 emptyAfter = value(empty);
        QVERIFY2(emptyAfter <= emptyMade + 2, qPrintable(QStringLiteral("%1 %, %2 % made").arg(emptyAfter).arg(emptyMade)));
        QVERIFY2(value(pages) < pagesBefore, qPrintable(QStringLiteral("%1 pages, %2 before").arg(value(pages)).arg(pagesBefore)));
        // No free page left in it (its header's count of them).
        QFile searchFile(LocalSearch::searchFileOf(path));
        QVERIFY(searchFile.open(QIODevice::ReadOnly));
        QCOMPARE(searchFile.read(40).mid(36), QByteArray(4, '\0'));
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) AS \"n\" FROM pragma_quick_check(100, 'kelm_search') WHERE "
                                      "\"quick_check\" = 'ok'")),
                 1);
        // Still the file's own, its rows in their order and found.
        QVERIFY(db->hasLocalSearch());
        QCOMPARE(outOfOrder(), 0);
        QCOMPARE(foundInIndexAtAll(QStringLiteral("M-0000")), 4000);
        QCOMPARE(db->saveMeter(meter(spot(1))).errorCode, 0);
        QVERIFY(db->hasLocalSearch());
        QCOMPARE(foundInIndexAtAll(QStringLiteral("M-0000")), 4001);
    }

    // A kind grown by a sixteenth and the slack, not by a quarter, in a file
    // over its share: its saves have it tidied.
    void grownOverItsShareIsTidied()
    {
        BackgroundBuilder builder(path, LocalSearch::build());
        builder.start();
        QTRY_COMPARE_WITH_TIMEOUT(builder.percent(), 100, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!BackgroundBuilder::tidyingAny(), 30000);
        const QString tidied = QStringLiteral("SELECT \"n\" FROM \"kelm_search_state\" WHERE \"name\" = 'tidied mi'");
        QCOMPARE(value(tidied), 1000);
        // 1100 more: 2100 rows, where a quarter and the slack more is 2250.
        for (int b = 0; b < 11; ++b) {
            QVector<Meter> batch;
            for (int i = 0; i < 100; ++i)
                batch << meter(QStringLiteral("M-%1-%2").arg((i * 37 + b * 11) % 1000, 7, 10, QLatin1Char('0')).arg(b));
            QCOMPARE(db->saveMeters(batch).errorCode, 0);
        }
        const qint64 mainPages = value(QStringLiteral("SELECT \"page_count\" AS \"n\" FROM pragma_page_count('main')"));
        const qint64 pages = value(QStringLiteral("SELECT \"page_count\" AS \"n\" FROM pragma_page_count('kelm_search')"));
        QVERIFY2(pages > SearchTidying::kShareOfMain * mainPages, qPrintable(QStringLiteral("%1, %2").arg(pages).arg(mainPages)));
        QTRY_COMPARE_WITH_TIMEOUT(value(tidied), 2100, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!BackgroundBuilder::tidyingAny(), 30000);
        QVERIFY(db->hasLocalSearch());
        QCOMPARE(outOfOrder(), 0);
        QCOMPARE(foundInIndexAtAll(QStringLiteral("M-0000")), 2100);
    }

    // Whether a grown kind is to be tidied, as its rows and the two files'
    // pages tell: over its share, a sixteenth and the slack more is enough.
    // A save counts the free pages a piece would give back first; a piece
    // counts the pages in use.
    void dueByRowsAndShare_data()
    {
        QTest::addColumn<int>("now");
        QTest::addColumn<QString>("share");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<bool>("due");
        // Tidied at 1000 rows: a quarter and the slack more is 2250, a
        // sixteenth and the slack 2062.
        QTest::newRow("a quarter more, within its share") << 2250 << "within" << true << true;
        QTest::newRow("a sixteenth more, over its share") << 2062 << "over" << false << true;
        QTest::newRow("a sixteenth more, within its share") << 2062 << "within" << true << false;
        QTest::newRow("less than a sixteenth more, over its share") << 2061 << "over" << true << false;
        QTest::newRow("over its share by its free pages, asked by a save") << 2062 << "free pages" << true << true;
        QTest::newRow("over its share by its free pages, asked by a piece") << 2062 << "free pages" << false << false;
    }
    void dueByRowsAndShare()
    {
        QFETCH(int, now);
        QFETCH(QString, share);
        QFETCH(bool, whole);
        QFETCH(bool, due);
        db.reset();
        sqlite3* raw = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
        const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closing(raw, sqlite3_close);
        auto run = [raw](const QString& sql) { return sqlite3_exec(raw, sql.toUtf8().constData(), nullptr, nullptr, nullptr); };
        auto number = [raw](const QString& sql) {
            sqlite3_stmt* stmt = nullptr;
            qint64 n = -1;
            if (sqlite3_prepare_v2(raw, sql.toUtf8().constData(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
                n = sqlite3_column_int64(stmt, 0);
            sqlite3_finalize(stmt);
            return n;
        };
        QCOMPARE(run(QStringLiteral("ATTACH '%1' AS \"kelm_search\"").arg(LocalSearch::searchFileOf(path))), SQLITE_OK);
        // Pages added to a file: a row of a page each.
        auto pad = [&](const QString& schema, qint64 pages) {
            return run(QStringLiteral("CREATE TABLE %1.\"pad\" (\"b\"); WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                      "FROM c WHERE i < %2) INSERT INTO %1.\"pad\" SELECT zeroblob(4000) FROM c")
                           .arg(schema)
                           .arg(qMax<qint64>(1, pages)));
        };
        const qint64 inUse = number(QStringLiteral("PRAGMA \"kelm_search\".page_count"));
        QVERIFY(inUse > 0);
        if (share == QLatin1String("within")) {
            QCOMPARE(pad(QStringLiteral("main"), inUse / SearchTidying::kShareOfMain + 50), SQLITE_OK);
        } else if (share == QLatin1String("free pages")) {
            // 300 pages free (the file gives its free pages back only as
            // the builder asks), and kelm.db a third of the pages in use
            // and half those.
            QCOMPARE(pad(QStringLiteral("\"kelm_search\""), 300), SQLITE_OK);
            QCOMPARE(run(QStringLiteral("DROP TABLE \"kelm_search\".\"pad\"")), SQLITE_OK);
            QVERIFY(number(QStringLiteral("PRAGMA \"kelm_search\".freelist_count")) >= 300);
            const qint64 mainPages = number(QStringLiteral("PRAGMA main.page_count"));
            QCOMPARE(pad(QStringLiteral("main"), (inUse + 150) / SearchTidying::kShareOfMain - mainPages), SQLITE_OK);
        }
        const qint64 mainPages = number(QStringLiteral("PRAGMA main.page_count"));
        const qint64 pages = number(QStringLiteral("PRAGMA \"kelm_search\".page_count"));
        const qint64 free = number(QStringLiteral("PRAGMA \"kelm_search\".freelist_count"));
        const QString figures = QStringLiteral("%1 pages, %2 free, kelm.db %3").arg(pages).arg(free).arg(mainPages);
        if (share == QLatin1String("over"))
            QVERIFY2(pages - free > SearchTidying::kShareOfMain * mainPages, qPrintable(figures));
        else if (share == QLatin1String("within"))
            QVERIFY2(pages < SearchTidying::kShareOfMain * mainPages, qPrintable(figures));
        else
            QVERIFY2(pages - free < SearchTidying::kShareOfMain * mainPages && pages > SearchTidying::kShareOfMain * mainPages,
                     qPrintable(figures));
        SearchTidying::Rows rows;
        rows.counted = true;
        rows.seen = 1000;
        rows.tidied = 1000;
        rows.now = now;
        bool answer = !due;
        QCOMPARE(SearchTidying::due(raw, rows, whole, &answer).errorCode, 0);
        QCOMPARE(answer, due);
    }

    // A page count that cannot be read (here refused) is no answer: the
    // decision returns the error. Rows outgrown by a quarter need no count.
    void dueWithoutItsPageCounts()
    {
        db.reset();
        sqlite3* raw = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
        const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closing(raw, sqlite3_close);
        QCOMPARE(sqlite3_exec(raw,
                              QStringLiteral("ATTACH '%1' AS \"kelm_search\"").arg(LocalSearch::searchFileOf(path)).toUtf8().constData(),
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        auto refusePageCounts = [](void*, int action, const char* name, const char*, const char*, const char*) {
            return action == SQLITE_PRAGMA && name && qstrcmp(name, "page_count") == 0 ? SQLITE_DENY : SQLITE_OK;
        };
        sqlite3_set_authorizer(raw, refusePageCounts, nullptr);
        SearchTidying::Rows rows;
        rows.counted = true;
        rows.seen = 1000;
        rows.tidied = 1000;
        for (const bool whole : {true, false}) {
            rows.now = 2062;
            bool answer = false;
            QVERIFY(SearchTidying::due(raw, rows, whole, &answer).errorCode != 0);
            rows.now = 2250;
            QCOMPARE(SearchTidying::due(raw, rows, whole, &answer).errorCode, 0);
            QVERIFY(answer);
        }
    }
};

KELM_TEST_GUILESS_MAIN(TestSearchRanks)
#include "tst_searchranks.moc"
