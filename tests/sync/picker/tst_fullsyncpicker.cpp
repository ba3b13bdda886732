/*
 * Tests the picker that chooses items and sequences for a full sync, against SQLite-style fixture
 * files built at run time. A picker is made for a device type and a sequence type, init() gives it
 * the keys to preselect, and the tests then drive its two lists through search, filters, paging
 * and select-all. What they compare is the rows of the current page, the check marks on those
 * rows, and the selection, which also holds keys that are not on the page. Most tests share one
 * small database made in initTestCase(), while the paging test at the end builds its own large
 * one. Reads normally finish before the next line runs; one test replaces the runner to answer
 * them late and out of order.
 */
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "support/TestUserFolders.h"
#include "support/sync/PickerDatabase.h"
#include "sync/picker/FullSyncConditions.h"
#include "sync/picker/FullSyncPicker.h"

#include <QDir>

#include <algorithm>

namespace {
QString dbPath(const char* name)
{
    return QDir(TestUserFolders::root()).filePath(QString::fromLatin1(name));
}

// Gives the keys in the order the model shows them, so a comparison checks sorting as well as
// content. It covers the current page, not the whole list.
QVector<qint64> pageKeys(FullSyncList& list)
{
    QVector<qint64> keys;
    for (const FullSyncPageModel::Row& row : list.model()->rows())
        keys.append(row.key);
    return keys;
}

// The fixture's own keys; the built-in rows of a new database have negative ones.
QVector<qint64> positive(const QVector<qint64>& keys)
{
    QVector<qint64> out;
    for (qint64 key : keys) {
        if (key > 0)
            out.append(key);
    }
    return out;
}

// Asks the model for its check state as a view would, instead of reading the selection. A selected
// key on another page is therefore absent here: with 101 and 105 selected and 105 on page 2, page
// 1 yields 101.
QVector<qint64> checkedKeys(FullSyncList& list)
{
    QVector<qint64> keys;
    for (int i = 0; i < list.model()->rowCount(); ++i) {
        if (list.model()->data(list.model()->index(i), Qt::CheckStateRole).toInt() == Qt::Checked)
            keys.append(list.model()->keyAt(i));
    }
    return keys;
}

// Sets a check box through setData(), the route an edit in a view takes. The key must be on the
// current page. A failed QVERIFY returns from this helper but not from the calling test, which
// goes on with the failure already recorded.
void check(FullSyncList& list, qint64 key, bool on)
{
    const int row = pageKeys(list).indexOf(key);
    QVERIFY2(row >= 0, qPrintable(QStringLiteral("key %1 not on the page").arg(key)));
    QVERIFY(list.model()->setData(list.model()->index(row), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole));
}
} // namespace

// QTest finds the private slots by name and pairs a slot with its "_data" twin, running it once
// per row. Tests take a fresh picker, so a selection made in one does not reach the next.
class TestFullSyncPicker : public QObject
{
    Q_OBJECT

    QString small;

    // The default page size of 4 is smaller than the fixture's 12 items, which makes three pages
    // and lets tests tell "on the page" from "in the list". Tests that want every match on one
    // page pass 20. The path in small must already be set, so this cannot be used before
    // initTestCase() has run.
    std::unique_ptr<FullSyncPicker> picker(int deviceType, Sequence::SEQUENCE_DEVICE_TYPE seq = Sequence::VorelSeriesParallel,
                                           int pageSize = 4)
    {
        return std::make_unique<FullSyncPicker>(small, deviceType, seq, pageSize, FullSyncPicker::Names());
    }

private slots:
    // QTest runs this once before the other slots. If building the database fails, the QVERIFY
    // here fails and QTest skips the remaining tests.
    void initTestCase()
    {
        small = dbPath("picker-small.db");
        QVERIFY(PickerDatabase::small(small));
    }

    void selectionKeepsOrderAndUniqueness()
    {
        FullSyncSelection s;
        // A repeated key keeps its first place: 5, 3, 5, 9 becomes 5, 3, 9. Removing 5 and adding
        // 1 at the end then gives 3, 9, 1.
        s.reset({5, 3, 5, 9});
        QCOMPARE(s.keys(), (QVector<qint64>{5, 3, 9}));
        QVERIFY(!s.add(3));
        QVERIFY(s.add(1));
        QVERIFY(s.remove(5));
        QVERIFY(!s.remove(5));
        QCOMPARE(s.keys(), (QVector<qint64>{3, 9, 1}));
        // keepOnly() intersects and keeps the selection's own order, not that of its argument. 9
        // goes because it is not listed, and 42 is not added because it was never selected.
        s.keepOnly({1, 3, 42});
        QCOMPARE(s.keys(), (QVector<qint64>{3, 1}));
        // Two keys are selected here. A total of 3 differs from that, so select-all would select;
        // a total of 2 equals it, so select-all would deselect.
        QVERIFY(s.selectAllSelects(3));
        QVERIFY(!s.selectAllSelects(2));
        QCOMPARE(FullSyncSelection::counterText(2, 12), QStringLiteral("Selected: 2/12"));
    }

    void pageCount_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<int>("pages");
        // An empty list still has one page, so the page number stays valid when nothing matches.
        QTest::newRow("none") << qint64(0) << 20 << 1;
        QTest::newRow("one full page") << qint64(20) << 20 << 1;
        QTest::newRow("one over") << qint64(21) << 20 << 2;
        QTest::newRow("41 of 20") << qint64(41) << 20 << 3;
        QTest::newRow("page size 1") << qint64(7) << 1 << 7;
        QTest::newRow("page size 0 taken as 1") << qint64(3) << 0 << 3;
    }
    void pageCount()
    {
        QFETCH(qint64, count);
        QFETCH(int, pageSize);
        QFETCH(int, pages);
        QCOMPARE(FullSyncList::pageCount(count, pageSize), pages);
    }

    // The text is trimmed, then the LIKE wildcards and the escape character itself get a
    // backslash, and the result is wrapped in percent signs. Backslashes are doubled in these C++
    // literals, so the pattern for 50% is really %50\%%. A quote needs no escape because the
    // pattern is bound as a value.
    void likePatternIsLiteral_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("empty") << "" << "%%";
        QTest::newRow("trimmed") << "  ab " << "%ab%";
        QTest::newRow("percent") << "50%" << "%50\\%%";
        QTest::newRow("underscore") << "a_b" << "%a\\_b%";
        QTest::newRow("escape char") << "a\\b" << "%a\\\\b%";
        QTest::newRow("quote kept") << "O'Hara" << "%O'Hara%";
    }
    void likePatternIsLiteral()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QCOMPARE(FullSyncQuery::likePattern(text), pattern);
    }

    void pageStatementBindsItsValues()
    {
        auto p = picker(0);
        FullSyncQuery q = p->itemQueryMaker(false)(p->database());
        q.search(QStringLiteral("x' OR 1=1 --"));
        // Limit 20 and offset 40 describe the third page of twenty. They must be the last two
        // parameters, since the placeholders are filled by position and LIMIT and OFFSET close the
        // statement.
        const SqlStatement page = q.build(FullSyncQuery::Kind::Page, 20, 40);
        QVERIFY(page.sql.contains(QStringLiteral("LIMIT ? OFFSET ?")));
        QVERIFY(!page.sql.contains(QStringLiteral("OR 1=1")));
        QCOMPARE(page.params.mid(page.params.size() - 2), (QVector<QVariant>{qint64(20), qint64(40)}));
        QVERIFY(page.params.contains(QStringLiteral("%x' OR 1=1 --%")));
        QVERIFY(page.sql.contains(QStringLiteral("ORDER BY LatestMeters.\"Meter Serial\" ASC")));
    }

    void rowTextUsesThePreferenceNames()
    {
        KeyValues row{{QStringLiteral("Meter Serial"), QStringLiteral("M001")}, {QStringLiteral("Meter Form"), QStringLiteral("9")}};
        FullSyncPicker::Names names;
        // One name is replaced and the rest keep their defaults, so "Meter Serial" turns into
        // "Badge" while "Meter Form" stays.
        names.meterSerial = QStringLiteral("Badge");
        FullSyncPicker p(small, 0, Sequence::VorelSeriesParallel, 4, names);
        const QStringList columns{QStringLiteral("Meter Serial"), QStringLiteral("Meter Form"), QStringLiteral("Kh / Kt")};
        // The first column is indented by 5 spaces and the later ones by 13. The row has no value
        // for "Kh / Kt", and its label is still printed with nothing after it.
        QCOMPARE(FullSyncList::rowText(row, columns, p.columnLabels(columns)),
                 QStringLiteral("     Badge: M001\n             Meter Form: 9\n             Kh / Kt: "));
        QCOMPARE(picker(2)->columnLabels({QStringLiteral("Station ID"), QStringLiteral("Site Name")}),
                 (QStringList{QStringLiteral("Site"), QStringLiteral("Loc. ID")}));
    }

    void initPreselectsTheInstrumentsKeys()
    {
        auto p = picker(0);
        p->init({105, 101, 999}, {702, 799});
        // For device type 0 a key the database does not have, such as 999, stays selected, in the
        // order given.
        QCOMPARE(p->items().selection().keys(), (QVector<qint64>{105, 101, 999}));
        QCOMPARE(p->items().count(), qint64(12));
        QCOMPARE(p->itemsTotal(), qint64(12));
        QCOMPARE(p->items().pages(), 3);
        QCOMPARE(pageKeys(p->items()), (QVector<qint64>{110, 109, 101, 102})); // "X" sorts before "_"
        // 105 is selected but sits on page 2, so 101 is the one check mark here. The counter still
        // says 3 because it counts the selection, including 999.
        QCOMPARE(checkedKeys(p->items()), (QVector<qint64>{101}));
        QCOMPARE(p->itemsCounterText(), QStringLiteral("Selected: 3/12"));
        // The number of built-in sequences is not written into the test. The count is compared
        // with allSequenceKeys(), and positive() picks out the five rows of the fixture.
        QCOMPARE(p->sequences().count(), qint64(p->allSequenceKeys().size()));
        QCOMPARE(positive(p->allSequenceKeys()).size(), 5);
        QVERIFY(p->sequences().selection().contains(799)); // not local, kept
        QCOMPARE(p->sequencesCounterText(), QStringLiteral("Selected: 2/%1").arg(p->allSequenceKeys().size()));
    }

    void selectionSurvivesPagingSearchAndFilters()
    {
        auto p = picker(0);
        p->init({999}, {});
        // The walk below selects 109 on page 1 and 104 on page 2, then under a search adds 101 and
        // removes 104. With 999 from init() that leaves 999, 109, 101, in the order they were
        // added.
        check(p->items(), 109, true);
        p->items().setPage(2);
        QVERIFY(p->items().lastAnswerOk());
        QCOMPARE(pageKeys(p->items()), (QVector<qint64>{103, 104, 105, 106}));
        check(p->items(), 104, true);
        p->items().setPage(99); // held at the last page
        QVERIFY(p->items().lastAnswerOk());
        QCOMPARE(p->items().page(), 3);
        QCOMPARE(pageKeys(p->items()), (QVector<qint64>{107, 111, 201, 202}));
        // A new search goes back to page 1; the list was on page 3, which the 7 matches in pages
        // of 4 would not reach.
        p->setItemsSearch(QStringLiteral("m00"));
        QCOMPARE(p->items().count(), qint64(7));
        QCOMPARE(p->items().page(), 1);
        check(p->items(), 101, true);
        check(p->items(), 104, false);
        // The search text is still set while the filters change, until it is cleared further down.
        p->setItemFilters(QDate(2025, 6, 1), QDate(2025, 6, 30), {});
        QCOMPARE(pageKeys(p->items()), (QVector<qint64>{105, 106, 107}));
        // The range from 1970 to today stands in for "no date limit" in these tests.
        p->setItemFilters(QDate(1970, 1, 1), QDate::currentDate(), {QStringLiteral("North")});
        QCOMPARE(checkedKeys(p->items()), (QVector<qint64>{101}));
        p->setItemsSearch(QString());
        p->setItemFilters(QDate(1970, 1, 1), QDate::currentDate(), {});
        // Check marks follow the order of the page, 109 before 101, while the selection below
        // follows the order of choosing.
        QCOMPARE(checkedKeys(p->items()), (QVector<qint64>{109, 101}));
        QCOMPARE(p->items().selection().keys(), (QVector<qint64>{999, 109, 101}));
    }

    void searchMatchesLiterally_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVector<qint64>>("keys");
        QTest::newRow("underscore is literal") << "B_C" << QVector<qint64>{109};
        QTest::newRow("case ignored") << "ab_c" << QVector<qint64>{109};
        QTest::newRow("quote") << "o'h" << QVector<qint64>{111};
        QTest::newRow("percent matches none") << "%" << QVector<qint64>{};
        QTest::newRow("injection attempt") << "x' OR '1'='1" << QVector<qint64>{};
        QTest::newRow("other column") << "16" << QVector<qint64>{201};
    }
    void searchMatchesLiterally()
    {
        QFETCH(QString, text);
        QFETCH(QVector<qint64>, keys);
        auto p = picker(0, Sequence::VorelSeriesParallel, 20);
        p->init({}, {});
        // Created after init(), so the messages looked at belong to the search.
        LogCapture log;
        p->setItemsSearch(text);
        QCOMPARE(pageKeys(p->items()), keys);
        QCOMPARE(p->items().count(), qint64(keys.size()));
        // An empty result alone could also come from a statement that failed. Requiring that no
        // message mentions FullSyncList tells "no match" apart from that.
        QVERIFY2(!log.contains(QStringLiteral("FullSyncList")), qPrintable(log.messages().join('\n')));
    }

    void tagFilters_data()
    {
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<QVector<qint64>>("keys");
        QTest::newRow("one tag") << QStringList{"North"} << QVector<qint64>{101, 102};
        // Several tags widen the result: an item needs one of them, not all. South adds 103 to the
        // two items of North.
        QTest::newRow("two tags") << QStringList{"North", "South"} << QVector<qint64>{101, 102, 103};
        QTest::newRow("tag on no item") << QStringList{"Unused"} << QVector<qint64>{};
        QTest::newRow("tag of another kind") << QStringList{"Sites"} << QVector<qint64>{};
    }
    void tagFilters()
    {
        QFETCH(QStringList, tags);
        QFETCH(QVector<qint64>, keys);
        auto p = picker(0, Sequence::VorelSeriesParallel, 20);
        p->init({}, {});
        p->setItemFilters(QDate(1970, 1, 1), QDate::currentDate(), tags);
        QCOMPARE(pageKeys(p->items()), keys);
        // Select all takes the same filter.
        p->selectAllItems();
        QCOMPARE(p->items().selection().keys(), keys);
    }

    void tagMenuListsEachNameOnce()
    {
        auto p = picker(0);
        p->init({}, {});
        // The menu holds neither "Unused" nor "Sites", the two tags for which the filter test
        // finds no items.
        QCOMPARE(p->tagNames(), (QStringList{QStringLiteral("North"), QStringLiteral("South")}));
        QVERIFY(p->hasTaggedItems());
        auto dallix = picker(3);
        dallix->init({}, {});
        QCOMPARE(dallix->tagNames(), QStringList());
        QVERIFY(!dallix->hasTaggedItems());
    }

    // Reads answered late and out of order (as a worker beside a held file
    // may answer them): only the answer for the last filter, page or
    // select-all asked shows; an earlier one is dropped.
    void anAnswerForAnEarlierAskIsDropped()
    {
        auto p = picker(0);
        // Reads are stored here instead of run. The index of an entry is the order in which it was
        // asked, and the numbers in the comments below are these indexes.
        QVector<QPair<FullSyncReads::Job, FullSyncReads::Done>> asked;
        p->reads().setRunner([&asked](const FullSyncReads::Job& job, const FullSyncReads::Done& done) {
            asked.append({job, done});
        });
        // Plays the worker for one read: the job fetches from the database, then the done callback
        // hands the result to the picker. Nothing changes in the lists before the callback has
        // run.
        const auto answer = [&asked, &p](int i) {
            asked.at(i).first(p->database());
            asked.at(i).second();
        };
        bool initialized = false;
        p->setInitialized([&initialized] { initialized = true; });
        p->init({101}, {});
        QCOMPARE(asked.size(), 1);
        QVERIFY(!p->isInitialized());
        QCOMPARE(p->items().model()->rowCount(), 0);
        answer(0); // asks both counts
        QVERIFY(initialized);
        QCOMPARE(asked.size(), 3);
        answer(1);
        answer(2);
        QCOMPARE(p->items().count(), qint64(12));

        p->setItemsSearch(QStringLiteral("m00")); // 3
        p->setItemsSearch(QStringLiteral("b_c")); // 4
        // This answer brings the count and the rows of the first page together; no further read is
        // asked, which is why the next search has index 5.
        answer(4);
        QCOMPARE(pageKeys(p->items()), (QVector<qint64>{109}));
        // The late answer is for "m00", which has 7 matches. Taking it would put 7 in place of 1
        // and show the wrong rows under the current search text.
        answer(3);
        QCOMPARE(p->items().count(), qint64(1));
        QCOMPARE(pageKeys(p->items()), (QVector<qint64>{109}));

        p->setItemsSearch(QString()); // 5
        answer(5);
        p->items().setPage(2); // 6
        p->items().setPage(3); // 7
        // The page number moves as soon as the page is asked, before its rows arrive.
        QCOMPARE(p->items().page(), 3);
        answer(7);
        answer(6);
        QCOMPARE(pageKeys(p->items()), (QVector<qint64>{107, 111, 201, 202}));

        // A page asked while a new filter's count is on its way shows that
        // filter's page.
        p->setItemsSearch(QStringLiteral("m00")); // 8
        p->items().setPage(1);                    // 9
        answer(9);
        // The page read asked after this one does not make it stale: its filter is still the
        // current one, so the count of 7 must be taken.
        answer(8);
        QCOMPARE(p->items().count(), qint64(7));
        QCOMPARE(pageKeys(p->items()).size(), 4);
        for (qint64 key : pageKeys(p->items()))
            QVERIFY(key > 100 && key < 200);

        // Select all of every item, then of one match: the first answer,
        // late, adds nothing.
        p->setItemsSearch(QString()); // 10
        answer(10);
        p->selectAllItems(); // 11
        p->setItemsSearch(QStringLiteral("b_c")); // 12
        answer(12);
        p->selectAllItems(); // 13
        answer(13);
        answer(11);
        // Answer 13 selected 109. Had answer 11 been applied after it, the selection would hold
        // all 12 items.
        QCOMPARE(p->items().selection().keys(), (QVector<qint64>{109}));
        // Fourteen reads, 0 to 13, means that apart from the two counts after init() no answer led
        // to another read.
        QCOMPARE(asked.size(), 14);
    }

    void selectAllAndDeselectAll()
    {
        auto p = picker(0);
        p->init({101, 999}, {});
        // Select-all compares the size of the selection with the total. It replaces the selection
        // instead of adding to it, which is how 999 disappears.
        p->selectAllItems(); // 2 of 12 chosen: selects every match, drops 999
        QCOMPARE(p->items().selection().size(), 12);
        QVERIFY(!p->items().selection().contains(999));
        QCOMPARE(checkedKeys(p->items()), pageKeys(p->items()));
        QCOMPARE(p->itemsCounterText(), QStringLiteral("Selected: 12/12"));
        p->selectAllItems(); // all chosen: deselects everything
        QCOMPARE(p->items().selection().size(), 0);
        QVERIFY(checkedKeys(p->items()).isEmpty());

        p->setItemsSearch(QStringLiteral("M00"));
        p->selectAllItems();
        QCOMPARE(p->items().selection().size(), 7);
        // The total leaves the search text out of account, so with 7 matches selected out of 12 a
        // second call does not deselect. It selects the same 7 once more.
        p->selectAllItems(); // 7 differs from 12: selects again
        QCOMPARE(p->items().selection().size(), 7);

        p->selectAllSequences();
        QVector<qint64> chosen = p->sequences().selection().keys();
        QVector<qint64> all = p->allSequenceKeys();
        // Both lists are sorted because the order of selecting is not what is tested here.
        std::sort(chosen.begin(), chosen.end());
        std::sort(all.begin(), all.end());
        QCOMPARE(chosen, all);
        QCOMPARE(positive(chosen), (QVector<qint64>{701, 702, 703, 704, 705}));
        p->selectAllSequences();
        QVERIFY(p->sequences().selection().keys().isEmpty());
    }

    void visibleToggle()
    {
        auto p = picker(0);
        p->init({101, 105}, {});
        // A partly checked page counts as not checked, so the first toggle fills it and the second
        // clears it. 105 is on page 2 and is touched by neither.
        p->items().toggleVisible(); // one row checked: all become checked
        QCOMPARE(checkedKeys(p->items()), (QVector<qint64>{110, 109, 101, 102}));
        p->items().toggleVisible(); // all checked: all unchecked
        QVERIFY(checkedKeys(p->items()).isEmpty());
        QCOMPARE(p->items().selection().keys(), (QVector<qint64>{105})); // other pages keep theirs
        p->setItemsSearch(QStringLiteral("nothing like this"));
        p->items().toggleVisible(); // empty page
        QCOMPARE(p->items().selection().keys(), (QVector<qint64>{105}));
    }

    void trennicAndQuibexSplitTheSites()
    {
        auto trennic = picker(2);
        trennic->init({301, 302}, {});
        // The two device types share the site keys: 301 and 303 belong to one, 302, 304 and 305 to
        // the other. Unlike device type 0, which keeps an unknown 999, init() here drops a key
        // that is not among the picker's own items.
        QCOMPARE(trennic->items().selection().keys(), (QVector<qint64>{302}));
        QCOMPARE(trennic->allItemKeys().size(), 3);
        QCOMPARE(trennic->itemsCounterText(), QStringLiteral("Selected: 1/3"));
        QCOMPARE(pageKeys(trennic->items()), (QVector<qint64>{302, 304, 305}));
        QVERIFY(trennic->items().model()->rows().first().text.startsWith(QStringLiteral("     Site: S02")));

        auto quibex = picker(4, Sequence::Quibex);
        quibex->init({301, 302}, {721});
        QCOMPARE(quibex->items().selection().keys(), (QVector<qint64>{301}));
        QCOMPARE(pageKeys(quibex->items()), (QVector<qint64>{301, 303}));
        QCOMPARE(positive(quibex->allSequenceKeys()), (QVector<qint64>{721, 722}));
        QCOMPARE(quibex->sequences().count(), qint64(quibex->allSequenceKeys().size()));
        QCOMPARE(quibex->family().itemsTabText(QStringLiteral("Site")), QStringLiteral("Meter Site"));
    }

    void ombrel3NarrowsTheCts()
    {
        auto p = picker(5, Sequence::Ombrel3);
        p->init({602, 601}, {});
        QCOMPARE(p->items().selection().keys(), (QVector<qint64>{601})); // primary 0 is dropped
        QCOMPARE(p->items().count(), qint64(4));
        QCOMPARE(p->itemsCounterText(), QStringLiteral("Selected: 1/4"));
        QCOMPARE(p->itemsNote(), FullSyncPicker::itemsNoteText());
        QVERIFY(p->items().model()->rows().first().text.contains(QStringLiteral("Ratio: 100:5")));

        p->setItemFilters(QDate(2025, 6, 1), QDate(2025, 6, 30), {});
        QCOMPARE(pageKeys(p->items()), (QVector<qint64>{604})); // tested in the range
        // The total follows the date range, from 4 down to 1, although it does not follow a
        // search.
        QCOMPARE(p->itemsTotal(), qint64(1));
        const QDate today = QDate::currentDate();
        p->setItemFilters(today, today, {});
        QCOMPARE(p->items().count(), qint64(0)); // none saved today
        // The list is empty at this point, yet select-all takes 4 keys, so what gets selected can
        // be more than what is shown.
        p->selectAllItems(); // without the date piece: every CT with a ratio
        QCOMPARE(p->items().selection().size(), 4);
    }

    void sequencesOfTheFamilysType_data()
    {
        QTest::addColumn<int>("deviceType");
        // The enum travels as an int, a type that QTest columns accept without registration, and
        // is cast back when the picker is made.
        QTest::addColumn<int>("sequenceType");
        QTest::addColumn<QVector<qint64>>("keys");
        QTest::newRow("series-parallel") << 0 << int(Sequence::VorelSeriesParallel) << QVector<qint64>{701, 702, 703, 704, 705};
        QTest::newRow("three-phase") << 0 << int(Sequence::VorelThreePhase) << QVector<qint64>{711};
        QTest::newRow("quibex") << 4 << int(Sequence::Quibex) << QVector<qint64>{721, 722};
        QTest::newRow("dallix, none") << 3 << int(Sequence::W7180) << QVector<qint64>{};
    }
    void sequencesOfTheFamilysType()
    {
        QFETCH(int, deviceType);
        QFETCH(int, sequenceType);
        QFETCH(QVector<qint64>, keys);
        auto p = picker(deviceType, Sequence::SEQUENCE_DEVICE_TYPE(sequenceType), 20);
        p->init({}, {});
        // Built-in sequences have negative keys and are filtered out, so the "none" row means no
        // fixture sequence, not necessarily an empty list.
        QCOMPARE(positive(pageKeys(p->sequences())), keys);
        QCOMPARE(p->sequences().count(), qint64(p->allSequenceKeys().size()));
    }

    void sequenceSearch()
    {
        auto p = picker(0);
        p->init({}, {703});
        // The lower-case text finds "Seq C", so sequences are searched without regard to case, as
        // items are.
        p->setSequencesSearch(QStringLiteral("seq c"));
        QCOMPARE(pageKeys(p->sequences()), (QVector<qint64>{703}));
        QCOMPARE(checkedKeys(p->sequences()), (QVector<qint64>{703}));
        QVERIFY(p->sequences().model()->rows().first().text.contains(QStringLiteral("Sequence Name: Seq C")));
    }

    void dallixListsChargers()
    {
        auto p = picker(3, Sequence::W7180);
        p->init({402}, {});
        QCOMPARE(p->items().count(), qint64(5));
        QCOMPARE(p->family().sequenceColumns.at(2), QStringLiteral("AC / DC"));
        QCOMPARE(checkedKeys(p->items()), (QVector<qint64>{402}));
        QVERIFY(p->items().model()->rows().first().text.contains(QStringLiteral("Site Address: 1 Main St")));
    }

    void unsupportedFamilyListsNothing()
    {
        // Set up before the picker exists, so the message is caught whether the constructor or
        // init() writes it.
        LogCapture log;
        auto p = picker(1, Sequence::Fennick);
        p->init({5}, {6});
        QVERIFY(log.contains(QStringLiteral("Full Sync not supported for this device: 1")));
        // The preselected key survives even though there is no list to check it against, so an
        // unsupported device does not lose its selection.
        QCOMPARE(p->items().selection().keys(), (QVector<qint64>{5}));
        QCOMPARE(p->items().model()->rowCount(), 0);
        QCOMPARE(p->family().itemsTabText(QStringLiteral("Site")), QString());
    }

    void aPageOfALargeTableReadsOnlyThePage()
    {
        // A file of its own keeps these 20000 rows out of the small database, whose exact counts
        // the other tests rely on.
        const QString path = dbPath("picker-large.db");
        QVERIFY(PickerDatabase::large(path, 20000));
        FullSyncPicker p(path, 0, Sequence::VorelSeriesParallel, 20, FullSyncPicker::Names());
        p.init({}, {});
        QCOMPARE(p.items().count(), qint64(20000));
        QCOMPARE(p.items().pages(), 1000);
        // 20000 items in pages of 20 make 1000 pages. The fetched-row count shows that the limit
        // is applied in the query and not by reading everything and cutting it down afterwards.
        QCOMPARE(p.items().lastFetchedRows(), 20);

        // The last page starts after 19980 rows, and the query must still hand back just 20 of
        // them.
        p.items().setPage(1000);
        QVERIFY(p.items().lastAnswerOk());
        QCOMPARE(p.items().lastFetchedRows(), 20);
        QCOMPARE(p.items().model()->rows().last().key, qint64(20000));

        p.setItemsSearch(QStringLiteral("B1999"));
        QCOMPARE(p.items().count(), qint64(10)); // B19990..B19999
        QCOMPARE(p.items().lastFetchedRows(), 10);

        // Select all reads the keys of the matches only.
        p.selectAllItems();
        QCOMPARE(p.items().selection().size(), 10);
    }
};

// Supplies main() without a GUI application. The moc output is included below because a Q_OBJECT
// class declared in a .cpp file has no header for moc to process; without it the class would lack
// its meta-object code and fail to link.
KELM_TEST_GUILESS_MAIN(TestFullSyncPicker)
#include "tst_fullsyncpicker.moc"
