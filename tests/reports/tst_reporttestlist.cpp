/*
 * Checks the row lists of the report dialog and the way checked row keys are turned back into a
 * reduced result. Small results are built in memory by a shared template, passed to the row
 * functions, and flattened to text lines so that keys, texts and order are compared at once. The
 * selection tests go the other way, from keys to the tests that remain. Most keys are the padded
 * one-based test index and iteration, but charger rows use the record key. Tests that expect log
 * messages, or none, create their LogCapture before the call they watch.
 */
#include "reports/viewer/ReportTestList.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"

#include <QJsonObject>

namespace {

// Builds a result of any family, since the members set here exist in all of them. The defaults
// give a passed test without an error.
template <typename Result>
Result test(int type, int index, int iteration, bool passed = true, const QString& error = QString())
{
    Result t;
    // Index 11 with iteration 2 gives 1112. The key is never zero, because a zero key marks an
    // unsaved test, which several lists leave out; a test that needs one sets it to zero
    // afterwards.
    t.recordKey = 1000 + 10 * index + iteration;
    t.testType = TestSetup::TestType(type);
    t.testIndex = index;
    t.testIteration = iteration;
    t.passed = passed;
    t.testError = error;
    return t;
}

// The rows as "key|type|index|status" lines.
QStringList lines(const ReportTestList::Rows& rows)
{
    // Texts are taken in the order of the columns, so the result does not depend on the order of
    // members in the JSON object.
    QStringList out;
    for (const QJsonValue& item : rows.items) {
        const QJsonObject row = item.toObject();
        // A row is an object with one member, named by the row key. Any other shape returns a
        // single explaining line, which then shows up in the failed comparison.
        if (row.size() != 1)
            return {QStringLiteral("row with %1 members").arg(row.size())};
        const QString key = row.keys().first();
        const QJsonObject texts = row.value(key).toObject();
        QStringList parts{key};
        for (const QString& column : rows.columns) {
            // A column that the row lacks is skipped, while one that is present but empty leaves
            // an empty field. A site scan without a status therefore ends after its index, and an
            // empty type shows as two bars in a row.
            if (texts.contains(column))
                parts << texts.value(column).toString();
        }
        out << parts.join(QLatin1Char('|'));
    }
    return out;
}

// Gives the keys in stored order, so a selection can be compared by key instead of member by
// member.
QStringList keysOf(const QVector<CtTestResult>& tests)
{
    QStringList out;
    for (const CtTestResult& t : tests)
        out << ReportTestList::keyOf(t);
    return out;
}

// A visit with the same three CT tests on all phases, a VT test on the first phase alone and three
// site scans. Of the scans only the first gets a row: the second has an error and the third is
// unsaved.
MeterStationSequenceResult trennicVisit()
{
    MeterStationSequenceResult v;
    v.meterSequenceResult.results << test<MeterTestResult>(TestSetup::MeterDemand, 0, 0);
    for (int p = 0; p < 3; ++p) {
        v.ctSequenceResult[p].results << test<CtTestResult>(TestSetup::CtVerification, 1, 0)
                                      << test<CtTestResult>(TestSetup::CtRatioAndBurden, 2, 0)
                                      << test<CtTestResult>(TestSetup::CtRatioAndBurden, 2, 1);
    }
    v.vtSequenceResult[0].results << test<VtTestResult>(TestSetup::VtVerification, 3, 0);
    SiteScanTestResult good = test<SiteScanTestResult>(TestSetup::SiteScanPlus, 4, 0);
    SiteScanTestResult failed = test<SiteScanTestResult>(TestSetup::SiteScanPlus, 5, 0, true, QStringLiteral("x"));
    SiteScanTestResult unsaved = test<SiteScanTestResult>(TestSetup::SiteScanPlus, 6, 0);
    unsaved.recordKey = 0;
    v.ssResults << good << failed << unsaved;
    return v;
}

} // namespace

class TestReportTestList : public QObject
{
    Q_OBJECT

private slots:
    void indexTexts_data()
    {
        QTest::addColumn<int>("testNumber");
        QTest::addColumn<int>("iteration");
        QTest::addColumn<QString>("padded");
        QTest::addColumn<QString>("plain");
        // The padded form fills both numbers to five digits. It is the form used as row key, where
        // text order then equals number order up to 99999.
        QTest::newRow("12th test, 3rd iteration") << 12 << 3 << "00012-00003" << "12-3";
        QTest::newRow("first") << 1 << 1 << "00001-00001" << "1-1";
        // Five digits are a minimum width: 123456 keeps all six.
        QTest::newRow("not cut") << 123456 << 1 << "123456-00001" << "123456-1";
    }
    void indexTexts()
    {
        QFETCH(int, testNumber);
        QFETCH(int, iteration);
        QFETCH(QString, padded);
        QFETCH(QString, plain);
        QCOMPARE(ReportTestList::testIndexText(testNumber, iteration, true), padded);
        QCOMPARE(ReportTestList::testIndexText(testNumber, iteration, false), plain);
    }

    void families_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("quibex");
        QTest::addColumn<bool>("ombrel3");
        QTest::newRow("Quibex") << "Quibex Q5" << true << false;
        // The Quibex match depends on case, the Ombrel3 match does not.
        QTest::newRow("quibex lower case") << "quibex q5" << false << false;
        QTest::newRow("Ombrel3 any case") << "OMBREL3-CT" << false << true;
        QTest::newRow("empty") << "" << false << false;
    }
    void families()
    {
        QFETCH(QString, model);
        QFETCH(bool, quibex);
        QFETCH(bool, ombrel3);
        QCOMPARE(ReportTestList::isQuibexModel(model), quibex);
        QCOMPARE(ReportTestList::isOmbrel3Model(model), ombrel3);
    }

    void headerTexts()
    {
        const QDateTime start(QDate(2021, 3, 5), QTime(10, 30));
        const QDateTime end(QDate(2021, 3, 5), QTime(11, 45));
        // The last argument chooses the form. The long form names the date once, which fits this
        // case of a start and an end on the same day.
        QCOMPARE(ReportTestList::dateText(start, end, false), QStringLiteral("2021-03-05 10:30-2021-03-05 11:45"));
        QCOMPARE(ReportTestList::dateText(start, end, true), QStringLiteral("Mar 05, 2021 10:30-11:45"));
        // The number is passed in and not read from the clock, so the whole name can be compared.
        QCOMPARE(ReportTestList::defaultFileName(QStringLiteral("M-1"), start, 1700000000123),
                 QStringLiteral("M-1-2021-03-05-1700000000123.pdf"));
    }

    void meterRows_data()
    {
        QTest::addColumn<QVector<int>>("types");
        QTest::addColumn<bool>("asFoundAsLeft");
        QTest::newRow("demand and energy only") << QVector<int>{5, 4} << false;
        // One accuracy test is enough to offer the As Found / As Left table, even when another
        // type comes first in the list.
        QTest::newRow("one accuracy") << QVector<int>{5, 0} << true;
        QTest::newRow("one time run") << QVector<int>{2} << true;
        QTest::newRow("none") << QVector<int>{} << false;
    }
    void meterRows()
    {
        QFETCH(QVector<int>, types);
        QFETCH(bool, asFoundAsLeft);
        MeterSequenceResult r;
        // Passed and failed tests alternate, so the flag and the row count are shown not to depend
        // on the outcome.
        for (int i = 0; i < types.size(); ++i)
            r.results << test<MeterTestResult>(types[i], i, 0, i % 2 == 0);
        const ReportTestList::Rows rows = ReportTestList::meterRows(r);
        QCOMPARE(rows.hasAsFoundAsLeft, asFoundAsLeft);
        QCOMPARE(rows.columns, (QStringList{"Test Type", "Test Index", "Status"}));
        QCOMPARE(rows.items.size(), types.size());
    }

    void meterStatuses()
    {
        MeterSequenceResult r;
        // Index and iteration are stored from zero and shown from one: 11 and 2 become 12-3. The
        // rows keep the stored order, and an error text takes the place of the status even though
        // the test is marked as passed.
        r.results << test<MeterTestResult>(TestSetup::MeterAccuracy, 11, 2)
                  << test<MeterTestResult>(TestSetup::MeterDemand, 0, 0, false)
                  << test<MeterTestResult>(TestSetup::MeterDrive, 1, 0, true, QStringLiteral("Overload"));
        QCOMPARE(lines(ReportTestList::meterRows(r)),
                 (QStringList{"00012-00003|MeterAccuracy|12-3|Passed", "00001-00001|MeterDemand|1-1|Failed",
                              "00002-00001|MeterDrive|2-1|Overload"}));
    }

    void transformerRows()
    {
        // The tests are stored with the indexes 2, 0, 1, so sorted and stored order can be told
        // apart.
        CtSequenceResult ct;
        ct.results << test<CtTestResult>(TestSetup::CtBurden, 2, 0) << test<CtTestResult>(TestSetup::CtRatio, 0, 0)
                   << test<CtTestResult>(TestSetup::Ombrel3Demagnetization, 1, 0);
        CtTestResult unsaved = test<CtTestResult>(TestSetup::CtAdmittance, 3, 0);
        unsaved.recordKey = 0;
        ct.results << unsaved;
        // With true the rows are sorted, the unsaved test is left out and the Ombrel3 type gets
        // its short name. With false, below, the stored order, the unsaved test and the full type
        // name are kept.
        QCOMPARE(lines(ReportTestList::ctRows(ct, true)),
                 (QStringList{"00001-00001|Ratio|1-1|Passed", "00002-00001|Demagnetization|2-1|Passed",
                              "00003-00001|Burden|3-1|Passed"}));
        QCOMPARE(lines(ReportTestList::ctRows(ct, false)),
                 (QStringList{"00003-00001|Burden|3-1|Passed", "00001-00001|Ratio|1-1|Passed",
                              "00002-00001|Ombrel3Demagnetization|2-1|Passed", "00004-00001|Admittance|4-1|Passed"}));

        VtSequenceResult vt;
        vt.results << test<VtTestResult>(TestSetup::Ombrel3RatioAndBurden, 0, 0)
                   << test<VtTestResult>(TestSetup::VtVerification, 1, 0, false);
        // The unsaved test also failed, so the second list shows that neither property hides it
        // when the flag is false.
        vt.results[1].recordKey = 0;
        QCOMPARE(lines(ReportTestList::vtRows(vt, true)), (QStringList{"00001-00001|Ratio with Burden|1-1|Passed"}));
        QCOMPARE(lines(ReportTestList::vtRows(vt, false)),
                 (QStringList{"00001-00001|Ombrel3RatioAndBurden|1-1|Passed", "00002-00001|VT Verification|2-1|Failed"}));
    }

    void trennicStatuses_data()
    {
        QTest::addColumn<bool>("failB");
        QTest::addColumn<bool>("errorC");
        QTest::addColumn<QString>("status");
        QTest::newRow("all passed") << false << false << "All Phases Passed";
        QTest::newRow("one failed") << true << false << "Some Phases Failed";
        QTest::newRow("one invalid") << false << true << "Some Phases Invalid";
        // An error outranks a failure, even when they are on different phases.
        QTest::newRow("invalid wins") << true << true << "Some Phases Invalid";
    }
    void trennicStatuses()
    {
        QFETCH(bool, failB);
        QFETCH(bool, errorC);
        QFETCH(QString, status);
        MeterStationSequenceResult v = trennicVisit();
        // Entry 1 is index 2, iteration 0, so only the row 00003-00001 may change. Iteration 1 of
        // the same test has its own row and must stay at all phases passed.
        v.ctSequenceResult[1].results[1].passed = !failB;
        if (errorC)
            v.ctSequenceResult[2].results[1].testError = QStringLiteral("Saturated");
        LogCapture log;
        const QStringList rows = lines(ReportTestList::trennicRows(v));
        // The VT row reads all phases passed although only one phase has a test: phases without
        // that test do not count against it. The site scan row has no status text.
        QCOMPARE(rows, (QStringList{"00001-00001|MeterDemand|1-1|Passed", "00002-00001|CT Verification|2-1|All Phases Passed",
                                    "00003-00001|Ratio with Burden|3-1|" + status,
                                    "00003-00002|Ratio with Burden|3-2|All Phases Passed",
                                    "00004-00001|VT Verification|4-1|All Phases Passed", "00005-00001|Site Scan|5-1"}));
        QVERIFY(log.messages().isEmpty());
    }

    void trennicOddRows()
    {
        MeterStationSequenceResult v = trennicVisit();
        // The other two phases keep their CT tests, yet no CT row appears, because the rows are
        // taken from the tests of the first phase.
        v.ctSequenceResult[0].results.clear();
        v.vtSequenceResult[0].results[0].testType = TestSetup::VtRatioAndBurden;
        v.ctSequenceResult[1].results << test<CtTestResult>(TestSetup::MeterAccuracy, 9, 0);
        LogCapture log;
        const QStringList rows = lines(ReportTestList::trennicRows(v));
        // No phase A CT tests: no CT rows; a VT row of another type keeps an empty type.
        QCOMPARE(rows, (QStringList{"00001-00001|MeterDemand|1-1|Passed", "00004-00001||4-1|All Phases Passed",
                                    "00005-00001|Site Scan|5-1"}));
        QVERIFY(log.contains(QStringLiteral("Invalid test type: Not a Vt test!")));
        // With no CT rows built, the CT message cannot come from the call above, so the type name
        // is asked for directly.
        QCOMPARE(ReportTestList::ctTypeName(TestSetup::MeterAccuracy, false, true), QString());
        QVERIFY(log.contains(QStringLiteral("Invalid test type: Not a Ct test!")));
    }

    void stationSelection()
    {
        const MeterStationSequenceResult v = trennicVisit();
        // Starts as true, so the false expected below proves that the call wrote it.
        bool siteScan = true;
        // One CT row: that test in all three phases and nothing else.
        MeterStationSequenceResult chosen =
            ReportTestList::checkedStationResult(v, {QStringLiteral("00003-00002")}, &siteScan);
        QVERIFY(!siteScan);
        for (int p = 0; p < 3; ++p) {
            QCOMPARE(keysOf(chosen.ctSequenceResult[p].results), QStringList{"00003-00002"});
            QVERIFY(chosen.vtSequenceResult[p].results.isEmpty());
        }
        QVERIFY(chosen.meterSequenceResult.results.isEmpty());
        QVERIFY(chosen.ssResults.isEmpty());

        // The keys are given in another order than the tests are stored, which must not matter.
        chosen = ReportTestList::checkedStationResult(v, {QStringLiteral("00005-00001"), QStringLiteral("00001-00001")},
                                                      &siteScan);
        QVERIFY(siteScan);
        QCOMPARE(chosen.ssResults.size(), 1);
        QCOMPARE(chosen.meterSequenceResult.results.size(), 1);
        // A failed scan has no row, but a key that names it keeps it.
        chosen = ReportTestList::checkedStationResult(v, {QStringLiteral("00006-00001")}, &siteScan);
        QVERIFY(siteScan);
        QCOMPARE(chosen.ssResults.first().testError, QStringLiteral("x"));

        // The Quibex selection touches only the meter tests.
        const MeterStationSequenceResult quibex = ReportTestList::checkedQuibexResult(v, {});
        // The empty key list removes the meter test, while the CT, VT and site scan lists keep
        // their full size, the failed and the unsaved scan included.
        QVERIFY(quibex.meterSequenceResult.results.isEmpty());
        QCOMPARE(quibex.ctSequenceResult[1].results.size(), 3);
        QCOMPARE(quibex.vtSequenceResult[0].results.size(), 1);
        QCOMPARE(quibex.ssResults.size(), 3);
        // The selection works on a copy; the visit passed in keeps its meter test.
        QCOMPARE(v.meterSequenceResult.results.size(), 1);
    }

    void plainSelections()
    {
        MeterSequenceResult m;
        m.sequenceResultId = QStringLiteral("{m}");
        // The keys are 00001-00001, 00001-00002 and 00002-00001. Choosing the last two must drop
        // only the first, which shares its index with the second.
        m.results << test<MeterTestResult>(0, 0, 0) << test<MeterTestResult>(0, 0, 1) << test<MeterTestResult>(2, 1, 0);
        const MeterSequenceResult chosen =
            ReportTestList::checkedMeterResult(m, {QStringLiteral("00001-00002"), QStringLiteral("00002-00001")});
        QCOMPARE(chosen.results.size(), 2);
        QCOMPARE(chosen.results[0].testIteration, 1);
        // Members other than the test list are carried over to the reduced result.
        QCOMPARE(chosen.sequenceResultId, QStringLiteral("{m}"));
        // The plain text shown to the user is no key: 1-1 matches nothing although 00001-00001
        // exists.
        QVERIFY(ReportTestList::checkedMeterResult(m, {QStringLiteral("1-1")}).results.isEmpty());

        CtSequenceResult ct;
        ct.results << test<CtTestResult>(8, 0, 0) << test<CtTestResult>(9, 1, 0);
        QCOMPARE(keysOf(ReportTestList::checkedCtResult(ct, {QStringLiteral("00002-00001")}).results),
                 QStringList{"00002-00001"});
        VtSequenceResult vt;
        vt.results << test<VtTestResult>(14, 0, 0);
        QCOMPARE(ReportTestList::checkedVtResult(vt, {}).results.size(), 0);
    }

    void evseRows()
    {
        EvseCharger charger;
        charger.chargerSerial = QStringLiteral("CH-1");
        EvsePort port;
        port.portName = QStringLiteral("PORT1");
        charger.ports << port;
        EvseSequenceResult r;
        r.evsePortName = QStringLiteral("PORT1");
        // The record keys become 1010, 1000 and 1020, in stored order. The GFCI test also has a
        // simulation name, which must not appear in its row.
        EvseTestResult gfci = test<EvseTestResult>(TestSetup::EvseGfci, 1, 0);
        gfci.simTestName = QStringLiteral("FL");
        EvseTestResult sim = test<EvseTestResult>(TestSetup::EvseSimulation, 0, 0, false, QStringLiteral("No power"));
        sim.simTestName = QStringLiteral("NL");
        EvseTestResult dirty = test<EvseTestResult>(TestSetup::EvseDiode, 2, 0);
        dirty.dirty = true;
        r.results << gfci << sim << dirty;

        ReportTestList::Rows rows = ReportTestList::dallixRows(r, charger);
        QCOMPARE(rows.columns.size(), 5);
        // The dirty test gets no row. An error here gives the word Invalid and not the error text,
        // unlike in the meter rows.
        QCOMPARE(lines(rows), (QStringList{"1010|EvseGfci|2-1 GFCI|Passed|CH-1|PORT1",
                                           "1000|EvseSimulation|1-1 NL|Invalid|CH-1|PORT1"}));
        // A port name that the charger does not have leaves the port text empty, but the row is
        // still listed.
        r.evsePortName = QStringLiteral("PORT9");
        rows = ReportTestList::dallixRows(r, charger);
        QCOMPARE(lines(rows).first(), QStringLiteral("1010|EvseGfci|2-1 GFCI|Passed|CH-1|"));

        // The keys are given in reverse, and the tests still come back in the order in which they
        // are stored.
        const QVector<EvseTestResult> chosen =
            ReportTestList::checkedEvseTests(r, {QStringLiteral("1020"), QStringLiteral("1000")});
        QCOMPARE(chosen.size(), 2); // dirty tests stay when their key is checked
        QCOMPARE(chosen[0].recordKey, 1000);
        QCOMPARE(chosen[1].recordKey, 1020);
    }
};

KELM_TEST_GUILESS_MAIN(TestReportTestList)
#include "tst_reporttestlist.moc"
