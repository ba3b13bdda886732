/*
 * Checks the serial field decisions against a small database filled once before the first test.
 * Most tests are tables: a _data function supplies rows and the function of the same name turns
 * each row into a call and compares the result. The lookup tests identify a meter by its record
 * key, with 0 meaning none was found, while the decision tests fill an Input and read back the
 * state, texts and flags. The expected keys and serials in the rows depend on the meters saved in
 * initTestCase, so both must change together.
 */
#include "support/TestMain.h"

#include "database/DatabaseHandle.h"
#include "ui/testing/MeterSerialIcons.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
// Builds one stored revision. The minutes are added to 08:00 on a fixed day and give revisions of
// one serial their order: M1 with key 101 is stamped 08:00 and key 102 is stamped 08:05, so 102 is
// the newest.
Meter meter(qint64 key, const QString& serial, const QString& utility, const QString& comm, int minutes)
{
    Meter m;
    m.recordKey = key;
    m.meterSerial = serial;
    m.meterUtilitySerial = utility;
    m.meterComSerial = comm;
    m.insertedBy = QStringLiteral("Ann");
    m.insertedDateTime = QDateTime(QDate(2024, 1, 1), QTime(8, 0)).addSecs(minutes * 60);
    return m;
}

// Supplies just the field names that appear in the conflict texts. Each test sets the search,
// serials and screen it needs, and leaves the other members at their defaults.
MeterSerialIcons::Input names()
{
    MeterSerialIcons::Input in;
    in.nomMeterSN = QStringLiteral("Meter SN");
    in.nomUtilitySerial = QStringLiteral("Utility Serial");
    in.nomCommSerial = QStringLiteral("Comm Serial");
    return in;
}
} // namespace

// The decisions behind the serial fields' icons, on a small kelm.db:
// M1 (utility U1, comm C1) in two revisions, the newer with Kh 3.6;
// M2 (U2, C2); M3 whose newest revision is deleted; M4 of form 2 at 240 V.
class TestMeterSerialIcons : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the other tests and runs none of them if a check here fails.
    // No later test saves a meter, so the rows can rely on these records in whatever order they
    // run.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        db.reset(new DatabaseHandle(dir.filePath(QStringLiteral("kelm.db"))));
        QCOMPARE(db->initDatabase().errorCode, 0);
        Meter m1old = meter(101, "M1", "U1", "C1", 0);
        Meter m1 = meter(102, "M1", "U1", "C1", 5);
        m1.meterKh = 3.6;
        Meter m3 = meter(302, "M3", "U3", "", 5);
        // The dirty flag on the newest revision makes the whole meter count as deleted: a search
        // for M3 must give key 0 and not fall back to the older, unflagged revision 301.
        m3.dirty = true;
        Meter m4 = meter(401, "M4", "U4", "C4", 0);
        m4.meterForm = 2;
        m4.meterVoltage = 240;
        for (const Meter& m : {m1old, m1, meter(201, "M2", "U2", "C2", 0), meter(301, "M3", "U3", "", 0), m3, m4})
            QCOMPARE(db->saveMeter(m).errorCode, 0);
        // Gives the prefix tests a code to match: "ZQ" is the beginning of ZQX9, while "ZQX9" is
        // the code in full.
        HlnCodeRecord code;
        code.code = QStringLiteral("ZQX9");
        code.form = 12;
        QCOMPARE(db->getCodeTables().saveCustomCode(code).errorCode, 0);
    }

    // Basis 0 searches by meter serial, 1 by utility serial and 2 by comm serial; the last row
    // expects another value, here 7, to search by meter serial too. C1 is stored with both 101 and
    // 102, and the newer one must come back.
    void searchedMeterPerBasis_data()
    {
        QTest::addColumn<int>("basis");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("key");
        QTest::newRow("serial, newest revision") << 0 << "M1" << qint64(102);
        QTest::newRow("utility") << 1 << "U2" << qint64(201);
        QTest::newRow("comm gives the newest of its serial") << 2 << "C1" << qint64(102);
        QTest::newRow("deleted meter") << 0 << "M3" << qint64(0);
        QTest::newRow("unknown") << 1 << "U9" << qint64(0);
        QTest::newRow("other basis by serial") << 7 << "M2" << qint64(201);
    }

    void searchedMeterPerBasis()
    {
        QFETCH(int, basis);
        QFETCH(QString, text);
        QFETCH(qint64, key);
        QCOMPARE(MeterSerialIcons::searchedMeter(*db, basis, text, false).recordKey, key);
    }

    // A stored meter shown as stored: the exists text with its key. An edit
    // of Kh asks for the revert; undoing it gives the exists state back.
    void existsThenRevertAfterKhEditAndBack()
    {
        MeterSerialIcons::Input in = names();
        // The blanks around M1 must not matter: the search still finds the meter and agrees with
        // the unpadded serial in meterSn.
        in.searchText = QStringLiteral(" M1 ");
        in.meterSn = QStringLiteral("M1");
        in.screen = db->getMeter(QStringLiteral("M1"));
        in.completeView = true;
        MeterSerialIcons::Result r = MeterSerialIcons::decide(*db, in);
        QCOMPARE(r.basisState, MeterSerialIcons::ExistsState);
        QCOMPARE(r.basisText, QStringLiteral("Meter exists in database.\nRecord Key: 102\n"));
        QVERIFY(!r.revert);

        in.screen.meterKh = 5.4;
        r = MeterSerialIcons::decide(*db, in);
        QVERIFY(r.revert);
        QCOMPARE(r.basisState, MeterSerialIcons::NoBasisState);

        // Differs from the stored 3.6 by about 3.6e-14, which a double can still represent, so an
        // exact comparison would keep asking for the revert. The edit to 5.4 above is far outside
        // that tolerance.
        in.screen.meterKh = 3.6 * (1 + 1e-14);
        r = MeterSerialIcons::decide(*db, in);
        QVERIFY(!r.revert);
        QCOMPARE(r.basisState, MeterSerialIcons::ExistsState);

        // An empty meter SN while the utility serial finds M1 is a difference.
        in.basis = 1;
        in.searchText = QStringLiteral("U1");
        in.meterSn.clear();
        r = MeterSerialIcons::decide(*db, in);
        QVERIFY(r.revert);
    }

    // The rows fix which fields count in which view. Voltage counts in the minimal view and down
    // to 0.0001, whereas Kt tolerates 1e-13. Maker and the demand flag count only in the complete
    // view. The serial that is the search basis is left out of the comparison, so a changed
    // utility serial differs with basis 0 but not with basis 1.
    void screenComparison_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("basis");
        QTest::addColumn<bool>("completeView");
        QTest::addColumn<bool>("differs");
        QTest::newRow("voltage exact") << "voltage" << 0 << false << true;
        QTest::newRow("Kt within 1e-12") << "ktFuzzy" << 0 << false << false;
        QTest::newRow("maker, minimal view") << "maker" << 0 << false << false;
        QTest::newRow("maker, complete view") << "maker" << 0 << true << true;
        QTest::newRow("maker with blanks") << "makerBlanks" << 0 << true << false;
        QTest::newRow("utility, basis 0") << "utility" << 0 << true << true;
        QTest::newRow("utility, basis 1") << "utility" << 1 << true << false;
        QTest::newRow("comm, basis 2") << "comm" << 2 << true << false;
        QTest::newRow("demand flag") << "demand" << 0 << true << true;
        QTest::newRow("demand flag, minimal") << "demand" << 0 << false << false;
        QTest::newRow("base trimmed") << "base" << 0 << false << false;
    }

    // Each row changes one field of an otherwise equal copy, so the result can only come from that
    // field. A name without a branch here leaves the copy unchanged, so a new row needs its own
    // branch.
    void screenComparison()
    {
        QFETCH(QString, field);
        QFETCH(int, basis);
        QFETCH(bool, completeView);
        QFETCH(bool, differs);
        const Meter stored = meter(1, "S1", "U", "C", 0);
        Meter screen = stored;
        if (field == "voltage")
            screen.meterVoltage = 120.0001;
        else if (field == "ktFuzzy")
            screen.meterKt = stored.meterKt + 1e-13;
        else if (field == "maker")
            screen.meterManufacturer = QStringLiteral("Acme");
        else if (field == "makerBlanks")
            screen.meterManufacturer = QStringLiteral("  ");
        else if (field == "utility")
            screen.meterUtilitySerial = QStringLiteral("U-other");
        else if (field == "comm")
            screen.meterComSerial = QStringLiteral("C-other");
        else if (field == "demand")
            screen.hasDemand = true;
        else if (field == "base")
            screen.meterBase = QStringLiteral(" S ");
        QCOMPARE(MeterSerialIcons::screenDiffers(screen, stored, basis, completeView), differs);
    }

    // The three conflict texts and the fields that carry them; only the
    // meter-SN conflicts force the revert.
    void conflicts_data()
    {
        // An empty text means that the field carries no conflict. Every row needs three texts,
        // since the test reads indexes 0 to 2.
        QTest::addColumn<int>("basis");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("sn");
        QTest::addColumn<QString>("utility");
        QTest::addColumn<QString>("comm");
        QTest::addColumn<QStringList>("texts"); // meter SN, utility, comm
        QTest::addColumn<bool>("revert");
        // U2 finds M2 while M1 is typed, so the serial field names M2 as the expected meter and
        // the utility field names M2 as the owner.
        QTest::newRow("typed SN not the one the utility serial finds")
            << 1 << "U2" << "M1" << "U2" << ""
            << QStringList{MeterSerialIcons::expectedSerialText("Meter SN", "M2"),
                           MeterSerialIcons::otherOwnerText("Utility Serial", "M2"), ""}
            << true;
        QTest::newRow("stored SN with another meter's utility serial")
            << 0 << "M1" << "M1" << "U2" << "C1"
            << QStringList{"", MeterSerialIcons::otherOwnerText("Utility Serial", "M2"), ""} << false;
        // NEW is not stored. U1 leads to M1 and C2 to M2, so each field names its own owner. In
        // the next row U1 and C1 both lead to M1, and a single text on the meter SN field replaces
        // the two.
        QTest::newRow("new SN, serials of two meters")
            << 0 << "NEW" << "NEW" << "U1" << "C2"
            << QStringList{"", MeterSerialIcons::ownerText("Utility Serial", "M1"),
                           MeterSerialIcons::ownerText("Comm Serial", "M2")}
            << false;
        QTest::newRow("new SN, serials of one meter")
            << 0 << "NEW" << "NEW" << "U1" << "C1"
            << QStringList{MeterSerialIcons::conflictingSerialsText("Meter SN", "M1"), "", ""} << false;
        QTest::newRow("deleted meter owns nothing") << 0 << "NEW" << "NEW" << "U3" << ""
                                                    << QStringList{"", "", ""} << false;
    }

    void conflicts()
    {
        QFETCH(int, basis);
        QFETCH(QString, search);
        QFETCH(QString, sn);
        QFETCH(QString, utility);
        QFETCH(QString, comm);
        QFETCH(QStringList, texts);
        QFETCH(bool, revert);
        MeterSerialIcons::Input in = names();
        in.basis = basis;
        in.searchText = search;
        in.meterSn = sn;
        in.utilitySerial = utility;
        in.commSerial = comm;
        // The minimal view: the typed serials alone make no difference.
        in.screen = db->getMeter(QStringLiteral("M1"));
        // The typed serials are copied into the screen as well, so that it agrees with the
        // separate serial inputs.
        in.screen.meterSerial = sn;
        in.screen.meterUtilitySerial = utility;
        in.screen.meterComSerial = comm;
        const MeterSerialIcons::Result r = MeterSerialIcons::decide(*db, in);
        for (int kind = 0; kind < 3; ++kind)
            QCOMPARE(r.conflict[kind], texts.at(kind));
        QCOMPARE(r.revert, revert);
    }

    // The arguments contain %1 and %2 on purpose. Filling a template with chained QString::arg
    // calls would replace those markers inside text already inserted; here they must come out
    // unchanged, together with the run of 36 blanks.
    void conflictTextsKeepTheirLayout()
    {
        QCOMPARE(MeterSerialIcons::revertText().size(), 68);
        QCOMPARE(MeterSerialIcons::otherOwnerText("Util %2", "<b>M%1</b>"),
                 QStringLiteral("Util %2 belongs to a different meter.") + QString(36, ' ')
                     + QStringLiteral(".\nOwner Meter SN: <b>M%1</b>\n"));
    }

    // Mode 0 gives no mismatch even when form and voltage both differ. Otherwise a differing form
    // or voltage is enough, with the device voltage cut to whole volts, so 120.9 equals 120. A
    // value of 0 counts as unset and is not compared: stored form 0 still leaves 240 against 120
    // to differ, but with the stored voltage also 0 nothing remains.
    void deviceMismatch_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<double>("voltage");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("deviceForm");
        QTest::addColumn<double>("deviceVoltage");
        QTest::addColumn<bool>("mismatch");
        QTest::newRow("idle board") << 2 << 240.0 << 0 << 9 << 120.0 << false;
        QTest::newRow("other form") << 2 << 240.0 << 2 << 9 << 240.0 << true;
        QTest::newRow("same form, other voltage") << 9 << 240.0 << 4 << 9 << 120.0 << true;
        QTest::newRow("device voltage truncated") << 9 << 120.0 << 3 << 9 << 120.9 << false;
        QTest::newRow("stored form unset, voltages differ") << 0 << 240.0 << 2 << 9 << 120.0 << true;
        QTest::newRow("stored form and voltage unset") << 0 << 0.0 << 2 << 9 << 120.0 << false;
        QTest::newRow("device form unset, same voltage") << 2 << 120.0 << 2 << 0 << 120.0 << false;
    }

    void deviceMismatch()
    {
        QFETCH(int, form);
        QFETCH(double, voltage);
        QFETCH(int, mode);
        QFETCH(int, deviceForm);
        QFETCH(double, deviceVoltage);
        QFETCH(bool, mismatch);
        Meter stored;
        stored.meterForm = form;
        stored.meterVoltage = voltage;
        Meter device;
        device.meterForm = deviceForm;
        device.meterVoltage = deviceVoltage;
        QCOMPARE(MeterSerialIcons::deviceMismatch(stored, mode, {device}), mismatch);
    }

    // A running board with a form-9 meter: the form-2 meter found shows the
    // mismatch and no revert; nothing found compares form 9 and 120 V.
    void mismatchWinsOverRevert()
    {
        MeterSerialIcons::Input in = names();
        in.searchText = QStringLiteral("M4");
        in.meterSn = QStringLiteral("M4");
        in.operatingMode = 2;
        in.deviceMeters = {Meter(9)};
        in.screen = Meter(); // differs from M4
        MeterSerialIcons::Result r = MeterSerialIcons::decide(*db, in);
        QCOMPARE(r.basisState, MeterSerialIcons::MismatchState);
        QCOMPARE(r.basisText, MeterSerialIcons::deviceMismatchText());
        QVERIFY(!r.revert);

        // NOPE finds no meter. With no device meters there is nothing to compare, so no state is
        // set; a form 2 device then differs from the assumed form 9. The operating mode stays 2
        // from above.
        in.searchText = in.meterSn = QStringLiteral("NOPE");
        in.deviceMeters = {};
        r = MeterSerialIcons::decide(*db, in);
        QCOMPARE(r.basisState, MeterSerialIcons::NoBasisState);
        in.deviceMeters = {Meter(2)};
        QCOMPARE(MeterSerialIcons::decide(*db, in).basisState, MeterSerialIcons::MismatchState);
    }

    // A prefix of a known code clears everything for basis 0 and 1, in either letter case, but not
    // for basis 2 or with codes switched off. The whole code does not clear, and a blank search
    // clears even without codes.
    void emptySearchAndCodePrefixClearAll_data()
    {
        QTest::addColumn<int>("basis");
        QTest::addColumn<bool>("hln");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("clearAll");
        QTest::newRow("blank") << 0 << false << "  " << true;
        QTest::newRow("code prefix, basis 0") << 0 << true << "ZQ" << true;
        QTest::newRow("code prefix, basis 1") << 1 << true << "zq" << true;
        QTest::newRow("code prefix, basis 2") << 2 << true << "ZQ" << false;
        QTest::newRow("code prefix, codes off") << 0 << false << "ZQ" << false;
        QTest::newRow("whole code") << 0 << true << "ZQX9" << false;
    }

    void emptySearchAndCodePrefixClearAll()
    {
        QFETCH(int, basis);
        QFETCH(bool, hln);
        QFETCH(QString, search);
        QFETCH(bool, clearAll);
        MeterSerialIcons::Input in = names();
        in.basis = basis;
        in.hlnCodeUse = hln;
        in.searchText = in.meterSn = search;
        QCOMPARE(MeterSerialIcons::decide(*db, in).clearAll, clearAll);
    }

    // The clicked field decides the lookup: 1 searches by utility serial and 2 by comm serial,
    // even though the basis is 0 in those rows. Field 0 follows the basis instead, so with basis 1
    // its text U1 is taken as a utility serial and gives 102. Deleted meters and blank text give
    // key 0.
    void revertTargets_data()
    {
        QTest::addColumn<int>("basis");
        QTest::addColumn<int>("clicked");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("key");
        QTest::newRow("meter SN field, basis 0") << 0 << 0 << " M1 " << qint64(102);
        QTest::newRow("utility field") << 0 << 1 << "U2" << qint64(201);
        QTest::newRow("comm field") << 0 << 2 << "C4" << qint64(401);
        QTest::newRow("basis field by utility") << 1 << 0 << "U1" << qint64(102);
        QTest::newRow("basis field by comm") << 2 << 0 << "C2" << qint64(201);
        QTest::newRow("deleted") << 0 << 0 << "M3" << qint64(0);
        QTest::newRow("blank") << 0 << 0 << " " << qint64(0);
    }

    void revertTargets()
    {
        QFETCH(int, basis);
        QFETCH(int, clicked);
        QFETCH(QString, text);
        QFETCH(qint64, key);
        QCOMPARE(MeterSerialIcons::revertTarget(*db, basis, MeterSerialIcons::Kind(clicked), text, false).recordKey,
                 key);
    }

private:
    // Declared before db because members are destroyed in reverse order: the database object goes
    // first, and only then does the directory remove the file it used.
    QTemporaryDir dir;
    QScopedPointer<DatabaseHandle> db;
};

KELM_TEST_GUILESS_MAIN(TestMeterSerialIcons)
#include "tst_meterserialicons.moc"
