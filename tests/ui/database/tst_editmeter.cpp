/*
 * Drives the meter editor dialog through its widgets and checks what it leaves in a SQLite file on
 * disk. initTestCase fills a template database once, and init copies it over the working file
 * before every test function and data row, so a test may write freely without disturbing the next.
 * Tests find widgets by object name, type and click as a user would, then read the outcome back
 * through a separate DatabaseHandle. Windows that open during a save are answered by timers or
 * scripted prompts, which must be in place before Continue is pressed. The lock tests run the same
 * opening and saving while another program holds the file.
 */
#include "database/DatabaseHandle.h"
#include "instruments/tables/CurrentRange.h"
#include "instruments/tables/MeterFormPreset.h"
#include "records/MeterLibrary.h"
#include "records/MeterStation.h"
#include "records/PrepareRevision.h"
#include "support/TestMain.h"
#include "support/ui/EditorSaveBesideLock.h"
#include "support/ui/OpeningBesideLock.h"
#include "support/ui/PromptsWithHook.h"
#include "support/ui/ScriptedPromptService.h"
#include "ui/database/FieldMarks.h"
#include "ui/database/u_EditMeter.h"
#include "ui/shell/u_MeterInfoDiff.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>


namespace {

// A fixed UTC base time; revision() adds whole minutes to it, so the two M208 revisions lie ten
// minutes apart whatever the clock says.
const QDateTime t0 = QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7), Qt::UTC);
// The explicit length counts eight bytes up to the second newline plus the five letters of
// "meter". saves() compares these bytes before and after an edit.
const QByteArray picture("\x89PNG\r\n\x1a\nmeter", 13);

// The editor is given no path of its own, so its reads and writes must resolve to this same file
// for the row counts and read-backs to mean anything.
QString dbPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath("kelm.db");
}

// Written only by initTestCase; init reads it as the source of each fresh copy.
QString templatePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath("template.db");
}

// Builds one row of a meter's history. A previous key of 0 starts a history, any other value links
// to the revision before it. The record key is new on every call, so two calls never describe the
// same row.
Meter revision(const QString& serial, int form, qint64 previous, int minutes)
{
    Meter m(form);
    m.recordKey = DatabaseHandle::generateRecordKey();
    m.meterSerial = serial;
    m.insertedBy = QStringLiteral("alice");
    m.insertedDateTime = t0.addSecs(60 * minutes);
    m.previousKey = previous;
    return m;
}

// The newest revision of the 208 V meter: a voltage, multiplier and Kh the
// form's lists and spin boxes cannot show, an image and notes.
Meter meter208(qint64 previous)
{
    Meter m = revision(QStringLiteral("M208"), 9, previous, 10);
    m.meterVoltage = 208.0;
    m.multiplier = 0.125;
    m.meterKh = 0.123456;
    m.meterKt = 0.123456;
    m.meterAccuracyClass = 0.5;
    m.meterModel = QStringLiteral("A2");
    m.meterUtilitySerial = QStringLiteral("U208");
    m.meterComSerial = QStringLiteral("C208");
    m.meterImage = picture;
    m.meterNotes = QStringLiteral("seal <b>broken</b>");
    m.defaultSequence = QStringLiteral("Seq 1");
    // The starting point for saves(): a minor change must leave this at 2, a major one must raise
    // it to 3.
    m.modificationNum = 2;
    m.revReason = QStringLiteral("re-rated");
    return m;
}

// Searches all descendants of w, not just direct children. A misspelt name and a widget of another
// type both give null, and the warning then names the child that was asked for.
template <typename T>
T* child(QWidget* w, const char* name)
{
    T* found = w->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qWarning("no child %s", name);
    return found;
}

// Every revision is a row of its own, so the difference between two calls is the number of
// revisions written in between, not the number of meters.
int meterRows()
{
    DatabaseHandle db(dbPath());
    return db.getAllKeys(QStringLiteral("Meter")).size();
}

// Gives the newest revision of the serial: for M208 that is the row keyed key208, not the first
// one.
Meter stored(const QString& serial)
{
    DatabaseHandle db(dbPath());
    return db.getMeter(serial);
}

// Answers the next meter comparison dialog by clicking one of its buttons.
void answerMeterDiff(bool approve, int* shown)
{
    // The comparison opens and closes while pressContinue is still running, so the click has to
    // come from a timer armed beforehand. The counter behind shown must stay valid until the
    // dialog has been answered.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, approve, shown] {
        // The cast gives null both when no modal window is up and when it is of another class, so
        // the timer simply tries again 5 ms later.
        auto* diff = qobject_cast<u_MeterInfoDiff*>(QApplication::activeModalWidget());
        if (!diff)
            return;
        ++*shown;
        // Stopped before the click, because the click can run further events and the timer must
        // not fire again during them. Deletion is deferred since this lambda belongs to the
        // timer's connection and still reads approve below.
        timer->stop();
        timer->deleteLater();
        QTest::mouseClick(diff->findChild<QPushButton*>(approve ? "btnApprove" : "btnCancel"), Qt::LeftButton);
    });
    timer->start();
}

// Goes through real key events, so textChanged fires for each step: "M208" passes through empty,
// "M", "M2" and "M20" first. Retyping the text a field already holds therefore still triggers its
// slot, which setText with an equal text would not.
void typeInto(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Presses Continue and waits until the save's step has run.
void pressContinue(u_EditMeter& editor)
{
    // The button is enabled again once the step is over, so its state serves as the signal to go
    // on. QTRY_VERIFY keeps the event loop running while it waits; on a timeout it records a
    // failure and returns from this helper only.
    auto* ok = child<QPushButton>(&editor, "btnContinue");
    QTest::mouseClick(ok, Qt::LeftButton);
    QTRY_VERIFY(ok->isEnabled());
}

// Gives null when the field does not carry this icon, so tests can ask both for the presence and
// for the absence of a mark.
QAction* mark(QLineEdit* field, const QIcon& icon)
{
    return FieldMarks::findIconAction(field, icon);
}

} // namespace

// QtTest runs the private slots in the order they are declared and feeds a slot from the one of
// the same name ending in _data. key208 is the only member shared between tests; initTestCase sets
// it and nothing changes it later.
class TestEditMeter : public QObject
{
    Q_OBJECT

    qint64 key208 = 0;

private slots:
    void initTestCase()
    {
        // QSignalSpy stores signal arguments as QVariants, so the pointer type must be known to
        // the meta-type system before serialMarks spies on iconActionClicked.
        qRegisterMetaType<QAction*>();
        // SQLite creates a missing database file but not a missing folder.
        QVERIFY(QDir().mkpath(QFileInfo(templatePath()).path()));
        DatabaseHandle db(templatePath());
        QCOMPARE(db.initDatabase().errorCode, 0);
        // M208: two revisions, the newest with the odd values.
        const Meter first = revision(QStringLiteral("M208"), 9, 0, 0);
        // Linked to the first revision by its key, so M208 has a history of two rows.
        const Meter second = meter208(first.recordKey);
        key208 = second.recordKey;
        // MDIRTY: deleted (its newest revision is dirty).
        const Meter dirtyOld = revision(QStringLiteral("MDIRTY"), 2, 0, 0);
        // The serial has rows but no live meter. saves() relies on this: a new meter may take
        // MDIRTY, and it starts a history of its own with previousKey 0 and modificationNum 0.
        Meter dirtyNew = revision(QStringLiteral("MDIRTY"), 2, dirtyOld.recordKey, 5);
        dirtyNew.dirty = true;
        // A second owner of utility and comm serials. With U208 and C208 on M208 and UB and CB on
        // MB, tests can mix serials of two different meters.
        Meter other = revision(QStringLiteral("MB"), 2, 0, 0);
        other.meterUtilitySerial = QStringLiteral("UB");
        other.meterComSerial = QStringLiteral("CB");
        // Older revisions come first, so the row a previousKey points to is already stored.
        for (const Meter& m : {first, second, dirtyOld, dirtyNew, other})
            QCOMPARE(db.saveMeter(m).errorCode, 0);

        // MST: the meter of a meter site.
        MeterStation site;
        // The site exists so that MST counts as in use; the editor must then refuse to write
        // changes to that meter.
        site.recordKey = DatabaseHandle::generateRecordKey();
        site.meterStationId = QStringLiteral("ST1");
        site.insertedDateTime = t0;
        site.site.recordKey = DatabaseHandle::generateRecordKey();
        site.site.siteName = QStringLiteral("ST1 site");
        site.meter = revision(QStringLiteral("MST"), 9, 0, 0);
        for (int phase = 0; phase < 3; ++phase) {
            site.ct[phase].recordKey = DatabaseHandle::generateRecordKey();
            site.ct[phase].ctSerial = QStringLiteral("ST1 ct%1").arg(phase);
            // A ratio names its transformer by key, so it can only be filled in after the
            // transformer's own key has been generated.
            site.ct[phase].ctRatios[0].ctKey = site.ct[phase].recordKey;
            site.ct[phase].ctRatios[0].priNoml = 200;
            site.vt[phase].recordKey = DatabaseHandle::generateRecordKey();
            site.vt[phase].vtSerial = QStringLiteral("ST1 vt%1").arg(phase);
            site.vt[phase].vtRatios[0].vtKey = site.vt[phase].recordKey;
            site.vt[phase].vtRatios[0].priNoml = 480;
        }
        // The meter is stored on its own before the station that refers to it.
        QCOMPARE(db.saveMeter(site.meter).errorCode, 0);
        QCOMPARE(db.saveMeterStation(site).errorCode, 0);
        // Confirms the condition behind the "currently used by a station" refusal, so a failure of
        // that row in saves() points at the editor and not at this data.
        QVERIFY(db.isMeterUsedAtAnyMeterStation(QStringLiteral("MST")));

        // The library entry of form 2.
        MeterLibrary lib;
        // The values the editor is expected to fill in when form 2 is chosen; formAndClassChoices
        // checks 200, 30, 7.2 and 240 against them. No other form gets an entry, which leaves form
        // 3 to its preset.
        lib.recordKey = DatabaseHandle::generateRecordKey();
        lib.insertedDateTime = QDateTime::currentDateTime();
        lib.meterForm = 2;
        lib.meterClass = 200;
        lib.meterTA = 30;
        lib.meterKh = 7.2;
        lib.meterKt = 7.2;
        lib.meterVoltage = 240;
        lib.meterManufacturer = QStringLiteral("Acme Meters");
        lib.meterModel = QStringLiteral("L2");
        lib.meterCatalogNum = QStringLiteral("CAT-2");
        lib.meterFunctionalityCode = QStringLiteral("F2");
        lib.hasKYZ = true;
        QCOMPARE(db.saveMeterLibrary(lib).errorCode, 0);
        // Stored under the number 2 but looked up by the text "2", so this also checks that the
        // two match.
        QCOMPARE(db.getMeterLibraryForm(QStringLiteral("2")).meterModel, QStringLiteral("L2"));
    }

    void init()
    {
        // QFile::copy refuses to overwrite, so the old file has to go first. The result is ignored
        // because there may be no file yet.
        QFile::remove(dbPath());
        QVERIFY(QFile::copy(templatePath(), dbPath()));
        // The copy takes over the permissions of its source; setting them explicitly makes the
        // working file writable whatever those are.
        QFile::setPermissions(dbPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // moc numbers signals first and then slots, each in order of declaration, so moving a
    // declaration in the class fails here. The on_ names must also stay as they are for Qt's
    // connection by object name.
    void metaObjectOrder()
    {
        const QMetaObject& mo = u_EditMeter::staticMetaObject;
        QCOMPARE(QString(mo.superClass()->className()), QString("Iu_Popup"));
        const QStringList expected{"iconActionClicked(QAction*)",
                                   "on_cmbMtrForm_activated(QString)",
                                   "on_txtMtrSerial_textChanged(QString)",
                                   "on_txtMtrUtilSerial_textChanged(QString)",
                                   "on_txtMtrComSerial_textChanged(QString)",
                                   "on_btnContinue_clicked()",
                                   "on_btnCancel_clicked()",
                                   "on_cmbMtrClass_activated(QString)",
                                   "revertMeterInfo(QLineEdit*)"};
        // methodCount includes the inherited methods; taking off the offset leaves the class's own
        // nine. An added signal, slot or invokable method changes the count.
        QCOMPARE(mo.methodCount() - mo.methodOffset(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const QMetaMethod m = mo.method(mo.methodOffset() + i);
            QCOMPARE(QString(m.methodSignature()), expected.at(i));
            QCOMPARE(m.methodType(), i == 0 ? QMetaMethod::Signal : QMetaMethod::Slot);
        }
        QCOMPARE(QMetaMethod::fromSignal(&u_EditMeter::iconActionClicked).methodIndex() - mo.methodOffset(), 0);
    }

    void newMeterOpensOnForm2()
    {
        KelmPreferences prefs;
        // A default Meter has record key 0, which makes this a new meter; the title below depends
        // on it.
        u_EditMeter editor(prefs, Meter(), false, nullptr);
        QCOMPARE(editor.windowTitle(), QString("New Meter Info"));
        QCOMPARE(child<QComboBox>(&editor, "cmbMtrForm")->currentText(), QString("2"));
        QCOMPARE(child<QComboBox>(&editor, "cmbMtrForm")->count(), 37);
        QCOMPARE(child<QComboBox>(&editor, "cmbMtrBase")->currentText(), QString("S"));
        // The first entries pin how numbers are written: class as a whole number, voltage with two
        // decimals, accuracy class with one. The number itself is carried as item data, which the
        // class check below reads.
        QCOMPARE(child<QComboBox>(&editor, "cmbMtrClass")->itemText(0), QString("480"));
        QCOMPARE(child<QComboBox>(&editor, "cmbVoltage")->itemText(0), QString("600.00"));
        QCOMPARE(child<QComboBox>(&editor, "cmbMtrAccClass")->itemText(0), QString("2.0"));
        // Ratings from the preset, maker's data and capabilities from the library.
        const Meter preset(2);
        QCOMPARE(child<QComboBox>(&editor, "cmbMtrClass")->currentData().toInt(), preset.meterClass);
        QCOMPARE(child<QDoubleSpinBox>(&editor, "spnMtrTA")->value(), preset.meterTA);
        QCOMPARE(child<QComboBox>(&editor, "txtMtrManufacturer")->currentText(), QString("Acme Meters"));
        QCOMPARE(child<QLineEdit>(&editor, "txtMtrModel")->text(), QString("L2"));
        QCOMPARE(child<QLineEdit>(&editor, "txtFunctionalityCode")->text(), QString("F2"));
        QVERIFY(child<QCheckBox>(&editor, "chkMtrKYZ")->isChecked());
        // Without any typed serial there is nothing to compare, so no field may carry a mark.
        for (const char* name : {"txtMtrSerial", "txtMtrUtilSerial", "txtMtrComSerial"})
            QVERIFY2(child<QLineEdit>(&editor, name)->actions().isEmpty(), name);
        // Rows in the preferences' order, labelled by the nomenclature.
        QCOMPARE(child<QLabel>(&editor, "lblComSerial")->text(), prefs.nomCommSerial + ":");
        auto* grid = child<QGridLayout>(&editor, "gridLayoutMeter");
        // Column 1 holds the input fields. With default preferences the comm serial comes before
        // the utility serial.
        QCOMPARE(grid->itemAtPosition(0, 1)->widget()->objectName(), QString("txtMtrSerial"));
        QCOMPARE(grid->itemAtPosition(1, 1)->widget()->objectName(), QString("txtMtrComSerial"));
        QCOMPARE(grid->itemAtPosition(2, 1)->widget()->objectName(), QString("txtMtrUtilSerial"));
        // The Tab order has to follow the arranged rows as well, not only their places in the
        // grid.
        QCOMPARE(child<QLineEdit>(&editor, "txtMtrSerial")->nextInFocusChain()->objectName(),
                 QString("txtMtrComSerial"));
    }

    // Values the lists and spin boxes cannot show are kept, not replaced.
    void storedValuesSurvive()
    {
        const Meter m = stored("M208");
        QCOMPARE(m.recordKey, key208);
        u_EditMeter editor(KelmPreferences(), m, false, nullptr);
        QCOMPARE(editor.windowTitle(), QString("Edit Meter Info"));
        // A stored meter keeps its serial, so an edit stays a revision of the same meter.
        QVERIFY(child<QLineEdit>(&editor, "txtMtrSerial")->isReadOnly());
        QCOMPARE(child<QComboBox>(&editor, "cmbVoltage")->currentText(), QString("208.00"));
        QCOMPARE(child<QComboBox>(&editor, "cmbMtrAccClass")->currentText(), QString("0.5"));
        // The notes contain tags such as <b>, which must come through as plain characters.
        QCOMPARE(child<QComboBox>(&editor, "cmMeterNote")->currentText(), m.meterNotes);
        // An edited meter shows no marks; its own comm serial typed again
        // reloads the stored revision.
        typeInto(child<QLineEdit>(&editor, "txtMtrModel"), "changed");
        // The Delete key empties the field first, and "C", "C2" and "C20" match no stored meter.
        // Only the full "C208" finds one, and the reload then replaces "changed" by "A2".
        typeInto(child<QLineEdit>(&editor, "txtMtrComSerial"), "C208");
        QCOMPARE(child<QLineEdit>(&editor, "txtMtrModel")->text(), QString("A2"));
        for (const char* name : {"txtMtrSerial", "txtMtrUtilSerial", "txtMtrComSerial"})
            QVERIFY2(child<QLineEdit>(&editor, name)->actions().isEmpty(), name);
        // Filled with overwrite from the stored meter, in a new meter.
        u_EditMeter fresh(KelmPreferences(), Meter(), false, nullptr);
        // No shorter prefix of M208 is a stored serial, so the form is filled exactly at the last
        // key. Here the entries 208.00 and A2 must overwrite what form 2 had put in.
        typeInto(child<QLineEdit>(&fresh, "txtMtrSerial"), "M208");
        QCOMPARE(child<QComboBox>(&fresh, "cmbVoltage")->currentText(), QString("208.00"));
        QCOMPARE(child<QLineEdit>(&fresh, "txtMtrModel")->text(), QString("A2"));
        QVERIFY(mark(child<QLineEdit>(&fresh, "txtMtrSerial"), FieldMarks::invalidCheckIcon()));
    }

    void serialMarks()
    {
        u_EditMeter editor(KelmPreferences(), Meter(), false, nullptr);
        auto* serial = child<QLineEdit>(&editor, "txtMtrSerial");
        auto* util = child<QLineEdit>(&editor, "txtMtrUtilSerial");
        auto* comm = child<QLineEdit>(&editor, "txtMtrComSerial");
        // Only the click on the restore mark is counted, further down.
        QSignalSpy clicks(&editor, &u_EditMeter::iconActionClicked);

        typeInto(serial, "M208");
        QAction* check = mark(serial, FieldMarks::invalidCheckIcon());
        QVERIFY(check);
        // The comparison covers the padding too: 40 spaces, a full stop and a line break follow
        // the sentence.
        QCOMPARE(check->toolTip(), "A Meter with the same Serial already exists." + QString(40, ' ') + ".\n");
        // A change turns it into the restore action; restoring brings it back.
        typeInto(child<QLineEdit>(&editor, "txtMtrModel"), "changed");
        // Looked up again instead of reusing check, because an edit swaps the mark on the field.
        QAction* restore = mark(serial, FieldMarks::restoreIcon());
        QVERIFY(restore);
        QVERIFY(!mark(serial, FieldMarks::invalidCheckIcon()));
        restore->trigger();
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(child<QLineEdit>(&editor, "txtMtrModel")->text(), QString("A2"));
        QVERIFY(mark(serial, FieldMarks::invalidCheckIcon()));

        // The utility serial of another stored meter: marked, form unchanged.
        typeInto(util, "UB");
        QAction* bad = mark(util, FieldMarks::invalidIcon());
        QVERIFY(bad);
        QCOMPARE(bad->toolTip(), "Utility Serial belongs to Meter SN: MB" + QString(39, ' ') + ".\n");
        QCOMPARE(child<QLineEdit>(&editor, "txtMtrModel")->text(), QString("A2"));
        // Clicking an invalid mark changes nothing.
        bad->trigger();
        QCOMPARE(child<QLineEdit>(&editor, "txtMtrModel")->text(), QString("A2"));

        // No stored meter of the serial, owners of two different meters.
        typeInto(serial, "NEW9");
        typeInto(comm, "C208");
        // The same sentence as before but with 43 spaces instead of 39: the width depends on the
        // situation, here a serial that is not stored, so the expected texts are not
        // interchangeable.
        QCOMPARE(mark(util, FieldMarks::invalidIcon())->toolTip(),
                 "Utility Serial belongs to Meter SN: MB" + QString(43, ' ') + ".\n");
        QCOMPARE(mark(comm, FieldMarks::invalidIcon())->toolTip(),
                 "Comm Serial belongs to Meter SN: M208" + QString(46, ' ') + ".\n");

        // Empty serial: the utility serial of a stored meter fills the form.
        u_EditMeter other(KelmPreferences(), Meter(), false, nullptr);
        // With no serial entered there is nothing to contradict, so the owner of U208 is loaded
        // whole, serial included.
        typeInto(child<QLineEdit>(&other, "txtMtrUtilSerial"), "U208");
        QCOMPARE(child<QLineEdit>(&other, "txtMtrSerial")->text(), QString("M208"));
        QCOMPARE(child<QComboBox>(&other, "cmbVoltage")->currentText(), QString("208.00"));
    }

    void formAndClassChoices()
    {
        u_EditMeter editor(KelmPreferences(), Meter(), false, nullptr);
        auto* cls = child<QComboBox>(&editor, "cmbMtrClass");
        auto* ta = child<QDoubleSpinBox>(&editor, "spnMtrTA");
        cls->setFocus();
        // The list reads 480, 320, 200, ...: pick 200 with the keyboard.
        cls->setCurrentIndex(1);
        // The slot listens to activated, which fires for a user's choice but not for
        // setCurrentIndex. The code therefore moves to 320 silently and lets a key press make the
        // step to 200 that counts.
        QTest::keyClick(cls, Qt::Key_Down);
        QCOMPARE(cls->currentText(), QString("200"));
        // The class caps the test amps: class 200 gives a maximum of 200 and a value of 30.
        QCOMPARE(ta->maximum(), 200.0);
        QCOMPARE(ta->value(), 30.0);

        // Form 3 has no library entry: ratings from its preset, Kt = Kh.
        auto* form = child<QComboBox>(&editor, "cmbMtrForm");
        auto* kh = child<QDoubleSpinBox>(&editor, "spnMtrKh");
        auto* kt = child<QDoubleSpinBox>(&editor, "spnMtrKt");
        form->setFocus();
        // The form list runs from high to low, so Up leads from 2 to 3 and Down leads back.
        QTest::keyClick(form, Qt::Key_Up);
        QCOMPARE(form->currentText(), QString("3"));
        const MeterFormPreset preset = getMeterFormPreset(3);
        QCOMPARE(kh->value(), preset.kh);
        QCOMPARE(kt->value(), preset.kh);
        QCOMPARE(child<QComboBox>(&editor, "cmbVoltage")->currentData().toDouble(), preset.voltage);
        QCOMPARE(cls->currentText(), QString::number(preset.meterClass));
        // The test amps come from the current range table, looked up by the preset's class.
        QCOMPARE(ta->value(), getRangeByValue(preset.meterClass).testAmps);
        // Form 2 has one: everything from the library entry.
        QTest::keyClick(form, Qt::Key_Down);
        // Coming from form 3, its ratings must be fully replaced by those initTestCase stored in
        // the library entry.
        QCOMPARE(form->currentText(), QString("2"));
        QCOMPARE(cls->currentText(), QString("200"));
        QCOMPARE(ta->value(), 30.0);
        QCOMPARE(kh->value(), 7.2);
        QCOMPARE(kt->value(), 7.2);
        QCOMPARE(child<QComboBox>(&editor, "cmbVoltage")->currentText(), QString("240.00"));
        QCOMPARE(child<QLineEdit>(&editor, "txtFunctionalityCode")->text(), QString("F2"));
        QVERIFY(child<QCheckBox>(&editor, "chkMtrKYZ")->isChecked());
    }

    void saves_data()
    {
        QTest::addColumn<QString>("open");     // serial of the stored meter to edit; "" for a new one
        // Passed on to the editor. With it, an empty serial is accepted and nothing is written;
        // without it, a missing serial is refused.
        QTest::addColumn<bool>("setInfo");
        QTest::addColumn<QString>("edit");     // what the user changes
        QTest::addColumn<int>("diff");         // -1 not shown, 0 cancelled, 1 approved
        QTest::addColumn<QVariantList>("answers"); // scripted prompt answers: bool or a reason text
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("newRows");
        QTest::addColumn<QString>("firstPopup"); // text of the first popup ("" for none)
        QTest::addColumn<int>("modificationNum"); // of getMeter after an accepted dialog
        QTest::addColumn<QString>("revReason");

        const QString stationText = "Failed to save meter:\nMeter is currently used by a station. To proceed, assign "
                                    "a new meter to the station where this meter belongs to or make the changes by "
                                    "editing the station.";
        // An accepted dialog without changes must not create a revision, so number and reason stay
        // those of the stored row.
        QTest::newRow("unchanged: nothing written")
            << "M208" << false << "" << -1 << QVariantList{} << true << 0 << "" << 2 << "re-rated";
        // Being used by a station does not matter as long as nothing has changed.
        QTest::newRow("unchanged meter of a site")
            << "MST" << false << "" << -1 << QVariantList{} << true << 0 << "" << 0 << "";
        // The refusal comes before the comparison, hence -1. In rows that are not accepted the
        // last two columns are never compared.
        QTest::newRow("notes of a meter of a site")
            << "MST" << false << "notes" << -1 << QVariantList{} << false << 0 << stationText << 0 << "";
        // A minor revision keeps modificationNum at 2 and drops the old reason "re-rated".
        QTest::newRow("model: minor revision")
            << "M208" << false << "model" << 1 << QVariantList{} << true << 1
            << "Successfully saved meter: M208" << 2 << "";
        QTest::newRow("model, comparison cancelled")
            << "M208" << false << "model" << 0 << QVariantList{} << false << 0 << "" << 0 << "";
        QTest::newRow("form, reason refused")
            << "M208" << false << "form" << 1 << QVariantList{false} << false << 0
            << "The changes made may result in existing test results\nwith incompatible VT information. Proceed?"
            << 0 << "";
        // A form change is major: modificationNum goes from 2 to 3 and the typed reason is stored.
        QTest::newRow("form, reason given: major revision")
            << "M208" << false << "form" << 1 << QVariantList{"rewired"} << true << 1
            << "The changes made may result in existing test results\nwith incompatible VT information. Proceed?"
            << 3 << "rewired";
        // A reason of blanks does not stop the save, but is stored as an empty text.
        QTest::newRow("form, blank reason")
            << "M208" << false << "form" << 1 << QVariantList{"   "} << true << 1
            << "The changes made may result in existing test results\nwith incompatible VT information. Proceed?"
            << 3 << "";
        QTest::newRow("new meter with a stored serial")
            << "" << false << "serial M208" << -1 << QVariantList{} << false << 0
            << "Failed to save meter: A Meter with the same Meter SN already exists." << 0 << "";
        QTest::newRow("new meter with a deleted meter's serial")
            << "" << false << "serial MDIRTY" << -1 << QVariantList{} << true << 1
            << "Successfully saved meter: MDIRTY" << 0 << "";
        // The typed text is what follows "serial ", here three spaces, and blanks count as no
        // serial.
        QTest::newRow("blank serial")
            << "" << false << "serial    " << -1 << QVariantList{} << false << 0 << "Please enter Meter SN first!." << 0
            << "";
        QTest::newRow("set info, empty serial")
            << "" << true << "" << -1 << QVariantList{} << true << 0 << "" << 0 << "";
        QTest::newRow("set info, new serial")
            << "" << true << "serial NEW1" << -1 << QVariantList{} << true << 1 << "Successfully saved meter: NEW1" << 0
            << "";
        // The owners differ, U208 with M208 and CB with MB, while the typed serial NEW2 belongs to
        // nobody. The message therefore lists both owners and adds the line about different
        // meters.
        const QString mixed = "Serial numbers look mixed between different meters.\n\nUtility Serial belongs to "
                              "Meter SN M208."
            + QString(21, ' ') + ".\nComm Serial belongs to Meter SN MB." + QString(21, ' ')
            + ".\nUtility Serial and Comm Serial belong to different meters.\n\nSave anyway?";
        QTest::newRow("mixed serials, cancelled")
            << "" << false << "mixed" << -1 << QVariantList{false} << false << 0 << mixed << 0 << "";
        QTest::newRow("mixed serials, saved anyway")
            << "" << false << "mixed" << -1 << QVariantList{true} << true << 1 << mixed << 0 << "";
        // The hyphen in "a-b" is what the check rejects; its message appears behind the editor's
        // own prefix.
        QTest::newRow("refused by the record's check")
            << "" << false << "badcode" << -1 << QVariantList{} << false << 0
            << "Failed to save meter: 4: Invalid Meter entry - Meter Functionality Code should only contain "
               "Alphanumeric characters"
            << 0
            << "";
    }

    void saves()
    {
        QFETCH(QString, open);
        QFETCH(bool, setInfo);
        QFETCH(QString, edit);
        QFETCH(int, diff);
        QFETCH(QVariantList, answers);
        QFETCH(bool, accepted);
        QFETCH(int, newRows);
        QFETCH(QString, firstPopup);
        QFETCH(int, modificationNum);
        QFETCH(QString, revReason);

        // Declared before the editor, so it outlives it and covers every question the save can
        // ask.
        ScriptedPromptService prompts;
        for (const QVariant& a : answers) {
            // The type decides, not the value: toBool() on a text such as "rewired" would also
            // give true.
            if (a.type() == QVariant::Bool)
                prompts.script(a.toBool() ? PromptAnswer::yes() : PromptAnswer::no());
            else
                prompts.scriptValue(a);
        }
        // For a new meter this stays a default record with key 0, which later selects the checks
        // for a first revision.
        const Meter before = open.isEmpty() ? Meter() : stored(open);
        const int rowsBefore = meterRows();
        KelmPreferences prefs;
        prefs.userName = QStringLiteral("tester");
        u_EditMeter editor(prefs, before, setInfo, nullptr);
        auto* serial = child<QLineEdit>(&editor, "txtMtrSerial");
        if (edit == "notes")
            child<QComboBox>(&editor, "cmMeterNote")->setCurrentText("new note");
        else if (edit == "model")
            typeInto(child<QLineEdit>(&editor, "txtMtrModel"), "A3");
        else if (edit == "form") {
            auto* form = child<QComboBox>(&editor, "cmbMtrForm");
            form->setFocus();
            QTest::keyClick(form, Qt::Key_Down);
            QCOMPARE(form->currentText(), QString("8"));
        } else if (edit.startsWith("serial "))
            typeInto(serial, edit.mid(7));
        else if (edit == "mixed") {
            // The serial has to be typed first. With an empty serial, U208 would load M208 into
            // the form and no mixed serials would arise.
            typeInto(serial, "NEW2");
            typeInto(child<QLineEdit>(&editor, "txtMtrUtilSerial"), "U208");
            typeInto(child<QLineEdit>(&editor, "txtMtrComSerial"), "CB");
        } else if (edit == "badcode") {
            // A serial is needed here, or the save would stop at the missing serial and never
            // reach the check of the code.
            typeInto(serial, "NEW3");
            typeInto(child<QLineEdit>(&editor, "txtFunctionalityCode"), "a-b");
        }

        int diffsShown = 0;
        if (diff >= 0)
            answerMeterDiff(diff == 1, &diffsShown);
        // A refused save must leave the dialog open, which shows as no finished signal at all.
        QSignalSpy finished(&editor, &QDialog::finished);
        pressContinue(editor);

        QCOMPARE(diffsShown, diff >= 0 ? 1 : 0);
        QCOMPARE(finished.count(), accepted ? 1 : 0);
        if (accepted)
            QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Accepted));
        QCOMPARE(meterRows() - rowsBefore, newRows);
        // The recorded questions include plain notices such as the success message, so a clean
        // save is checked by the same column.
        QCOMPARE(prompts.questions().isEmpty() ? QString() : prompts.questions().first().text, firstPopup);
        if (edit == "form") {
            QCOMPARE(prompts.questions().first().placeholder, QString("Enter a reason for this revision"));
            QCOMPARE(prompts.questions().first().title, QString("Major changes detected"));
        }
        if (!accepted)
            return;

        const Meter result = editor.getMeter();
        QCOMPARE(result.modificationNum, modificationNum);
        QCOMPARE(result.revReason, revReason);
        // Reached by the two unchanged rows and by set info with an empty serial. The latter has
        // no meter to return, so its key is 0; the others must return exactly what was opened.
        if (newRows == 0) {
            if (setInfo)
                QCOMPARE(result.recordKey, qint64(0));
            else
                QVERIFY(result == before);
            return;
        }
        // The saved revision is the newest one stored.
        const Meter saved = stored(result.meterSerial);
        // One side comes from the database and the other from the editor, so a value lost on the
        // way to disk shows up here.
        QVERIFY(saved == result);
        QCOMPARE(saved.insertedBy, QString("tester"));
        if (before.recordKey != 0) {
            // The edit adds a new row that points back to the one opened; the old row is not
            // overwritten.
            QCOMPARE(saved.previousKey, before.recordKey);
            QVERIFY(saved.recordKey != before.recordKey);
            // What the form does not show, or shows rounded, is kept.
            QCOMPARE(saved.meterImage, before.meterImage);
            // Holds for all rows that get here, because the one that changes the notes is refused.
            QCOMPARE(saved.meterNotes, before.meterNotes);
            QCOMPARE(saved.defaultSequence, before.defaultSequence);
            // Not checked for a form change, since choosing a form replaces the ratings. The exact
            // comparisons show that untouched fields keep the record's value: 0.123456 must not
            // return as the rounded number in the spin box.
            if (edit == "model") {
                QCOMPARE(saved.meterModel, QString("A3"));
                QCOMPARE(saved.meterVoltage, 208.0);
                QCOMPARE(saved.multiplier, 0.125);
                QCOMPARE(saved.meterKh, 0.123456);
                QCOMPARE(saved.meterAccuracyClass, 0.5);
            }
        } else {
            QCOMPARE(saved.previousKey, qint64(0));
        }
    }

    void savesOnceAnotherProgramsLockGoes_data()
    {
        QTest::addColumn<QByteArray>("begin");
        // Where the other program takes the file: "" as Continue is pressed,
        // "mixed" once "Save anyway?" is answered, "update" once the update
        // of a stored meter is approved (the step that asked goes on).
        QTest::addColumn<QString>("takenAt");
        // In SQLite's rollback journal mode an exclusive transaction keeps out readers as well,
        // while an immediate one blocks only other writers. So the save can stall at its first
        // read in one case and not before a write in the other.
        QTest::newRow("exclusive") << QByteArray("EXCLUSIVE") << "";
        QTest::newRow("immediate") << QByteArray("IMMEDIATE") << "";
        QTest::newRow("held at the final write") << QByteArray("IMMEDIATE") << "mixed";
        QTest::newRow("held once Save anyway is answered") << QByteArray("EXCLUSIVE") << "mixed";
        QTest::newRow("held once the update is approved") << QByteArray("EXCLUSIVE") << "update";
    }

    void savesOnceAnotherProgramsLockGoes()
    {
        QFETCH(QByteArray, begin);
        QFETCH(QString, takenAt);
        const bool update = takenAt == "update";
        PromptsWithHook prompts;
        KelmPreferences prefs;
        prefs.userName = QStringLiteral("tester");
        u_EditMeter editor(prefs, update ? stored("M208") : Meter(), false, nullptr);
        // The opening must have read everything while the file was free, so any later wait belongs
        // to the save.
        QVERIFY(editor.readWhole());
        if (update) {
            typeInto(child<QLineEdit>(&editor, "txtMtrModel"), "T7");
        } else {
            // A new meter whose utility serial is M208's: the step asks "Save anyway?".
            typeInto(child<QLineEdit>(&editor, "txtMtrSerial"), "NEW7");
            typeInto(child<QLineEdit>(&editor, "txtMtrModel"), "T7");
            typeInto(child<QLineEdit>(&editor, "txtMtrUtilSerial"), "U208");
            prompts.scriptYes();
        }
        // Counted before the file is taken, as an exclusive lock would hold up this read too.
        const int rowsBefore = meterRows();

        const EditorSaveBesideLock::Pick mixedAsked = [](const PromptQuestion& q) {
            return q.text.startsWith("Serial numbers look mixed");
        };
        // Matches no question: for an update the file is taken by the timer below, when the
        // comparison appears.
        const EditorSaveBesideLock::Pick noQuestion = [](const PromptQuestion&) { return false; };
        // An empty Pick means there is no question to wait for and the file is taken as Continue
        // is pressed.
        EditorSaveBesideLock lock(prompts, dbPath(), begin,
                                  takenAt.isEmpty() ? EditorSaveBesideLock::Pick() : update ? noQuestion : mixedAsked);
        // Every comparison shown is approved, the file taken at the first.
        int diffsShown = 0;
        // Declared after lock and diffsShown, so it is destroyed before the objects its lambda
        // refers to. Unlike answerMeterDiff it keeps running, so a comparison shown a second time
        // would be counted and fail the check below.
        QTimer approver;
        connect(&approver, &QTimer::timeout, &approver, [&] {
            auto* diff = qobject_cast<u_MeterInfoDiff*>(QApplication::activeModalWidget());
            // A comparison that is no longer on screen is not counted again.
            if (!diff || !diff->isVisible())
                return;
            ++diffsShown;
            // Taken before the click, so the file is already held when the approved save goes on.
            lock.takeFile();
            QTest::mouseClick(diff->findChild<QPushButton*>("btnApprove"), Qt::LeftButton);
        });
        approver.start(5);
        lock.press(editor, child<QPushButton>(&editor, "btnContinue"), child<QLabel>(&editor, "lblFileWait"));
        // A failed check inside the helper returns only from the helper, so the test has to stop
        // itself.
        if (QTest::currentTestFailed())
            return;
        if (!lock.held())
            QSKIP("python3 with sqlite3 cannot hold the database here");
        // While the file is held, only the mixed rows have asked something. In the others the save
        // stalled before its question, or has none to ask.
        QCOMPARE(prompts.questions().size(), takenAt == "mixed" ? 1 : 0);
        lock.letGo();
        if (QTest::currentTestFailed())
            return;
        // Each question was asked once; the typed values are saved once.
        QCOMPARE(diffsShown, update ? 1 : 0);
        const QString serial = update ? "M208" : "NEW7";
        const QStringList texts = prompts.texts();
        // An update gives just the success notice; a new meter gives the question and then the
        // notice. A step that started over and asked again would raise the count.
        QCOMPARE(texts.size(), update ? 1 : 2);
        if (!update)
            QVERIFY(texts.first().startsWith("Serial numbers look mixed"));
        QCOMPARE(texts.last(), "Successfully saved meter: " + serial);
        QCOMPARE(meterRows() - rowsBefore, 1);
        const Meter saved = stored(serial);
        QVERIFY(saved == editor.getMeter());
        QCOMPARE(saved.meterModel, QString("T7"));
        // True on both paths: M208 already had U208, and the new meter had it typed in.
        QCOMPARE(saved.meterUtilitySerial, QString("U208"));
        QCOMPARE(saved.insertedBy, QString("tester"));
    }

    // Reads of the opening that found the file held: the form is not shown.
    void opensWholeOnlyOnceAnotherProgramsLockGoes_data()
    {
        QTest::addColumn<QString>("open"); // serial of the stored meter; "" for a new one
        QTest::addColumn<bool>("setInfo");
        QTest::newRow("new meter") << "" << false;
        QTest::newRow("stored meter") << "M208" << false;
        QTest::newRow("set info") << "MB" << true;
    }

    void opensWholeOnlyOnceAnotherProgramsLockGoes()
    {
        QFETCH(QString, open);
        QFETCH(bool, setInfo);
        // Read before the helper runs, while the file is still free.
        const Meter m = open.isEmpty() ? Meter() : stored(open);
        QString model;
        // The editor is built inside the callback, so its constructor does its reading under the
        // helper's control. model lies outside and keeps the text of the last editor built.
        const OpeningBesideLock::Answer answer = OpeningBesideLock::open(dbPath(), [&] {
            u_EditMeter editor(KelmPreferences(), m, setInfo, nullptr);
            model = child<QLineEdit>(&editor, "txtMtrModel")->text();
            return editor.readWhole();
        });
        if (!answer.heldAtAll)
            QSKIP("python3 with sqlite3 cannot hold the database here");
        // readWhole() has to report false for an opening that met the held file.
        QVERIFY2(answer.as(false), qPrintable(answer.said()));
        // L2 comes only from the library entry, so the last opening did reach the database.
        if (open.isEmpty())
            QCOMPARE(model, QString("L2"));
    }

    // Two records changed in one save get two keys, even within a millisecond.
    void revisionKeysDiffer()
    {
        Meter stored208 = stored("M208");
        QSet<qint64> keys;
        for (int i = 0; i < 50; ++i) {
            // A fresh copy each time keeps stored208 as the unchanged predecessor. The models "0"
            // to "49" all differ from "A2", so each round is a real change.
            Meter edited = stored208;
            edited.meterModel = QString::number(i);
            prepareRevision(edited, stored208, QStringLiteral("u"), QDateTime::currentDateTime(),
                            &DatabaseHandle::generateRecordKey);
            keys.insert(edited.recordKey);
        }
        // A set drops duplicates, so 50 rounds leave 50 entries only if every key was different.
        QCOMPARE(keys.size(), 50);
    }
};

// Widgets need a QApplication, not just a core application. The moc output is included last
// because the Q_OBJECT class is defined in this source file and must be complete by then.
KELM_TEST_MAIN_IMPL(QApplication, TestEditMeter)
#include "tst_editmeter.moc"
