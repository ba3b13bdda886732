/*
 * Runs the serial lookup and the completion lists against one seeded database that all cases
 * share. The handle is opened once the seed is filled, and the cases only read through it, so they
 * do not depend on each other's order. Lookups take the meter on screen, a text and a basis (0 for
 * the meter serial, 1 for the utility serial, 2 for the comm serial) and return a meter together
 * with flags for the panel. Completion returns an outcome beside its list, because an empty list
 * can mean either no matches or no change.
 */
#include "database/DatabaseHandle.h"
#include "instruments/vorel/VorelStatus.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "ui/testing/ManualTestingSeed.h"
#include "ui/testing/MeterLookup.h"
#include "ui/testing/MeterSerialCompletion.h"

#include <QtTest>

#include <memory>

// The meter panel's decisions on the seeded kelm.db: what a typed serial
// finds per basis and code setting, when the nameplate stays editable, and
// the completion lists per basis and restriction.
class TestMeterLookup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Has to succeed before the handle is made: both work on the database at seed.path.
        QVERIFY(seed.fill());
        // A handle made after the code was saved, as the page's is.
        db.reset(new DatabaseHandle(seed.path));
    }
    void cleanupTestCase() { db.reset(); }

    // The column "form" tells where the returned meter came from: 45 is the form put on the screen
    // meter, so it shows that the screen's values were kept, while 2, 9 or 12 shows that they were
    // not. The column "typed" is the text for the meter-SN fields and stays empty for bases 1 and
    // 2.
    void lookUpPerBasis_data()
    {
        QTest::addColumn<int>("basis");
        QTest::addColumn<bool>("codes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("utility");
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("forceEditable");
        QTest::addColumn<bool>("keepShown");

        // Basis 0 trims, finds the current revision and writes the text to
        // both meter-SN fields.
        QTest::newRow("sn found") << 0 << false << "  MT-100 " << true << "MT-100" << "U-100" << 2 << "MT-100"
                                  << false << true;
        // Unknown: the screen's values stay, the utility serial is dropped.
        QTest::newRow("sn unknown keeps screen") << 0 << false << "NOPE" << false << "NOPE" << "" << 45 << "NOPE"
                                                 << false << true;
        QTest::newRow("sn deleted meter") << 0 << false << "MT-DIRTY" << false << "MT-DIRTY" << "" << 45
                                          << "MT-DIRTY" << false << true;
        // The beginning of a custom code: no lookup, editable.
        QTest::newRow("sn partial code") << 0 << true << "hx" << false << "hx" << "U-SCREEN" << 45 << "hx" << true
                                         << true;
        // With codes switched off the same beginning is an ordinary unknown serial: the utility
        // serial is dropped and the nameplate is not forced editable.
        QTest::newRow("sn partial code, codes off") << 0 << false << "HX" << false << "HX" << "" << 45 << "HX"
                                                    << false << true;
        // The whole code: its values through the code table.
        QTest::newRow("sn whole code") << 0 << true << "HX9" << false << "HX9" << "" << 12 << "HX9" << false
                                       << true;
        // Utility and comm serials never write the meter-SN fields.
        QTest::newRow("utility found") << 1 << false << "U-100" << true << "MT-100" << "U-100" << 2 << "" << false
                                       << false;
        // Having codes on does not stop a normal search, and the leading blank is trimmed here as
        // well.
        QTest::newRow("utility found, codes on") << 1 << true << " U-208" << true << "MT-208" << "U-208" << 9 << ""
                                                 << false << false;
        // A utility serial that finds nothing is not carried into the result: both serials come
        // back empty. Contrast the next row, where the partial code "H" is kept as the utility
        // serial.
        QTest::newRow("utility of deleted meter") << 1 << false << "U-DIRTY" << false << "" << "" << 9 << ""
                                                  << false << false;
        QTest::newRow("utility partial code") << 1 << true << "H" << false << "" << "H" << 9 << "" << true << false;
        QTest::newRow("comm found") << 2 << false << "C-OTHER" << true << "MT-OTHER" << "U-OTHER" << 9 << ""
                                    << false << false;
        // Codes are on, but this text does not begin a code, so it counts as simply not found and
        // forces nothing editable.
        QTest::newRow("comm unknown") << 2 << true << "C-NONE" << false << "" << "" << 9 << "" << false << false;
    }

    void lookUpPerBasis()
    {
        QFETCH(int, basis);
        QFETCH(bool, codes);
        QFETCH(QString, text);
        QFETCH(bool, found);
        QFETCH(QString, serial);
        QFETCH(QString, utility);
        QFETCH(int, form);
        QFETCH(QString, typed);
        QFETCH(bool, forceEditable);
        QFETCH(bool, keepShown);

        // The meter on screen before the lookup.
        Meter screen;
        screen.meterSerial = QStringLiteral("SCREEN");
        screen.meterUtilitySerial = QStringLiteral("U-SCREEN");
        screen.meterForm = 45;

        MeterLookup lookup(*db, codes);
        // Only basis 0 starts from the meter on screen; the other two get a blank Meter, which is
        // why no SCREEN or U-SCREEN value is expected in their rows.
        const MeterLookup::Result r = lookup.lookUp(basis == 0 ? screen : Meter(), text, basis);
        QCOMPARE(r.foundInDb, found);
        // foundInDb and a positive record key have to agree: a kept screen meter or a code's
        // values must not look like a stored record.
        QCOMPARE(r.meter.recordKey > 0, found);
        QCOMPARE(r.meter.meterSerial, serial);
        QCOMPARE(r.meter.meterUtilitySerial, utility);
        QCOMPARE(r.meter.meterForm, form);
        QCOMPARE(r.typedText, typed);
        QCOMPARE(r.forceEditable, forceEditable);
        QCOMPARE(r.keepShownSerials, keepShown);
    }

    void lookUpFindsCurrentRevisionAndCodeValues()
    {
        MeterLookup lookup(*db, true);
        const Meter m100 = lookup.lookUp(Meter(), QStringLiteral("MT-100"), 0).meter;
        QCOMPARE(m100.meterKh, 7.2);
        QCOMPARE(m100.meterVoltage, 240.0);
        // Typed in lower case, the code still matches. Its values are filled in, but recordKey
        // stays 0 because no stored meter stands behind them.
        const Meter code = lookup.lookUp(Meter(), QStringLiteral("hx9"), 0).meter;
        QCOMPARE(code.recordKey, 0);
        QCOMPARE(code.meterVoltage, 480.0);
        QCOMPARE(code.meterClass, 200);
        QCOMPARE(code.meterKh, 3.6);
    }

    // Three blanks count as empty text. Nothing of the old meter may survive, including recordKey
    // 5, so the result is compared with a whole default Meter.
    void blankTextClearsEverySerial()
    {
        Meter screen;
        screen.meterSerial = QStringLiteral("MT-100");
        screen.meterUtilitySerial = QStringLiteral("U-100");
        screen.meterComSerial = QStringLiteral("C-100");
        screen.recordKey = 5;
        for (int basis = 0; basis < 3; ++basis) {
            const MeterLookup::Result r = MeterLookup(*db, true).lookUp(screen, QStringLiteral("   "), basis);
            QCOMPARE(r.meter, Meter());
            QVERIFY(r.typedText.isEmpty());
            QVERIFY(!r.foundInDb);
            QVERIFY(!r.forceEditable);
            // Expected for every basis here, although a non-blank text on basis 1 or 2 gives false
            // in the rows of lookUpPerBasis.
            QVERIFY(r.keepShownSerials);
        }
    }

    // In the rows below, a forced-editable nameplate is open in modes 0 and 1 but not in 2 or 8.
    // Without forcing, it is open only in mode 0 and only while the meter was not found.
    void nameplateEditable_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("forceEditable");
        QTest::addColumn<bool>("found");
        QTest::addColumn<bool>("editable");
        QTest::newRow("idle, not found") << 0 << false << false << true;
        QTest::newRow("idle, found") << 0 << false << true << false;
        QTest::newRow("idle, partial code") << 0 << true << false << true;
        QTest::newRow("listening, not found") << 1 << false << false << false;
        QTest::newRow("listening, partial code") << 1 << true << false << true;
        QTest::newRow("drive, partial code") << 2 << true << false << false;
        QTest::newRow("sequence, not found") << 4 << false << false << false;
        QTest::newRow("wfg calibration, partial code") << 8 << true << false << false;
    }

    void nameplateEditable()
    {
        QFETCH(int, mode);
        QFETCH(bool, forceEditable);
        QFETCH(bool, found);
        QFETCH(bool, editable);
        VorelStatus status;
        status.operatingMode = static_cast<VorelStatus::VR_OPERATING_MODE>(mode);
        QCOMPARE(MeterLookup::nameplateEditable(forceEditable, found, status), editable);
    }

    // Form and voltage restrict the list only as a pair. Both zero or both negative means no
    // restriction, and two positive values filter on both.
    void completionPerBasis_data()
    {
        QTest::addColumn<int>("basis");
        QTest::addColumn<int>("form");
        QTest::addColumn<int>("voltage");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QStringList>("list");

        const QStringList allSerials{"MT-100", "MT-208", "MT-OTHER", "MT-THIRD"};
        QTest::newRow("serials") << 0 << 0 << 0 << int(MeterSerialCompletion::Replace) << allSerials;
        QTest::newRow("serials, negative pair") << 0 << -1 << -5 << int(MeterSerialCompletion::Replace)
                                                << allSerials;
        QTest::newRow("serials of form 2 at 240 V") << 0 << 2 << 240 << int(MeterSerialCompletion::Replace)
                                                    << QStringList{"MT-100"};
        QTest::newRow("serials of form 9 at 208 V") << 0 << 9 << 208 << int(MeterSerialCompletion::Replace)
                                                    << QStringList{"MT-208"};
        QTest::newRow("nothing of form 2 at 120 V") << 0 << 2 << 120 << int(MeterSerialCompletion::Replace)
                                                    << QStringList();
        QTest::newRow("utility serials of form 9 at 120 V") << 1 << 9 << 120 << int(MeterSerialCompletion::Replace)
                                                            << QStringList{"U-OTHER"};
        // Three entries against four meter serials: the list does not need one comm serial per
        // meter, and no blank entry is expected for the gap.
        QTest::newRow("comm serials") << 2 << 0 << 0 << int(MeterSerialCompletion::Replace)
                                      << QStringList{"C-100", "C-OTHER", "C-THIRD"};
        // The list is empty here too, just as for form 2 at 120 V, so a caller has to look at the
        // outcome: Keep leaves the shown list alone, Replace clears it.
        QTest::newRow("one negative keeps") << 0 << -1 << 120 << int(MeterSerialCompletion::Keep) << QStringList();
        QTest::newRow("basis 3 refused") << 3 << 0 << 0 << int(MeterSerialCompletion::Refused) << QStringList();
    }

    void completionPerBasis()
    {
        QFETCH(int, basis);
        QFETCH(int, form);
        QFETCH(int, voltage);
        QFETCH(int, outcome);
        QFETCH(QStringList, list);
        const MeterSerialCompletion::Result r = MeterSerialCompletion::serials(*db, basis, form, voltage);
        QCOMPARE(int(r.outcome), outcome);
        QCOMPARE(r.list, list);
        if (outcome == MeterSerialCompletion::Refused)
            QCOMPARE(r.message, QStringLiteral("Meter search basis is not supported: 3"));
    }

    void halfRestrictionKeepsTheList()
    {
        // One half zero and the other positive is a restriction still being entered, so the
        // outcome is Keep, this time with a message for the user.
        for (const auto& pair : {qMakePair(0, 120), qMakePair(2, 0)}) {
            const MeterSerialCompletion::Result r = MeterSerialCompletion::serials(*db, 0, pair.first, pair.second);
            QCOMPARE(r.outcome, MeterSerialCompletion::Keep);
            QCOMPARE(r.message, MeterSerialCompletion::halfRestrictionMessage());
        }
    }

    void restrictionValuesAreBound()
    {
        // A condition text is a value, never SQL: nothing matches, nothing runs.
        LogCapture log;
        const QStringList before = db->getAllMeterSerials();
        // Pasted into the SQL text, this condition would hold for each row and list all serials.
        // Bound as a value it is compared with meterForm as a whole and matches nothing.
        const QStringList hostile =
            db->getMeterFieldList(QStringLiteral("meterSerial"), {{QStringLiteral("meterForm"), "1' OR '1'='1"}});
        QVERIFY(hostile.isEmpty());
        QCOMPARE(db->getAllMeterSerials(), before);
        // Only Meter columns are taken.
        QVERIFY(db->getMeterFieldList(QStringLiteral("meterSerial\" FROM Meter --"), {}).isEmpty());
        // The column name cannot be bound like a value, so it is checked against the table's
        // columns instead, and the refusal is logged.
        QVERIFY(log.contains(QStringLiteral("is not part of Meter table")));
    }

private:
    // Declared before db so that it is destroyed after it: members go in reverse order, and the
    // handle is closed before the seed it reads from goes away.
    ManualTestingSeed seed;
    std::unique_ptr<DatabaseHandle> db;
};

KELM_TEST_GUILESS_MAIN(TestMeterLookup)
#include "tst_meterlookup.moc"
