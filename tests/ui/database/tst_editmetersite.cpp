/*
 * Drives u_EditMeterSitePopup by key and mouse events on widgets found by object name, then
 * compares what the database holds before and after. buildFixture fills a template database once;
 * init then copies it to the application's own database path for each test row, so rows cannot see
 * each other's saves. A typical test reads the station through its own handle, opens the dialog,
 * edits it, queues answers for the prompts, calls save and reads the station again. Answers have
 * to be queued before the save is pressed, because the questions come up while it runs. The
 * prompts that were shown are checked as closely as the stored records.
 */
#include "database/DatabaseHandle.h"
#include "support/TestScreenshots.h"
#include "support/TemplateDatabaseCopies.h"
#include "support/TestMain.h"
#include "support/OtherWriter.h"
#include "support/ui/HeldSave.h"
#include "support/ui/OpeningBesideLock.h"
#include "ui/database/u_EditMeterSitePopup.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QGridLayout>
#include <QLabel>
#include <QMetaMethod>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>

#include <memory>

namespace {
// Taken once when the program loads, so the fixture records share one insertion time that lies a
// day before whatever a test saves.
const QDateTime yesterday = QDateTime::currentDateTime().addDays(-1);

// The dialog is given preferences and a station ID but no path, so the tests put their database
// here, where QStandardPaths places the application's data.
QString localDatabasePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("kelm.db"));
}

// Works on any record type with these three fields. Call it before anything copies recordKey:
// makeCt and makeVt hand the key on to their ratios, and the visit's run hands it on to its test.
template <typename T>
void stamp(T& record)
{
    record.recordKey = DatabaseHandle::generateRecordKey();
    // Differs from the user name in the preferences, "editor", so insertedBy tells a fixture
    // record from one the dialog stored.
    record.insertedBy = QStringLiteral("fixture");
    record.insertedDateTime = yesterday;
}

// Builds one ratio of a CT, with the secondary fixed at 5. The owner's key and the position are
// left unset; makeCt fills them in.
CtRatio tap(double pri, const QString& acc, const QString& burden, double rf, double maxBurden)
{
    CtRatio r;
    r.priNoml = pri;
    r.secNoml = 5;
    r.accClass = acc;
    r.burdenClass = burden;
    r.ratingFactor = rf;
    r.maxTestBurden = maxBurden;
    return r;
}

// Takes the taps by value because it writes the owner's key and a running index into each one.
// defaultIndex counts from 0 and is not checked against the number of taps.
Ct makeCt(const QString& serial, QVector<CtRatio> taps, int defaultIndex)
{
    Ct ct;
    stamp(ct);
    ct.ctSerial = serial;
    ct.ctManufacturer = QStringLiteral("Maker");
    ct.ctModel = QStringLiteral("M1");
    for (int i = 0; i < taps.size(); ++i) {
        // Needs the key that stamp gave above; with three taps the indexes become 0, 1 and 2, the
        // numbers ctDefaultRatioIndex refers to.
        taps[i].ctKey = ct.recordKey;
        taps[i].ctRatioIndex = i;
    }
    ct.ctRatios = taps;
    ct.ctDefaultRatioIndex = defaultIndex;
    return ct;
}

// Relies on a new Vt already holding at least one ratio, since first() must not be called on an
// empty list. The ratio is changed in place, so only its key and primary differ from the defaults.
Vt makeVt(const QString& serial)
{
    Vt vt;
    stamp(vt);
    vt.vtSerial = serial;
    vt.vtRatios.first().vtKey = vt.recordKey;
    vt.vtRatios.first().priNoml = 480;
    return vt;
}

Meter makeMeter(const QString& serial)
{
    Meter m;
    stamp(m);
    m.meterSerial = serial;
    m.meterForm = 9;
    m.meterKh = 1.8;
    m.meterKt = 1.8;
    return m;
}

// Both serial lists need at least three entries, one for each phase in the order A, B, C, because
// at() does not accept an index past the end.
MeterStation makeStation(const QString& id, const QString& siteName, const QString& meterSerial,
                         const QStringList& ctSerials, const QStringList& vtSerials)
{
    MeterStation s;
    stamp(s);
    s.meterStationId = id;
    // The site inside the station is a record with a key of its own, so it is stamped separately
    // from the station.
    stamp(s.site);
    s.site.siteName = siteName;
    s.meter = makeMeter(meterSerial);
    for (int i = 0; i < 3; ++i) {
        s.ct[i] = makeCt(ctSerials.at(i), {tap(400, QStringLiteral("0.3"), QStringLiteral("B-0.5"), 2.0, 1.0)}, 0);
        s.vt[i] = makeVt(vtSerials.at(i));
    }
    return s;
}

// Returns true only when every save reports errorCode 0; the && chain stops at the first failure.
// The visit goes last because it refers to the temporary station and its meter by their keys.
bool buildFixture(DatabaseHandle& db)
{
    // The edited site: a 208 V meter with a picture and notes, a GPS
    // position with more digits than five, CT A with three taps (default
    // index 2, burden range B-0.5 to B-2) and CT C with values the page
    // cannot show.
    MeterStation main = makeStation(QStringLiteral("ST-1"), QStringLiteral("North yard"), QStringLiteral("M-208"),
                                    {QStringLiteral("CTA"), QStringLiteral("CTB"), QStringLiteral("CTC")},
                                    {QStringLiteral("VTA"), QStringLiteral("VTB"), QStringLiteral("VTC")});
    main.site.siteLatitude = 45.1234567;
    main.site.siteLongitude = -122.7654321;
    main.meter.meterVoltage = 208;
    // The length is 1 + 3 + 1 + 7 = 12 bytes: the escaped byte, "PNG", the hyphen and "picture".
    // The escape ends at "P", which is not a hex digit. A first byte outside ASCII shows up any
    // detour of the picture through text.
    main.meter.meterImage = QByteArray("\x89PNG-picture", 12);
    main.meter.meterNotes = QStringLiteral("meter notes");
    main.stationNotes = QStringLiteral("old notes");
    // The revision fields get values other than their defaults, so a test can tell kept from
    // reset: 3 must stay 3 after a minor change and become 4 after a major one.
    main.modificationNum = 3;
    main.revReason = QStringLiteral("earlier reason");
    main.previousKey = 77;
    // Only the tap at index 2 has primary 400, class 0.6 and burden B-1. Code that showed or
    // changed the first tap instead of the default one would therefore be noticed.
    QVector<CtRatio> taps{tap(200, QStringLiteral("0.3"), QStringLiteral("B-0.5"), 2.0, 1.0),
                          tap(300, QStringLiteral("0.3"), QStringLiteral("B-0.5"), 2.0, 1.0),
                          tap(400, QStringLiteral("0.6"), QStringLiteral("B-1"), 2.0, 0.5)};
    for (CtRatio& r : taps) {
        r.minBurdenClass = QStringLiteral("B-0.5");
        r.maxBurdenClass = QStringLiteral("B-2");
    }
    // Replaces the whole CT that makeStation built, key included. Fields such as modificationNum
    // must be set after this line or they would be lost.
    main.ct[0] = makeCt(QStringLiteral("CTA"), taps, 2);
    main.ct[0].modificationNum = 4;
    // The primary box takes whole numbers and the rating factor box starts at 1.0, so neither
    // 200.5 nor 0.5 fits its widget. An unchanged save must still leave both as stored.
    main.ct[2] = makeCt(QStringLiteral("CTC"), {tap(200.5, QStringLiteral("0.3"), QStringLiteral("B-0.5"), 0.5, 0.3)}, 0);

    // Holds the ID and serials that refusedSaves types in to collide with: ST-2, M-OTHER, CT-OTHER
    // and VT-OTHER.
    const MeterStation other = makeStation(QStringLiteral("ST-2"), QStringLiteral("South yard"), QStringLiteral("M-OTHER"),
                                           {QStringLiteral("CT-OTHER"), QStringLiteral("CT-O2"), QStringLiteral("CT-O3")},
                                           {QStringLiteral("VT-OTHER"), QStringLiteral("VT-O2"), QStringLiteral("VT-O3")});
    // The station ID, site name, meter and CT serials carry the TMP prefix, and a save is refused
    // while the ID, the meter serial or CT A's serial keeps it. The VT serials do not carry it, so
    // they can stay when the station is replaced.
    MeterStation temporary = makeStation(QStringLiteral("TMPSTATION-1"), QStringLiteral("TMPSITE-1"),
                                         QStringLiteral("TMPMTR-1"),
                                         {QStringLiteral("TMPCTA-1"), QStringLiteral("TMPCTB-1"), QStringLiteral("TMPCTC-1")},
                                         {QStringLiteral("TV1"), QStringLiteral("TV2"), QStringLiteral("TV3")});

    // Records no site uses, to be chosen by typing their serial.
    Meter freeMeter = makeMeter(QStringLiteral("M-FREE"));
    // The picture, notes, retired flag and default sequence are never typed by a test, so finding
    // them after a save proves that the stored meter was the starting point.
    freeMeter.meterImage = QByteArray("free-picture");
    freeMeter.meterNotes = QStringLiteral("free notes");
    freeMeter.meterRetired = true;
    freeMeter.defaultSequence = QStringLiteral("Seq free");
    // The default is index 1, so typing this serial has to bring up primary 400 and not the 100 of
    // the first tap.
    Ct freeCt = makeCt(QStringLiteral("CT-FREE"),
                       {tap(100, QStringLiteral("0.3"), QStringLiteral("B-0.5"), 2.0, 1.0),
                        tap(400, QStringLiteral("0.3"), QStringLiteral("B-0.5"), 2.0, 1.0)},
                       1);
    freeCt.isRef = true;
    freeCt.ctNotes = QStringLiteral("reference CT");
    Vt freeVt = makeVt(QStringLiteral("VT-FREE"));
    freeVt.vtNotes = QStringLiteral("reference VT");
    freeVt.vtRetired = true;

    // A visit on the temporary station, linked by record key as well as by station ID. Replacing
    // the station has to carry both links over to the new one.
    MeterStationSequenceResult visit;
    stamp(visit);
    visit.sequenceResultId = QStringLiteral("{visit}");
    visit.meterStationKey = temporary.recordKey;
    visit.meterStationId = temporary.meterStationId;
    visit.service = temporary.stationService;
    visit.sequenceName = QStringLiteral("Site visit");
    visit.deviceSerial = QStringLiteral("D-1");
    visit.deviceModel = QStringLiteral("Model");
    visit.userName = QStringLiteral("tech");
    // A reference into visit, so the lines below fill the visit itself and one save stores the run
    // together with it.
    MeterSequenceResult& run = visit.meterSequenceResult;
    stamp(run);
    run.sequenceResultId = QStringLiteral("{meter run}");
    run.meterKey = temporary.meter.recordKey;
    run.meterSerial = temporary.meter.meterSerial;
    run.sequenceName = QStringLiteral("Accuracy");
    run.socketSerial = QStringLiteral("SK-1");
    run.service = temporary.stationService;
    run.deviceSerial = QStringLiteral("D-1");
    run.deviceModel = QStringLiteral("Model");
    run.userName = QStringLiteral("tech");
    MeterTestResult test;
    // Reads the key that stamp gave to the run, so it has to come after that call.
    test.meterSequenceResultKey = run.recordKey;
    test.testType = TestSetup::MeterAccuracy;
    test.tag = QStringLiteral("FL");
    test.wfgTargetName = QStringLiteral("FL");
    test.targetPulses = 10;
    test.pulses = 10;
    // append stores a copy; a field of test set after this line would not reach the run.
    run.results.append(test);

    return db.saveMeterStation(main).errorCode == 0 && db.saveMeterStation(other).errorCode == 0
        && db.saveMeterStation(temporary).errorCode == 0 && db.saveMeter(freeMeter).errorCode == 0
        && db.saveCt(freeCt).errorCode == 0 && db.saveVt(freeVt).errorCode == 0 && db.saveMeterStationSequenceResult(visit).errorCode == 0;
}

// Searches all levels below w for an object with this name that is also a T. A wrong name and a
// wrong type both end the program in qFatal, so callers use the pointer without a check.
template <typename T>
T* child(QWidget* w, const char* name)
{
    T* found = w->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no widget %s", name);
    return found;
}

// Overload for names put together at run time, such as "spnCT" + p + "PriNom". The temporary name
// lives until the call returns, so passing its raw pointer on is enough.
template <typename T>
T* child(QWidget* w, const QByteArray& name)
{
    return child<T>(w, name.constData());
}

// Types over the text of a line edit as the user would.
void retype(QWidget* dialog, const char* name, const QString& text)
{
    // Delete comes before the typing because an empty text sends no keys and would otherwise leave
    // the old one. textChanged fires for the cleared field and again for each character, so the
    // form's handlers also see every unfinished serial. A read-only field keeps its text.
    auto* edit = child<QLineEdit>(dialog, name);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Picks an item of a closed combo box with the keyboard, as the user would.
bool choose(QWidget* dialog, const char* name, const QString& text)
{
    // Keys are used because they emit activated(), which the form's slots for form and service
    // listen to; setting the index from code would not. Home goes to the first item and Down steps
    // on from there, so the items passed on the way are activated too. The result is false when no
    // item has the text, so callers must check it.
    auto* box = child<QComboBox>(dialog, name);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < box->count() && box->currentText() != text; ++i)
        QTest::keyClick(box, Qt::Key_Down);
    return box->currentText() == text;
}

void click(QWidget* dialog, const char* name)
{
    QTest::mouseClick(child<QPushButton>(dialog, name), Qt::LeftButton);
}
} // namespace

// QtTest uses one object for all slots, so the members are shared state. The template copies and
// preferences are set up once, while the handle and the prompts are renewed for each row. A test
// that needs other preferences changes a copy.
class TestEditMeterSite : public QObject
{
    Q_OBJECT

    TemplateDatabaseCopies copies;
    // The tests' own connection to the file, kept apart from the dialog so that comparisons read
    // what was really stored and not what the form remembers.
    std::unique_ptr<DatabaseHandle> db;
    // Answers the dialogs' questions from a queue and records what was shown. It is created before
    // any dialog opens and dropped after the test's dialogs are gone.
    std::unique_ptr<PromptsWithHook> prompts;
    KelmPreferences prefs;

    // An empty ID opens the form for a new site. The caller owns the dialog, so it stays alive
    // after it closes and its result can still be read.
    std::unique_ptr<u_EditMeterSitePopup> open(const QString& id)
    {
        auto dialog = std::make_unique<u_EditMeterSitePopup>(prefs, id, nullptr);
        dialog->show();
        return dialog;
    }

    // Presses SAVE STATION and waits for the save; true when the dialog
    // closed accepted.
    static bool save(u_EditMeterSitePopup* dialog)
    {
        // The save button doubles as the sign of progress: it is disabled while a save is pending
        // and enabled again at the end, whether the save was stored or refused. The result then
        // tells the two apart.
        auto* button = child<QPushButton>(dialog, "btnSave");
        click(dialog, "btnSave");
        // qWaitFor keeps the event loop running, which the dialog needs to receive the end of a
        // save that runs off this thread. After 15 seconds it gives up with a warning, and the
        // result, still not Accepted, makes save return false.
        if (!QTest::qWaitFor([button] { return button->isEnabled(); }, 15000))
            qWarning("the save still waits");
        return dialog->result() == QDialog::Accepted;
    }

private slots:
    // QFile::copy does not create directories, so the database's directory must exist before init
    // runs for the first time.
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(QFileInfo(localDatabasePath()).path()));
        QVERIFY(copies.prepare(buildFixture));
        // These values come back in the expectations: userName as insertedBy, nomSite in the "Site
        // ID:" label and nomMeterSN at the end of "Please set a proper Meter SN".
        prefs.userName = QStringLiteral("editor");
        prefs.nomSite = QStringLiteral("Site");
        prefs.nomLocID = QStringLiteral("Loc. ID");
        prefs.nomMeterSN = QStringLiteral("Meter SN");
    }

    // Runs before every data row, not just every test function. The old handle is closed before
    // its file is replaced.
    void init()
    {
        db.reset();
        const QString path = localDatabasePath();
        // QFile::copy refuses to overwrite, so the old file has to go first. The result is not
        // checked because there may be no file yet; a file that could not be removed makes the
        // copy below fail.
        QFile::remove(path);
        QVERIFY(QFile::copy(copies.nextCopy(), path));
        db = std::make_unique<DatabaseHandle>(path);
        prompts = std::make_unique<PromptsWithHook>();
    }

    // Runs after a failed test as well, by which time the test's local dialogs have been
    // destroyed.
    void cleanup()
    {
        prompts.reset();
        db.reset();
    }

    // The slots in their order, with the signatures the form connects by name.
    void formSlots()
    {
        // Qt connects a slot named on_object_signal by looking its name up at run time, so a
        // misspelt one would still compile but never be called. Signatures appear in normalized
        // form, with const QString& written as QString. All but revertSiteInfo() follow that
        // naming.
        const QStringList expected{
            "on_btnSiteInfo_clicked()", "on_btnMeterInfo_clicked()", "on_btnCtInfo_clicked()",
            "on_btnVtInfo_clicked()", "on_cmbCountry_currentIndexChanged(QString)", "on_cmbForm_activated(int)",
            "on_cmbService_activated(QString)", "on_btnCancel_clicked()", "on_btnSave_clicked()",
            "on_txtSiteID_textChanged(QString)", "on_txtMtrSerial_textChanged(QString)",
            "on_txtCT1Serial_textChanged(QString)", "on_txtCT2Serial_textChanged(QString)",
            "on_txtCT3Serial_textChanged(QString)", "on_txtVT1Serial_textChanged(QString)",
            "on_txtVT2Serial_textChanged(QString)", "on_txtVT3Serial_textChanged(QString)",
            "on_btnCTCopyAToAll_clicked()", "on_btnVTCopyAToAll_clicked()", "on_txtSiteName_textChanged(QString)",
            "on_txtGPS_textChanged(QString)", "on_btnEditLocationCode_clicked()", "on_btnAddLocationCode_clicked()",
            "on_btnDeleteLocationCode_clicked()", "on_cmbLocationCode_activated(QString)", "revertSiteInfo()"};
        const QMetaObject& mo = u_EditMeterSitePopup::staticMetaObject;
        QStringList names;
        // Starting at methodOffset() leaves out inherited methods. Signals and invokable methods
        // declared by the dialog would be counted too, so adding one means extending the list at
        // the matching place.
        for (int i = mo.methodOffset(); i < mo.methodCount(); ++i)
            names << QString::fromLatin1(mo.method(i).methodSignature());
        QCOMPARE(names, expected);
        QCOMPARE(QString(mo.superClass()->className()), QStringLiteral("Iu_Popup"));
    }

    // Limits are given as double for whole-number and decimal boxes alike. The CT and VT rows
    // sample one phase each instead of repeating all three.
    void formRanges_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::newRow("calibration frequency") << "spnCalFrequency" << 1.0 << 99.0;
        QTest::newRow("Kh") << "spnMtrKh" << 0.0 << 99.99;
        QTest::newRow("Kt") << "spnMtrKt" << 0.1 << 99.99;
        QTest::newRow("TA") << "spnMtrTA" << 1.0 << 50.0;
        QTest::newRow("multiplier") << "spnMtrMult" << 0.0 << 9999.99;
        QTest::newRow("CT primary") << "spnCT2PriNom" << 0.0 << 5000.0;
        QTest::newRow("CT secondary") << "spnCT3SecNom" << 0.0 << 5000.0;
        QTest::newRow("rating factor") << "spnCT1RF" << 1.0 << 4.0;
        QTest::newRow("VT primary") << "spnVT1PriNom" << 0.0 << 999999.0;
        QTest::newRow("VT secondary") << "spnVT2SecNom" << 0.0 << 5000.0;
    }

    void formRanges()
    {
        QFETCH(QString, name);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        u_EditMeterSitePopup dialog(prefs, QString(), nullptr);
        // Looked up by the common base class because the rows mix QSpinBox and QDoubleSpinBox. The
        // base has no minimum() or maximum(), hence the casts below.
        auto* spin = dialog.findChild<QAbstractSpinBox*>(name);
        QVERIFY(spin);
        if (auto* d = qobject_cast<QDoubleSpinBox*>(spin)) {
            QCOMPARE(d->minimum(), minimum);
            QCOMPARE(d->maximum(), maximum);
        } else {
            auto* i = qobject_cast<QSpinBox*>(spin);
            QCOMPARE(double(i->minimum()), minimum);
            QCOMPARE(double(i->maximum()), maximum);
        }
        QCOMPARE(dialog.findChild<QStackedWidget*>("stkInfoPage")->currentIndex(), 0);
        // With wrapping, a step up from 99 leads to 1 and a step down from 1 to 99.
        QVERIFY(dialog.findChild<QSpinBox*>("spnCalFrequency")->wrapping());
        QVERIFY(!child<QLineEdit>(&dialog, "txtMtrForm")->isEnabled());
        QVERIFY(child<QLineEdit>(&dialog, "txtMtrForm")->isReadOnly());
        // A push button in a QDialog is autoDefault unless told otherwise, which would let Enter
        // press Cancel.
        QVERIFY(!child<QPushButton>(&dialog, "btnCancel")->autoDefault());
    }

    // Labels follow the nomenclature and the serial rows the preferred order.
    void labelsAndSerialOrder()
    {
        KelmPreferences own = prefs;
        own.nomUtilitySerial = QStringLiteral("Utility #");
        // The order list uses fixed names, not the user's wording: "Utility Serial" still finds
        // its row although the label now reads "Utility #:". Listed first, it lands in grid row 0,
        // with labels in column 0 and edits in column 1.
        own.meterWidgetsOrder = QStringList{"Utility Serial", "Comm Serial", "Meter SN"};
        u_EditMeterSitePopup dialog(own, QStringLiteral("ST-1"), nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit Meter Site Info"));
        QCOMPARE(child<QLabel>(&dialog, "lblStationId")->text(), QStringLiteral("Site ID:"));
        QCOMPARE(child<QLabel>(&dialog, "lblUtilitySerial")->text(), QStringLiteral("Utility #:"));
        auto* grid = child<QGridLayout>(&dialog, "gridLayoutMeter");
        QCOMPARE(grid->itemAtPosition(0, 1)->widget()->objectName(), QStringLiteral("txtMtrUtilSerial"));
        QCOMPARE(grid->itemAtPosition(1, 1)->widget()->objectName(), QStringLiteral("txtMtrComSerial"));
        QCOMPARE(grid->itemAtPosition(2, 0)->widget()->objectName(), QStringLiteral("lblMeterSerial"));
        // The ID of an ordinary stored station cannot be edited, while that of a new one can. A
        // temporary station's ID can be typed over as well, which other tests rely on.
        QVERIFY(child<QLineEdit>(&dialog, "txtSiteID")->isReadOnly());
        u_EditMeterSitePopup fresh(own, QString(), nullptr);
        QCOMPARE(fresh.windowTitle(), QStringLiteral("New Meter Site Info"));
        QVERIFY(!child<QLineEdit>(&fresh, "txtSiteID")->isReadOnly());
        QVERIFY(child<QLineEdit>(&fresh, "txtAddress1")->isReadOnly());
    }

    // Phases B and C take A's ratio and classes and keep their serials; the
    // service decides the phases shown and the copy buttons.
    void copyPhaseAAndServicePhases()
    {
        auto dialog = open(QStringLiteral("ST-1"));
        click(dialog.get(), "btnCtInfo");
        // B-2 and 2.00 differ from the stored B-1 and 0.50, so the copy is shown to take what the
        // page holds now. The primary 400 and class 0.6 come from A's stored default tap.
        QVERIFY(choose(dialog.get(), "cmbCT1BurdenClass", QStringLiteral("B-2")));
        QVERIFY(choose(dialog.get(), "cmbCT1MaxBurden", QStringLiteral("2.00")));
        click(dialog.get(), "btnCTCopyAToAll");
        for (const char* phase : {"2", "3"}) {
            const QByteArray p(phase);
            QCOMPARE(child<QSpinBox>(dialog.get(), "spnCT" + p + "PriNom")->value(), 400);
            QCOMPARE(child<QComboBox>(dialog.get(), "cmbCT" + p + "BurdenClass")->currentText(), QStringLiteral("B-2"));
            QCOMPARE(child<QComboBox>(dialog.get(), "cmbCT" + p + "AccClass")->currentText(), QStringLiteral("0.6"));
            QCOMPARE(child<QComboBox>(dialog.get(), "cmbCT" + p + "MaxBurden")->currentText(), QStringLiteral("2.00"));
        }
        QCOMPARE(child<QLineEdit>(dialog.get(), "txtCT2Serial")->text(), QStringLiteral("CTB"));
        QCOMPARE(child<QLineEdit>(dialog.get(), "txtCT3Serial")->text(), QStringLiteral("CTC"));

        // The pages' own visibility: choosing a form may show another page.
        QWidget* ctPage = child<QWidget>(dialog.get(), "pageCtInfo");
        QWidget* vtPage = child<QWidget>(dialog.get(), "pageVtInfo");
        QVERIFY(choose(dialog.get(), "cmbForm", QStringLiteral("45")));
        QVERIFY(choose(dialog.get(), "cmbService", QStringLiteral("4-Wire, Delta (3V2I)")));
        // For this service phase B has no CT but does have a VT, so the two pages must hide their
        // phases independently.
        QVERIFY(!child<QLineEdit>(dialog.get(), "txtCT2Serial")->isVisibleTo(ctPage));
        QVERIFY(child<QLineEdit>(dialog.get(), "txtCT3Serial")->isVisibleTo(ctPage));
        QVERIFY(child<QLineEdit>(dialog.get(), "txtVT2Serial")->isVisibleTo(vtPage));
        QVERIFY(child<QPushButton>(dialog.get(), "btnCTCopyAToAll")->isVisibleTo(ctPage));
        QVERIFY(choose(dialog.get(), "cmbForm", QStringLiteral("3")));
        // Nobody picked this service: activating form 3 sets it. With a single phase there is
        // nothing to copy to, so both copy buttons disappear.
        QCOMPARE(child<QComboBox>(dialog.get(), "cmbService")->currentText(), QStringLiteral("2-Wire, 1 Ph"));
        QVERIFY(!child<QPushButton>(dialog.get(), "btnCTCopyAToAll")->isVisibleTo(ctPage));
        QVERIFY(!child<QPushButton>(dialog.get(), "btnVTCopyAToAll")->isVisibleTo(vtPage));
        // Choosing a form may have turned the page, so the CT page is brought back for the
        // screenshot.
        click(dialog.get(), "btnCtInfo");
        dialog->grab().save(TestScreenshots::path(QStringLiteral("tst_editmetersite-ct.png")));
    }

    // Opening a site and saving it untouched must not count as a change, even where a widget shows
    // a rounded or cut value. CT C is the hard case: its stored 200.5 appears as 200 and must not
    // be written back as 200.
    void unchangedSaveWritesNothing()
    {
        const MeterStation before = db->getMeterStation(QStringLiteral("ST-1"), false);
        auto dialog = open(QStringLiteral("ST-1"));
        // The page shows eight decimals, so 45.1234567 becomes 45.12345670 without losing a digit.
        QCOMPARE(child<QLineEdit>(dialog.get(), "txtGPS")->text(), QStringLiteral("45.12345670, -122.76543210"));
        QCOMPARE(child<QComboBox>(dialog.get(), "cmbVoltage")->currentText(), QStringLiteral("208.00"));
        QCOMPARE(child<QSpinBox>(dialog.get(), "spnCT3PriNom")->value(), 200);
        QCOMPARE(child<QComboBox>(dialog.get(), "cmbCT3MaxBurden")->currentText(), QStringLiteral("0.30"));
        QVERIFY(save(dialog.get()));
        // Not even the success message appears, because nothing was stored; on failure the texts
        // that did appear are printed.
        QVERIFY2(prompts->questions().isEmpty(), qPrintable(prompts->texts().join('|')));
        QCOMPARE(db->getMeterStation(QStringLiteral("ST-1"), false), before);
    }

    // New station notes are a minor change: the station gets a new record key but keeps
    // modification number 3, its reason and its previous key. Site, meter, CTs and VTs must stay
    // the very same records.
    void minorChangeKeepsPartsAndRevisionFields()
    {
        const MeterStation before = db->getMeterStation(QStringLiteral("ST-1"), false);
        auto dialog = open(QStringLiteral("ST-1"));
        retype(dialog.get(), "txtNotes", QStringLiteral("new notes"));
        QVERIFY(save(dialog.get()));
        // The success message is the only text, so no reason for a revision was asked.
        QCOMPARE(prompts->texts(), QStringList{QStringLiteral("Successfully saved site: ST-1")});
        const MeterStation after = db->getMeterStation(QStringLiteral("ST-1"), false);
        QVERIFY(after.recordKey != before.recordKey);
        QCOMPARE(after.stationNotes, QStringLiteral("new notes"));
        QCOMPARE(after.insertedBy, QStringLiteral("editor"));
        QCOMPARE(after.modificationNum, before.modificationNum);
        QCOMPARE(after.revReason, before.revReason);
        QCOMPARE(after.previousKey, before.previousKey);
        QCOMPARE(after.site, before.site);
        QCOMPARE(after.meter, before.meter);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(after.ct[i], before.ct[i]);
            QCOMPARE(after.vt[i], before.vt[i]);
        }
    }

    // The CT column edits the default tap of a copy of the stored CT.
    void ctColumnEditsTheDefaultTap_data()
    {
        QTest::addColumn<bool>("changeRatio");
        QTest::addColumn<bool>("major");
        QTest::newRow("model only: minor") << false << false;
        QTest::newRow("primary 400 to 600: major") << true << true;
    }

    // Both rows change the model; only the major one also changes the primary of the default tap
    // and so has to give a reason. In either case CT A becomes a new record that points back to
    // the old one.
    void ctColumnEditsTheDefaultTap()
    {
        QFETCH(bool, changeRatio);
        QFETCH(bool, major);
        const MeterStation before = db->getMeterStation(QStringLiteral("ST-1"), false);
        auto dialog = open(QStringLiteral("ST-1"));
        click(dialog.get(), "btnCtInfo");
        QCOMPARE(child<QSpinBox>(dialog.get(), "spnCT1PriNom")->value(), 400);
        retype(dialog.get(), "txtCT1Model", QStringLiteral("M2"));
        if (changeRatio) {
            auto* primary = child<QSpinBox>(dialog.get(), "spnCT1PriNom");
            primary->setFocus();
            primary->selectAll();
            QTest::keyClicks(primary, QStringLiteral("600"));
            // Queued only in the row where the question appears; it becomes revReason of both the
            // station and the CT.
            prompts->scriptValue(QStringLiteral("new tap"));
        }
        QVERIFY(save(dialog.get()));
        // A major change shows the question and then the success message, a minor one the success
        // message alone.
        QCOMPARE(prompts->questions().size(), major ? 2 : 1);
        if (major)
            QCOMPARE(prompts->questions().first().title, QStringLiteral("Major changes detected"));

        const MeterStation after = db->getMeterStation(QStringLiteral("ST-1"), false);
        const Ct& old = before.ct[0];
        const Ct& ct = after.ct[0];
        QVERIFY(ct.recordKey != old.recordKey);
        QCOMPARE(ct.previousKey, old.recordKey);
        QCOMPARE(ct.ctModel, QStringLiteral("M2"));
        QCOMPARE(ct.ctDefaultRatioIndex, 2);
        QCOMPARE(ct.ctRatios.size(), 3);
        // All taps must be carried over to the new CT, with ctKey pointing at it. Only index 2,
        // the default, may change, from 400 to 600; a save that rebuilt the CT from the page would
        // lose taps 0 and 1.
        for (int i = 0; i < 3; ++i) {
            CtRatio expected = old.ctRatios.at(i);
            expected.ctKey = ct.recordKey;
            if (i == 2 && changeRatio)
                expected.priNoml = 600;
            QCOMPARE(ct.ctRatios.at(i), expected);
        }
        // The CT goes from 4 to 5 in the major row and stays at 4 in the minor one. Below, the
        // station goes from 3 to 4 or stays at 3.
        QCOMPARE(ct.modificationNum, old.modificationNum + (major ? 1 : 0));
        QCOMPARE(ct.revReason, major ? QStringLiteral("new tap") : QString());
        QCOMPARE(after.modificationNum, before.modificationNum + (major ? 1 : 0));
        QCOMPARE(after.revReason, major ? QStringLiteral("new tap") : before.revReason);
        QCOMPARE(after.ct[1], before.ct[1]);
    }

    // Answering no to the major change question keeps the dialog open. The only text is the
    // question itself, with no failure message after it.
    void majorChangeDeclinedStoresNothing()
    {
        const MeterStation before = db->getMeterStation(QStringLiteral("ST-1"), false);
        auto dialog = open(QStringLiteral("ST-1"));
        QVERIFY(choose(dialog.get(), "cmbService", QStringLiteral("4-Wire, Delta")));
        prompts->scriptNo();
        QVERIFY(!save(dialog.get()));
        QVERIFY(dialog->isVisible());
        QCOMPARE(prompts->texts().size(), 1);
        QCOMPARE(db->getMeterStation(QStringLiteral("ST-1"), false), before);
    }

    // A meter or CT chosen by typing its serial is the stored record of that
    // serial with the page's values, not a blank one.
    void typedSerialsStartFromStoredRecords()
    {
        // Read before the dialog opens, to compare the stored forms of the spare records with what
        // the station holds after the save.
        const Meter freeMeter = db->getMeter(QStringLiteral("M-FREE"));
        const Ct freeCt = db->getCt(QStringLiteral("CT-FREE"));
        const Vt freeVt = db->getVt(QStringLiteral("VT-FREE"));
        auto dialog = open(QStringLiteral("ST-1"));
        retype(dialog.get(), "txtMtrSerial", QStringLiteral("M-FREE"));
        click(dialog.get(), "btnCtInfo");
        retype(dialog.get(), "txtCT2Serial", QStringLiteral("CT-FREE"));
        click(dialog.get(), "btnVtInfo");
        retype(dialog.get(), "txtVT3Serial", QStringLiteral("VT-FREE"));
        // Changing the model as well makes VT-FREE differ from its stored record, so it must
        // become a new revision. M-FREE and CT-FREE are chosen by serial alone.
        retype(dialog.get(), "txtVT3Model", QStringLiteral("V2"));
        prompts->scriptValue(QString());
        QVERIFY(save(dialog.get()));
        const MeterStation after = db->getMeterStation(QStringLiteral("ST-1"), false);
        QCOMPARE(after.meter.meterSerial, QStringLiteral("M-FREE"));
        QCOMPARE(after.meter.meterImage, freeMeter.meterImage);
        QCOMPARE(after.meter.meterNotes, freeMeter.meterNotes);
        QCOMPARE(after.meter.meterRetired, true);
        QCOMPARE(after.meter.defaultSequence, freeMeter.defaultSequence);
        // The column shows what CT-FREE's default tap holds: its stored
        // revision is used as it is.
        QCOMPARE(after.ct[1], freeCt);
        // A changed VT is the next revision of the stored one, retired flag and notes kept.
        QCOMPARE(after.vt[2].vtModel, QStringLiteral("V2"));
        QCOMPARE(after.vt[2].previousKey, freeVt.recordKey);
        QVERIFY(after.vt[2].vtRetired);
        QCOMPARE(after.vt[2].vtNotes, freeVt.vtNotes);
        // CTB gave way to CT-FREE in phase B, so it must no longer count as used by a station.
        QVERIFY(!db->isCtUsedAtAnyMeterStation(QStringLiteral("CTB")));
    }

    // Each row types its edits and expects one message. The page numbers are 0 for site, 1 for
    // meter, 2 for CT and 3 for VT: the page that holds the refused field.
    void refusedSaves_data()
    {
        QTest::addColumn<QString>("stationId");
        QTest::addColumn<QStringList>("edits"); // field=text, typed in order
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("page"); // -1: not checked
        const QString ctRefused =
            QStringLiteral("Failed to save site: CT serial numbers must be unique or not used by any other station.");
        const QString proper = QStringLiteral("Failed to save site: Please set a proper ");
        QTest::newRow("new site with a stored ID")
            << QString() << QStringList{"txtSiteID=ST-2", "txtSiteName=Elsewhere"}
            << "Failed to save site: A Site with the same ID already exists." << 0;
        QTest::newRow("meter of another site")
            << "ST-1" << QStringList{"txtMtrSerial=M-OTHER"}
            << "Failed to save site: A Meter with the same serial number is already used by another station." << 1;
        QTest::newRow("CT of another site") << "ST-1" << QStringList{"txtCT1Serial=CT-OTHER"} << ctRefused << 2;
        QTest::newRow("CT serial repeated across phases, typed off the CT page")
            << "ST-1" << QStringList{"txtCT1Serial=CTB"} << ctRefused << 2;
        // Both the ID and the CT serial are taken; the expected message and page 0 fix the order
        // of the checks, with the site ID first.
        QTest::newRow("site ID before CT serial")
            << QString() << QStringList{"txtSiteID=ST-2", "txtSiteName=Elsewhere", "txtCT2Serial=CT-OTHER"}
            << "Failed to save site: A Site with the same ID already exists." << 0;
        QTest::newRow("VT of another site")
            << "ST-1" << QStringList{"txtVT3Serial=VT-OTHER"}
            << "Failed to save site: VT serial numbers must be unique or not used by any other station." << 3;
        QTest::newRow("invalid GPS") << "ST-1" << QStringList{"txtGPS=95, 10"}
                                     << "Failed to save site: GPS: invalid value \"95, 10\". Enter the latitude (-90 to 90), a "
                                        "comma and the longitude (-180 to 180)."
                                     << 0;
        // This row and the next two each repair what the one before was refused for, so they walk
        // through the checks in order: site ID, meter serial, CT A's serial.
        QTest::newRow("temporary station ID kept")
            << "TMPSTATION-1" << QStringList{"txtSiteName=Yard"} << proper + "Site" << -1;
        QTest::newRow("temporary meter serial kept")
            << "TMPSTATION-1" << QStringList{"txtSiteID=ST-9", "txtSiteName=Yard"} << proper + "Meter SN" << -1;
        QTest::newRow("temporary CT serial kept")
            << "TMPSTATION-1" << QStringList{"txtSiteID=ST-9", "txtSiteName=Yard", "txtMtrSerial=M-9"}
            << proper + "CT Serial for CT A" << -1;
    }

    void refusedSaves()
    {
        QFETCH(QString, stationId);
        QFETCH(QStringList, edits);
        QFETCH(QString, message);
        QFETCH(int, page);
        const MeterStation before = db->getMeterStation(QStringLiteral("ST-1"), false);
        auto dialog = open(stationId);
        // Splits at the first equals sign only: "txtGPS=95, 10" gives the field txtGPS and the
        // text "95, 10". Further equals signs would stay in the text.
        for (const QString& edit : edits)
            retype(dialog.get(), qPrintable(edit.section('=', 0, 0)), edit.section('=', 1));
        QVERIFY(!save(dialog.get()));
        // The list must match exactly, so a save with several faults reports just the first.
        QCOMPARE(prompts->texts(), QStringList{message});
        if (page >= 0)
            QCOMPARE(child<QStackedWidget>(dialog.get(), "stkInfoPage")->currentIndex(), page);
        QCOMPARE(db->getMeterStation(QStringLiteral("ST-1"), false), before);
        // Looking up an ID that is not stored gives record key 0, so a key other than 0 shows that
        // the refused save did not remove the temporary station.
        QVERIFY(db->getMeterStation(QStringLiteral("TMPSTATION-1"), false).recordKey != 0);
    }

    // A mark that no longer holds does not refuse the save.
    void correctedSerialSaves()
    {
        // CTB is the serial of phase B on the same page, so typing it for phase A marks the field
        // through its tool tip. Going back to CTA must clear the mark, and as the form then equals
        // the stored site, the save shows no prompt at all.
        auto dialog = open(QStringLiteral("ST-1"));
        click(dialog.get(), "btnCtInfo");
        auto* serialA = child<QLineEdit>(dialog.get(), "txtCT1Serial");
        retype(dialog.get(), "txtCT1Serial", QStringLiteral("CTB"));
        QCOMPARE(serialA->toolTip(), QStringLiteral("CT Serial not unique"));
        retype(dialog.get(), "txtCT1Serial", QStringLiteral("CTA"));
        QVERIFY(serialA->toolTip().isEmpty());
        QVERIFY(save(dialog.get()));
        QVERIFY(prompts->questions().isEmpty());
    }

    // Only the names that still carry the TMP prefix are typed over; the VT serials stay. The
    // success message is the sole prompt, so giving a temporary station its real identity asks for
    // no reason.
    void temporaryStationIsReplacedWithItsResults()
    {
        const MeterStation old = db->getMeterStation(QStringLiteral("TMPSTATION-1"), false);
        auto dialog = open(QStringLiteral("TMPSTATION-1"));
        retype(dialog.get(), "txtSiteID", QStringLiteral("ST-9"));
        retype(dialog.get(), "txtSiteName", QStringLiteral("West yard"));
        retype(dialog.get(), "txtMtrSerial", QStringLiteral("M-9"));
        retype(dialog.get(), "txtCT1Serial", QStringLiteral("C91"));
        retype(dialog.get(), "txtCT2Serial", QStringLiteral("C92"));
        retype(dialog.get(), "txtCT3Serial", QStringLiteral("C93"));
        QVERIFY(save(dialog.get()));
        QCOMPARE(prompts->texts(), QStringList{QStringLiteral("Successfully saved site: ST-9")});
        const MeterStation replaced = db->getMeterStation(QStringLiteral("ST-9"), false);
        QVERIFY(replaced.recordKey != 0);
        QCOMPARE(replaced.ct[0].ctSerial, QStringLiteral("C91"));
        // Key 0 means that no station is stored under the temporary ID any more. The cast is
        // needed because QCOMPARE wants both sides of the same type.
        QCOMPARE(db->getMeterStation(QStringLiteral("TMPSTATION-1"), false).recordKey, qint64(0));
        const QVector<MeterStationSequenceResult> visits =
            db->getMeterStationSequenceResultsByMeterStationId(QStringLiteral("ST-9"));
        QCOMPARE(visits.size(), 1);
        // The visit must follow by key as well as by ID; otherwise it would still point at a
        // station that is gone.
        QCOMPARE(visits.first().meterStationKey, replaced.recordKey);
        QVERIFY(db->getMeterStationSequenceResultsByMeterStationId(old.meterStationId).isEmpty());
    }

    // The rows come from the HeldSave helper and supply the two columns fetched below: how the
    // other program begins its transaction and whether the lock falls during the question.
    void saveWaitsBesideAnotherProgramsLock_data()
    {
        HeldSave::addRows();
    }

    // The save waits off the window's thread while another program holds
    // kelm.db, saying so, and lands the typed values (asking nothing again)
    // once it lets go.
    void saveWaitsBesideAnotherProgramsLock()
    {
        QFETCH(QByteArray, begin);
        QFETCH(bool, duringQuestion);
        auto dialog = open(QStringLiteral("ST-1"));
        retype(dialog.get(), "txtNotes", QStringLiteral("typed notes"));
        // A question appears only for a major change, so these rows also change the service and
        // queue a reason. In the other rows the new notes are a minor change that asks nothing.
        if (duringQuestion) {
            QVERIFY(choose(dialog.get(), "cmbService", QStringLiteral("4-Wire, Delta")));
            prompts->scriptValue(QStringLiteral("rewired"));
        }
        if (!HeldSave::press(dialog.get(), *prompts, localDatabasePath(), begin, duringQuestion))
            QSKIP("python3 with sqlite3 cannot hold the database here");
        // A failed check inside the helper returns from the helper only, so the test has to look
        // for the failure itself before going on.
        if (QTest::currentTestFailed())
            return;
        // Only the last text is compared, because the notice about waiting and the question may
        // come before it.
        QCOMPARE(prompts->texts().last(), QStringLiteral("Successfully saved site: ST-1"));
        const MeterStation after = db->getMeterStation(QStringLiteral("ST-1"), false);
        QCOMPARE(after.stationNotes, QStringLiteral("typed notes"));
        QCOMPARE(after.insertedBy, QStringLiteral("editor"));
        if (duringQuestion) {
            QCOMPARE(after.stationService, QStringLiteral("4-Wire, Delta"));
            QCOMPARE(after.revReason, QStringLiteral("rewired"));
        }
    }

    // An editor whose reads met another program's lock says that it did
    // not read the whole site.
    void readsBesideAnotherProgramsLock()
    {
        // Declared outside the lambda because the editor is destroyed when the lambda returns; the
        // text is copied out while the form still exists.
        QString notes;
        const OpeningBesideLock::Answer answer = OpeningBesideLock::open(localDatabasePath(), [&] {
            u_EditMeterSitePopup editor(prefs, QStringLiteral("ST-1"), nullptr);
            notes = child<QLineEdit>(&editor, "txtNotes")->text();
            return editor.readWhole();
        });
        if (!answer.heldAtAll)
            QSKIP("python3 with sqlite3 cannot hold the database here");
        QVERIFY2(answer.as(false), qPrintable(answer.said()));
        // The notes did reach the form although readWhole() is false: the flag tells of an
        // incomplete read, not of an empty form.
        QCOMPARE(notes, QStringLiteral("old notes"));
    }

    // Form 2 uses no transformers. Choosing it on the CT page disables that page's button and
    // turns to the meter page, so the user is not left on a page that no longer applies.
    void selfContainedFormDropsTransformers()
    {
        auto dialog = open(QStringLiteral("ST-1"));
        click(dialog.get(), "btnCtInfo");
        QVERIFY(choose(dialog.get(), "cmbForm", QStringLiteral("2")));
        QVERIFY(!child<QPushButton>(dialog.get(), "btnCtInfo")->isEnabled());
        QCOMPARE(child<QStackedWidget>(dialog.get(), "stkInfoPage")->currentIndex(), 1);
        QCOMPARE(child<QPushButton>(dialog.get(), "btnMeterInfo")->styleSheet(), QStringLiteral("sideButtonSelected"));
        QCOMPARE(child<QPushButton>(dialog.get(), "btnCtInfo")->styleSheet(), QStringLiteral("sideButton"));
        // The path names a resource compiled into the program, so this fails if the disabled icon
        // is left out of the resource file.
        QVERIFY(QFile::exists(QStringLiteral(":/resources/icons/ct-icon-disabled.png")));
        // Dropping the transformers needs a reason, which has to be queued before the save.
        prompts->scriptValue(QStringLiteral("self-contained"));
        QVERIFY(save(dialog.get()));
        const MeterStation after = db->getMeterStation(QStringLiteral("ST-1"), false);
        QCOMPARE(after.meter.meterForm, 2);
        for (int i = 0; i < 3; ++i) {
            // Key 0 marks a phase without a record: the saved station refers to none of its former
            // CTs and VTs.
            QCOMPARE(after.ct[i].recordKey, qint64(0));
            QCOMPARE(after.vt[i].recordKey, qint64(0));
        }
    }
};

// The dialogs are widgets, so the test runs under a QApplication. The class with Q_OBJECT is
// defined in a source file, which is why its moc output is included at the end, after the
// definition it needs.
KELM_TEST_MAIN_IMPL(QApplication, TestEditMeterSite)
#include "tst_editmetersite.moc"
