/*
 * Drives the Trennic and Quibex set-up wizards through key presses and mouse clicks, then compares
 * the pages visited and the TestSetup that comes out. A test builds a wizard with makeWizard(),
 * shows it when it has to be operated, and hands run() a list of text steps, which returns a trail
 * of pages and failures. The waveforms come from a template database filled once and copied into
 * place before each test row, so what one test deletes or saves does not reach the next. Focus and
 * key steps need an active window, hence showActive() before run().
 */
#include "database/DatabaseHandle.h"
#include "instruments/tables/Service.h"
#include "instruments/tables/StdWaveform.h"
#include "records/Sequence.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "ui/wizards/u_QuibexTestSetup.h"
#include "ui/wizards/u_TrennicTestSetup.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {

// One fixed instant in UTC for all records made here. library() adds whole minutes to it, so each
// stored waveform has its own insertion time.
const QDateTime t0(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC);

// The database that init() replaces. The library waveforms copied into it are the ones
// waveformLists() expects to find in the combo boxes.
QString dbPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath("kelm.db");
}

// Builds a waveform record but does not save it. The channel matters later: the wizards' current
// lists are expected to hold Current waveforms and leave out the Voltage one.
SynthWaveform library(const QString& name, SynthWaveform::ChannelType channel, int minute)
{
    SynthWaveform w;
    w.recordKey = DatabaseHandle::generateRecordKey();
    w.insertedBy = QStringLiteral("tester");
    w.insertedDateTime = t0.addSecs(60 * minute);
    w.waveformName = name;
    w.waveformDataType = SynthWaveform::Harmonic;
    w.waveformChannelType = channel;
    w.waveformHarmonics[1] = {100.0, 0.0};
    w.waveformHarmonics[5] = {10.0, 30.0};
    return w;
}

// Shared by the code that stores the waveform, looks it up in start() and compares it in the
// tests, so the name has to be the same in all of them.
const QString libCurrent = QStringLiteral("Lib current");
// Both kinds of quotes and a markup tag must come through saving, reading and listing unchanged,
// which waveformLists() checks.
const QString quoteName = QStringLiteral("It's \"odd\" <b>");

// The keys 41/40/2 are recognisable values: rows that list "keys=41/40/2" use them to show that
// the wizard hands back the identity of the set-up it was given.
TestSetup accuracy(const QString& load, int pulses)
{
    TestSetup t;
    t.recordKey = 41;
    t.sequenceKey = 40;
    t.testIndex = 2;
    t.testType = TestSetup::MeterAccuracy;
    t.wfgSetupName = load;
    t.mtTargetPulses = pulses;
    t.mtWeight = 1.0;
    t.mtTolerance = 0.5;
    t.mtTag = load + " ACC";
    return t;
}

// The set-ups a row starts from.
TestSetup start(const QString& name)
{
    if (name == "accCl")
        return accuracy("CL", 3);
    // Nine pulses differ from the 3 that the wizard presets for CL, so a test can tell a stored
    // value from a default.
    if (name == "accCl9")
        return accuracy("CL", 9);
    if (name == "tolMeter") {
        TestSetup t = accuracy("FL", 7);
        // A tolerance of -1 is not a percentage: the wizard shows it as METER.
        t.mtTolerance = -1.0;
        return t;
    }
    if (name == "demandFl") {
        TestSetup t = accuracy("FL", 1);
        t.testType = TestSetup::MeterDemand;
        // 1200 and 300 seconds, shown as 00:20:00 and 00:05:00, differ from the 15 minutes that
        // clock synchronisation sets, so the two cases cannot be confused.
        t.mtTargetIntervalSeconds = 1200;
        t.mtTargetSubIntervalSeconds = 300;
        t.mtWeight = 2.0;
        t.mtTag = "FL DMND";
        return t;
    }
    if (name == "drive") {
        TestSetup t = accuracy("CL", 1);
        t.testType = TestSetup::MeterDrive;
        t.mtMeasureType = TestSetup::VAh;
        // The fraction shows how the wizard rounds: the drive row expects 125 back, so 125.7 is
        // cut off and not rounded up.
        t.mtTargetSeconds = 125.7;
        return t;
    }
    if (name == "advLib") {
        // An ADV test made while its service had Ic, there with a library waveform.
        TestSetup t = accuracy("ADV", 1);
        t.mtTag = "MY ADV";
        t.wfgSetup = WfgSetup(getService("2-Wire, 1 Ph"));
        t.wfgSetup.recordKey = 42;
        t.wfgSetup.insertedDateTime = t0;
        // A current of -1 means the TA setting, shown as "@1.00TA", whereas a positive value such
        // as the 2.0 for Ib is a plain current.
        t.wfgSetup.rmsIa = -1.0;
        t.wfgSetup.rmsIb = 2.0;
        t.wfgSetup.rmsIc = -1.0;
        t.wfgSetup.phaseIc = 200.0;
        t.wfgSetup.waveformIa = SynthWaveform(getStdWaveform("Pulse_I.ansi"));
        // Read from the database, so this name may only be used after init() has copied the file.
        // The record key that comes with it is what vanishedLibraryWaveform() deletes.
        t.wfgSetup.waveformIc = DatabaseHandle(dbPath()).getSynthWaveform(libCurrent);
        return t;
    }
    // An empty or unknown name gives a default set-up, which stands for a new test.
    return TestSetup();
}

// Both wizards are handled through their common base class, so the same scripts and helpers serve
// either. The caller owns the result.
std::unique_ptr<u_TrennicTestSetupBase> makeWizard(bool quibex, const TestSetup& setup, const QString& service,
                                                   bool readOnly = false)
{
    // "Universal" has its own factory function and is not looked up by name like the other
    // services.
    const Service chosen = service == "Universal" ? Service::universal() : getService(service);
    if (quibex)
        return std::make_unique<u_QuibexTestSetup>(setup, chosen, readOnly, KelmPreferences(), nullptr);
    return std::make_unique<u_TrennicTestSetup>(setup, chosen, readOnly, KelmPreferences(), nullptr);
}

// Searches the whole widget tree below w. A missing name leaves a warning and returns null, which
// propertyText() reports as "missing"; the other callers count on the widget being there.
template <typename T>
T* child(QWidget* w, const QString& name)
{
    T* found = w->findChild<T*>(name);
    if (!found)
        qWarning("no child %s", qPrintable(name));
    return found;
}

// Where the wizard stands: its page and NEXT's text, or "accepted".
QString where(u_TrennicTestSetupBase* w)
{
    // An accepted dialog hides itself, so visibility is tested before the page is read. A wizard
    // that has not been shown yet would read as "closed", which is why it must be visible before
    // run() starts.
    if (!w->isVisible())
        return w->result() == QDialog::Accepted ? QStringLiteral("accepted") : QStringLiteral("closed");
    auto* stack = child<QStackedWidget>(w, "stackedWidget");
    return stack->currentWidget()->objectName() + ":" + child<QPushButton>(w, "btnNext")->text();
}

// Selects by keyboard as a user would, so the combo box sends its user signals and a disabled one
// does not react. For index 2 the keys are Home, Down, Down. The final comparison catches a box
// that did not follow.
bool choose(QComboBox* combo, const QString& text)
{
    const int index = combo->findText(text);
    if (index < 0)
        return false;
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    return combo->currentText() == text;
}

// Selecting the old content first makes the typed text replace it. Tab then leaves the box, which
// makes it interpret and commit the new value.
void typeInto(QAbstractSpinBox* spin, const QString& text)
{
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, text);
    QTest::keyClick(spin, Qt::Key_Tab);
}

// Reads one value as text for the "expect:" steps. The word "focus" asks for the name of the
// focused widget, and "item0" and "items" are worked out here because a combo box has no such
// properties. Everything else is a Qt property, so a flag reads "true" or "false", and a property
// the widget lacks gives an empty text.
QString propertyText(u_TrennicTestSetupBase* w, const QString& widget, const QString& property)
{
    if (widget == "focus")
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    QWidget* target = child<QWidget>(w, widget);
    if (!target)
        return "missing";
    if (auto* combo = qobject_cast<QComboBox*>(target)) {
        if (property == "item0")
            return combo->itemText(0);
        if (property == "items") {
            QStringList items;
            for (int i = 0; i < combo->count(); ++i)
                items << combo->itemText(i);
            return items.join(",");
        }
    }
    return target->property(qPrintable(property)).toString();
}

// Runs a script through the widgets; every NEXT, BACK and Return adds where
// the wizard then stands, and every failed step or expectation a line of its own.
QStringList run(u_TrennicTestSetupBase* w, const QStringList& script)
{
    // The starting page is recorded before any step, so an expected trail has one entry more than
    // the script has page-changing steps.
    QStringList trail{where(w)};
    // The prefixed forms have to be tested before the last branch, which takes any other step as
    // "combo=text"; steps such as "type:spnIrmsB=0" contain an equals sign as well.
    for (const QString& step : script) {
        if (step == "next" || step == "back") {
            QTest::mouseClick(child<QPushButton>(w, step == "next" ? "btnNext" : "btnBack"), Qt::LeftButton);
            trail << where(w);
        } else if (step.startsWith("return:")) {
            QWidget* target = child<QWidget>(w, step.mid(7));
            target->setFocus();
            QTest::keyClick(target, Qt::Key_Return);
            trail << where(w);
        } else if (step.startsWith("tick:")) {
            // Space toggles a check box. A disabled box ignores the key, which readOnlyWalk()
            // depends on.
            QTest::keyClick(child<QWidget>(w, step.mid(5)), Qt::Key_Space);
        } else if (step.startsWith("type:")) {
            const QStringList parts = step.mid(5).split('=');
            typeInto(child<QAbstractSpinBox>(w, parts.at(0)), parts.at(1));
        } else if (step.startsWith("expect:")) {
            const QString rest = step.mid(7);
            // Only the first equals sign splits the step, and the dot is looked for to its left,
            // so the expected value may hold dots. "spnTolAcc.text=0.50%" gives the widget
            // spnTolAcc, the property text and the value "0.50%".
            const int eq = rest.indexOf('=');
            const QString target = rest.left(eq);
            const QString widget = target.section('.', 0, 0);
            const QString actual = propertyText(w, widget, target.section('.', 1));
            // A mismatch does not stop the script. It adds a line that no expected trail contains,
            // so the later comparison fails and shows the actual value.
            if (actual != rest.mid(eq + 1))
                trail << QStringLiteral("MISMATCH %1 is %2").arg(target, actual);
        } else {
            const int eq = step.indexOf('=');
            if (!choose(child<QComboBox>(w, step.left(eq)), step.mid(eq + 1)))
                trail << "CANNOT CHOOSE " + step;
        }
    }
    return trail;
}

// Turns one field into text so that results can be listed in a table row. Numbers use the short
// default format, so 3.0 reads "3" and 0.5 reads "0.5".
QString field(const TestSetup& t, const QString& name)
{
    const WfgSetup& s = t.wfgSetup;
    const QMap<QString, QString> fields{
        {"testType", QString::number(t.testType)},
        {"wfgSetupName", t.wfgSetupName},
        {"mtTag", t.mtTag},
        {"mtTargetPulses", QString::number(t.mtTargetPulses)},
        {"mtWeight", QString::number(t.mtWeight)},
        {"testIterations", QString::number(t.testIterations)},
        {"mtTolerance", QString::number(t.mtTolerance)},
        {"mtMeasureType", QString::number(t.mtMeasureType)},
        {"mtTargetSeconds", QString::number(t.mtTargetSeconds)},
        {"mtTargetEnergyDeliver", QString::number(t.mtTargetEnergyDeliver)},
        {"mtTargetIntervalSeconds", QString::number(t.mtTargetIntervalSeconds)},
        {"mtTargetSubIntervalSeconds", QString::number(t.mtTargetSubIntervalSeconds)},
        {"mtSyncToClock", t.mtSyncToClock ? "true" : "false"},
        {"keys", QStringLiteral("%1/%2/%3").arg(t.recordKey).arg(t.sequenceKey).arg(t.testIndex)},
        {"rmsIa", QString::number(s.rmsIa)},
        {"rmsIb", QString::number(s.rmsIb)},
        {"rmsIc", QString::number(s.rmsIc)},
        {"phaseIb", QString::number(s.phaseIb)},
        {"phaseIc", QString::number(s.phaseIc)},
        {"waveIa", s.waveformIa.waveformName},
        {"waveIc", s.waveformIc.waveformName},
    };
    // A misspelt name yields a text that matches no expected value, so the row fails instead of
    // passing unnoticed.
    return fields.value(name, "unknown field");
}

// The listed fields of a result ("name=value;..."), in the same form.
QString fields(const TestSetup& t, const QString& wanted)
{
    QStringList out;
    // Only the part before the equals sign is used, so a bare name works too. When the expected
    // string itself is passed in, it comes back unchanged exactly if each listed value matches.
    for (const QString& pair : wanted.split(';', Qt::SkipEmptyParts)) {
        const QString name = pair.section('=', 0, 0);
        out << name + "=" + field(t, name);
    }
    return out.join(';');
}

} // namespace

class TestTrennicTestSetup : public QObject
{
    Q_OBJECT

    QString templatePath;

    // show() returns before the window system has activated the window, so this waits for it. The
    // result is false on a timeout, and callers wrap it in QVERIFY.
    bool showActive(QWidget* w)
    {
        w->show();
        return QTest::qWaitForWindowActive(w);
    }

private slots:
    void initTestCase()
    {
        templatePath = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath("template.db");
        // The data directory may not exist on a fresh account, and a database file cannot be
        // created in a missing directory.
        QVERIFY(QDir().mkpath(QFileInfo(templatePath).path()));
        DatabaseHandle db(templatePath);
        QCOMPARE(db.initDatabase().errorCode, 0);
        QCOMPARE(db.saveSynthWaveform(library("Lib voltage", SynthWaveform::Voltage, 1)).errorCode, 0);
        QCOMPARE(db.saveSynthWaveform(library(libCurrent, SynthWaveform::Current, 2)).errorCode, 0);
        QCOMPARE(db.saveSynthWaveform(library(quoteName, SynthWaveform::Current, 3)).errorCode, 0);
        SynthWaveform dirty = library("Lib deleted", SynthWaveform::Current, 4);
        // Stored like the others but marked dirty, so waveformLists() can show that such a record
        // is not offered.
        dirty.dirty = true;
        QCOMPARE(db.saveSynthWaveform(dirty).errorCode, 0);
    }

    // Qt calls this before every data row as well as before every plain test.
    void init()
    {
        // QFile::copy() refuses to overwrite, so the old file has to go first. The result is not
        // checked, since there may be no file yet.
        QFile::remove(dbPath());
        QVERIFY(QFile::copy(templatePath, dbPath()));
    }

    // A row names the wizard, the service and the starting set-up, then the script, the trail it
    // must leave and the result fields to compare. An empty result means that the set-up must come
    // out unchanged.
    void paths_data()
    {
        QTest::addColumn<bool>("quibex");
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("startFrom");
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QStringList>("trail");
        QTest::addColumn<QString>("result");

        // A page's name is followed by the text of its button, which changes from NEXT to DONE on
        // the last page of a path.
        const QString cat = "wdTestCategory:NEXT";
        const QString type = "wdMeterTestType:NEXT";
        const QString load = "wdLoadType:NEXT";
        const QString advPage = "wdAdvancedLoad:NEXT";
        const QString acc = "wdMeterAccuracyTest:DONE";
        const QString wye = "4-Wire, Wye";

        QTest::newRow("ct, back and again")
            << false << wye << "" << QStringList{"cmbTestCategory=CT Test", "next", "back", "next",
                                                 "cmbCtTestType=Burden Only", "next"}
            << QStringList{cat, "wdCTTestType:DONE", cat, "wdCTTestType:DONE", "accepted"} << "testType=9;mtTag=BUR";
        QTest::newRow("vt") << false << wye << "" << QStringList{"cmbTestCategory=VT Test", "next", "next"}
                            << QStringList{cat, "wdVTTestType:DONE", "accepted"} << "testType=14;mtTag=VTVRFY";
        // The check box alone decides between the two site scan types: 16 when ticked here, 15 in
        // the next row where it is left as it is.
        QTest::newRow("site scan with capture")
            << false << wye << "" << QStringList{"cmbTestCategory=Site Scan", "next", "tick:chkWfmCapture", "next"}
            << QStringList{cat, "wdSiteScanTest:DONE", "accepted"} << "testType=16;mtTag=SSCANPLUS";
        QTest::newRow("site scan without capture")
            << false << wye << "" << QStringList{"cmbTestCategory=Site Scan", "next", "next"}
            << QStringList{cat, "wdSiteScanTest:DONE", "accepted"} << "testType=15;mtTag=SSCANSIMP";
        // The choice of load sets the defaults: FL gives 5 pulses and weight 3, where CL gives 3
        // pulses and weight 1 in the row below. The set-up stores the short code "FL", not the
        // display text.
        QTest::newRow("accuracy full load")
            << false << wye << ""
            << QStringList{"next", "cmbMeterTestType=Accuracy", "next", "cmbLoadType=FL / SFL", "next",
                           "expect:spnTolAcc.text=0.50%", "next"}
            << QStringList{cat, type, load, acc, "accepted"}
            << "testType=0;wfgSetupName=FL;mtTargetPulses=5;mtWeight=3;testIterations=1;mtTolerance=0.5;"
               "mtMeasureType=0;mtTag=FL ACC";
        // The load list depends on the test type chosen one page earlier, so it has to be adjusted
        // on each entry: CL is missing for Energy Delivery and back at the top for Accuracy.
        QTest::newRow("energy delivery drops cl, accuracy restores it")
            << false << wye << ""
            << QStringList{"next", "cmbMeterTestType=Energy Delivery", "next", "expect:cmbLoadType.item0=FL / SFL",
                           "back", "cmbMeterTestType=Accuracy", "next", "expect:cmbLoadType.item0=CL",
                           "cmbLoadType=CL", "next", "next"}
            << QStringList{cat, type, load, type, load, acc, "accepted"}
            << "testType=0;wfgSetupName=CL;mtTargetPulses=3;mtWeight=1;mtTag=CL ACC";
        QTest::newRow("timed register without cl")
            << false << wye << ""
            << QStringList{"next", "cmbMeterTestType=Timed Register", "next", "expect:cmbLoadType.item0=FL / SFL",
                           "cmbLoadType=LL / SLL", "next", "next"}
            << QStringList{cat, type, load, "wdMeterTimedRegisterTest:DONE", "accepted"}
            << "testType=3;wfgSetupName=LL;mtTargetSeconds=60;mtTag=LL TREG";
        // Demand on CL is tied to the clock: the box is ticked and locked, and both intervals are
        // fixed at 15 minutes, or 900 seconds. Focus therefore lands on the weight, not on the
        // disabled interval field.
        QTest::newRow("demand on cl locked to the clock")
            << false << wye << ""
            << QStringList{"next", "cmbMeterTestType=Demand", "next", "cmbLoadType=CL", "next",
                           "expect:chkSyncToClock.enabled=false", "expect:chkSyncToClock.checked=true",
                           "expect:teIntervalDem.enabled=false", "expect:teSubIntervalDem.text=00:15:00",
                           "expect:focus=spnWeightDem", "next"}
            << QStringList{cat, type, load, "wdMeterDemandTest:DONE", "accepted"}
            << "testType=5;mtSyncToClock=true;mtTargetIntervalSeconds=900;mtTargetSubIntervalSeconds=900;"
               "mtTag=CL DMND";
        // Ticking the box shows 15 minutes, but the stored 20 and 5 minutes must return when it is
        // cleared, so the wizard may not lose them while synchronised.
        QTest::newRow("demand unsynchronised shows the stored intervals")
            << false << wye << "demandFl"
            << QStringList{"next", "next", "next", "expect:teIntervalDem.text=00:20:00", "expect:focus=teIntervalDem",
                           "tick:chkSyncToClock", "expect:teIntervalDem.text=00:15:00", "tick:chkSyncToClock",
                           "expect:teSubIntervalDem.text=00:05:00", "next"}
            << QStringList{cat, type, load, "wdMeterDemandTest:DONE", "accepted"}
            << "mtSyncToClock=false;mtTargetIntervalSeconds=1200;mtTargetSubIntervalSeconds=300;mtWeight=2;"
               "keys=41/40/2";
        // A new ADV test starts with all three currents at TA, phases B and C at 120 and 240
        // degrees and no waveform name. Its tag is plain "ADV", without the " ACC" that other
        // accuracy tests get.
        QTest::newRow("adv on a one-TA service")
            << false << wye << ""
            << QStringList{"next", "next", "cmbLoadType=ADV", "next", "expect:spnIrmsA.text=@1.00TA",
                           "expect:chkUseTaB.checked=true", "expect:txtTestTag.text=ADV",
                           "expect:spnIphC.value=240", "next", "next"}
            << QStringList{cat, type, load, advPage, acc, "accepted"}
            << "wfgSetupName=ADV;rmsIa=-1;rmsIb=-1;rmsIc=-1;phaseIb=120;waveIa=;mtTag=ADV";
        // Phases the service lacks must be stored as 0. Leaving them at -1 would mean TA on a
        // current that does not exist.
        QTest::newRow("missing phases hidden and off")
            << false << "2-Wire, 1 Ph" << ""
            << QStringList{"next", "next", "cmbLoadType=ADV", "next", "expect:spnIrmsA.visible=true",
                           "expect:spnIrmsB.visible=false", "expect:chkUseTaC.visible=false", "next", "next"}
            << QStringList{cat, type, load, advPage, acc, "accepted"} << "rmsIa=-1;rmsIb=0;rmsIc=0;waveIc=";
        // Clearing the box for A replaces TA with 2.50A, and ticking it restores TA; after three
        // toggles the result is 2.5. A typed 0 for B must stay 0 when its box is toggled.
        QTest::newRow("ta toggles")
            << false << wye << ""
            << QStringList{"next", "next", "cmbLoadType=ADV", "next", "tick:chkUseTaA",
                           "expect:spnIrmsA.text=2.50A", "tick:chkUseTaA", "expect:spnIrmsA.text=@1.00TA",
                           "tick:chkUseTaA", "type:spnIrmsB=0", "expect:spnIrmsB.text=0.00A", "tick:chkUseTaB",
                           "expect:spnIrmsB.text=0.00A", "next", "next"}
            << QStringList{cat, type, load, advPage, acc, "accepted"} << "rmsIa=2.5;rmsIb=0;rmsIc=-1";
        // The cleared box for A is forgotten once the page is entered again. The script walks back
        // to the first page without finishing, so the empty result also checks that an unfinished
        // wizard leaves its set-up untouched.
        QTest::newRow("adv page preset again on every entry")
            << false << wye << ""
            << QStringList{"next", "next", "cmbLoadType=ADV", "next", "tick:chkUseTaA", "next", "back",
                           "expect:spnIrmsA.text=@1.00TA", "next", "back", "back", "back", "back"}
            << QStringList{cat, type, load, advPage, acc, advPage, acc, advPage, load, type, cat} << "";
        // The stored 9 pulses belong to the stored load. They appear for CL, but moving to FL
        // brings that load's own 5 pulses and weight 3.
        QTest::newRow("own page keeps stored values, another load its defaults")
            << false << wye << "accCl9"
            << QStringList{"next", "next", "next", "expect:spnPulsesAcc.value=9", "back", "cmbLoadType=FL / SFL",
                           "next", "expect:spnPulsesAcc.value=5", "next"}
            << QStringList{cat, type, load, acc, load, acc, "accepted"} << "mtTargetPulses=5;mtWeight=3;wfgSetupName=FL";
        // Measure type 2 is the VAh that start() stored, and it must survive a walk in which
        // nothing is edited.
        QTest::newRow("drive keeps the stored measure type")
            << false << wye << "drive" << QStringList{"next", "next", "next", "next"}
            << QStringList{cat, type, load, "wdMeterDrive:DONE", "accepted"}
            << "testType=1;mtMeasureType=2;mtTargetSeconds=125;mtTag=CL DRIVE";

        // Quibex has no category page, so its path begins at the test type and needs one step
        // less.
        QTest::newRow("quibex new test unchanged")
            << true << wye << "accCl" << QStringList{"next", "next", "next"}
            << QStringList{type, load, acc, "accepted"}
            << "testType=0;wfgSetupName=CL;mtTargetPulses=3;mtWeight=1;mtTolerance=0.5;mtTag=CL ACC;keys=41/40/2";
        QTest::newRow("quibex energy delivery drops cl, demand on cl")
            << true << wye << "accCl"
            << QStringList{"cmbMeterTestType=Energy Delivery", "next", "expect:cmbLoadType.item0=FL / SFL", "back",
                           "expect:btnBack.enabled=false", "cmbMeterTestType=Demand", "next",
                           "expect:cmbLoadType.item0=CL", "cmbLoadType=CL", "next",
                           "expect:chkSyncToClock.enabled=false", "next"}
            << QStringList{type, load, type, load, "wdMeterDemandTest:DONE", "accepted"}
            << "testType=5;mtSyncToClock=true;mtTargetIntervalSeconds=900;mtTag=CL DMND";
        // Going back to the first page and forward again must keep ADV selected, so its extra page
        // appears again on the second pass.
        QTest::newRow("quibex adv and back through its pages")
            << true << wye << "accCl"
            << QStringList{"next", "cmbLoadType=ADV", "next", "expect:spnIrmsB.text=@1.00TA", "next", "back",
                           "back", "back", "next", "next", "next", "next"}
            << QStringList{type, load, advPage, acc, advPage, load, type, load, advPage, acc, "accepted"}
            << "wfgSetupName=ADV;rmsIa=-1;rmsIb=-1;rmsIc=-1;mtTag=ADV";
        QTest::newRow("quibex time run")
            << true << "3-Wire, 1 Ph" << ""
            << QStringList{"cmbMeterTestType=Time Run", "next", "cmbLoadType=RFL / SRFL", "next", "next"}
            << QStringList{type, load, "wdMeterTimeRunTest:DONE", "accepted"}
            << "testType=2;wfgSetupName=RFL;mtWeight=3;mtTargetSeconds=60;mtTag=RFL TRUN";
    }
    void paths()
    {
        QFETCH(bool, quibex);
        QFETCH(QString, service);
        QFETCH(QString, startFrom);
        QFETCH(QStringList, script);
        QFETCH(QStringList, trail);
        QFETCH(QString, result);
        auto wizard = makeWizard(quibex, start(startFrom), service);
        QVERIFY(showActive(wizard.get()));
        // The trail is compared before the result, because field values say little if the wizard
        // took another path.
        QCOMPARE(run(wizard.get(), script), trail);
        // An empty expectation asks for equality of the entire set-up, not just of some fields.
        if (result.isEmpty())
            QCOMPARE(wizard->testSetup(), start(startFrom));
        else
            QCOMPARE(fields(wizard->testSetup(), result), result);
    }

    // Series-parallel services are not supported: their load list stays empty and one warning is
    // logged. The universal service has loads but no ADV, which the four-wire rows above do offer.
    void loadLists_data()
    {
        QTest::addColumn<bool>("quibex");
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("items");
        QTest::addColumn<bool>("warned");
        QTest::newRow("universal") << false << "Universal"
                                   << "CL,FL / SFL,LL / SLL,PF / SPF,PFL / SPFL,RFL / SRFL,RLL / SRLL,CR" << false;
        QTest::newRow("series-parallel") << false << "SP 2-Wire, 1 Ph"
                                         << "" << true;
        QTest::newRow("quibex series-parallel") << true << "SP 4-Wire, Wye"
                                                << "" << true;
    }
    void loadLists()
    {
        QFETCH(bool, quibex);
        QFETCH(QString, service);
        QFETCH(QString, items);
        QFETCH(bool, warned);
        // Capturing must begin before the wizard is built, since the warning is logged while it is
        // being set up.
        LogCapture log;
        auto wizard = makeWizard(quibex, TestSetup(), service);
        QCOMPARE(propertyText(wizard.get(), "cmbLoadType", "items"), items);
        QCOMPARE(log.count(QStringLiteral("::initUI() Unsupported Service with name [%1]").arg(service)),
                 warned ? 1 : 0);
        if (warned) {
            // An empty list: "CL" comes back for accuracy only.
            QVERIFY(showActive(wizard.get()));
            const QString first = quibex ? QString() : QStringLiteral("next");
            // With no loads of its own, the list holds just "CL" for Accuracy and is empty again
            // for Energy Delivery. Only mismatches are checked afterwards, not the pages passed.
            QStringList script{"next", "expect:cmbLoadType.items=CL", "back", "cmbMeterTestType=Energy Delivery",
                               "next", "expect:cmbLoadType.items="};
            // Trennic shows its category page first, so it takes one more step to reach the test
            // types.
            if (!quibex)
                script.prepend("next");
            const QStringList trail = run(wizard.get(), script);
            QVERIFY2(trail.filter("MISMATCH").isEmpty(), qPrintable(trail.join('|')));
        }
    }

    // The order counts: the sinusoidal entry, the standard waveforms, then the library ones. The
    // voltage waveform and the dirty one from initTestCase() must be absent. The wizard is never
    // shown, so the lists have to be ready once it is built.
    void waveformLists()
    {
        auto wizard = makeWizard(false, TestSetup(), "4-Wire, Wye");
        QStringList expected{"SINUSOIDAL"};
        expected += stdCurrentWaveformNames();
        expected << libCurrent << quoteName;
        for (const char* name : {"cmbHarmA", "cmbHarmB", "cmbHarmC"})
            QCOMPARE(propertyText(wizard.get(), name, "items"), expected.join(","));
    }

    // A tolerance of -1 (the meter's own) survives DONE while its box is left
    // alone; typing a value replaces it.
    void heldTolerance_data()
    {
        QTest::addColumn<bool>("quibex");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("tolerance");
        QTest::newRow("trennic untouched") << false << "" << -1.0;
        QTest::newRow("quibex untouched") << true << "" << -1.0;
        QTest::newRow("trennic typed") << false << "2.5" << 2.5;
        // Zero is a real tolerance and must not be mistaken for "not set" or for the -1 that
        // stands for the meter's own.
        QTest::newRow("quibex typed zero") << true << "0" << 0.0;
    }
    void heldTolerance()
    {
        QFETCH(bool, quibex);
        QFETCH(QString, typed);
        QFETCH(double, tolerance);
        auto wizard = makeWizard(quibex, start("tolMeter"), "4-Wire, Wye");
        QVERIFY(showActive(wizard.get()));
        // Seven pulses differ from the 5 preset for FL, so this also proves that the stored page
        // values were loaded.
        QStringList script{"next", "next", "expect:spnTolAcc.text=METER", "expect:spnPulsesAcc.value=7"};
        if (!quibex)
            script.prepend("next");
        if (!typed.isEmpty())
            script << "type:spnTolAcc=" + typed;
        script << "next";
        const QStringList trail = run(wizard.get(), script);
        QCOMPARE(trail.last(), QString("accepted"));
        QVERIFY2(trail.filter("MISMATCH").isEmpty(), qPrintable(trail.join('|')));
        QCOMPARE(wizard->testSetup().mtTolerance, tolerance);
        QCOMPARE(wizard->testSetup().mtTargetPulses, 7);
        // Both the kept -1 and the typed values have to pass validation, or the finished set-up
        // would be refused later.
        QCOMPARE(wizard->testSetup().validateForService("4-Wire, Wye").errorCode, 0);
    }

    // Enter in a field goes forward: NEXT is the only default button.
    void returnStepsForward_data()
    {
        QTest::addColumn<bool>("quibex");
        QTest::newRow("trennic") << false;
        QTest::newRow("quibex") << true;
    }
    void returnStepsForward()
    {
        QFETCH(bool, quibex);
        auto wizard = makeWizard(quibex, TestSetup(), "4-Wire, Wye");
        QVERIFY(showActive(wizard.get()));
        // In a QDialog, Return presses the default button, so a default btnBack would send the
        // user backwards.
        QVERIFY(child<QPushButton>(wizard.get(), "btnNext")->isDefault());
        QVERIFY(!child<QPushButton>(wizard.get(), "btnBack")->isDefault());
        // The typed 4 has to reach the result even though the last page is finished from inside
        // the spin box and not with the button.
        QStringList script{"return:cmbMeterTestType", "return:cmbLoadType", "type:spnPulsesAcc=4",
                           "return:spnPulsesAcc"};
        QStringList trail{"wdMeterTestType:NEXT", "wdLoadType:NEXT", "wdMeterAccuracyTest:DONE", "accepted"};
        if (!quibex) {
            script.prepend("return:cmbTestCategory");
            trail.prepend("wdTestCategory:NEXT");
        }
        QCOMPARE(run(wizard.get(), script), trail);
        QCOMPARE(wizard->testSetup().mtTargetPulses, 4);
    }

    // An ADV test whose Ic had a library waveform, edited on a service
    // without Ic: the built test saves.
    void advEditedOnSmallerServiceSaves_data()
    {
        QTest::addColumn<bool>("quibex");
        QTest::newRow("trennic") << false;
        QTest::newRow("quibex") << true;
    }
    void advEditedOnSmallerServiceSaves()
    {
        QFETCH(bool, quibex);
        const TestSetup stored = start("advLib");
        // Makes sure that the library waveform really was found. With an empty one the test would
        // pass without checking anything.
        QCOMPARE(stored.wfgSetup.waveformIc.waveformName, libCurrent);
        auto wizard = makeWizard(quibex, stored, "2-Wire, 1 Ph");
        QVERIFY(showActive(wizard.get()));
        // Ia exists on this service, so its TA setting, its standard waveform and the user's own
        // tag must be kept.
        QStringList script{"next", "next", "expect:spnIrmsA.text=@1.00TA", "expect:txtTestTag.text=MY ADV",
                           "expect:cmbHarmA.currentText=Pulse_I.ansi", "next", "next"};
        if (!quibex)
            script.prepend("next");
        const QStringList trail = run(wizard.get(), script);
        QCOMPARE(trail.last(), QString("accepted"));
        QVERIFY2(trail.filter("MISMATCH").isEmpty(), qPrintable(trail.join('|')));

        const TestSetup built = wizard->testSetup();
        // Currents the service lacks are reset completely: Ib falls from 2 to 0, and Ic loses its
        // TA setting, its phase of 200 and its waveform name.
        QCOMPARE(fields(built, "rmsIa;rmsIb;rmsIc;phaseIc;waveIa;waveIc;mtTag"),
                 QString("rmsIa=-1;rmsIb=0;rmsIc=0;phaseIc=0;waveIa=Pulse_I.ansi;waveIc=;mtTag=MY ADV"));
        // Compares the whole waveform, because leftover harmonics or keys would not show in the
        // empty name above.
        QCOMPARE(built.wfgSetup.waveformIc, SynthWaveform());
        const ErrorCodeString fits = built.validateForService("2-Wire, 1 Ph");
        QVERIFY2(fits.errorCode == 0, qPrintable(fits.toString()));

        Sequence sequence;
        sequence.recordKey = DatabaseHandle::generateRecordKey();
        sequence.insertedBy = "tester";
        sequence.insertedDateTime = t0;
        sequence.sequenceName = "adv on 2-wire";
        sequence.deviceType = quibex ? Sequence::Quibex : Sequence::Cat7281;
        sequence.service = "2-Wire, 1 Ph";
        // The set-up still carries the fixed keys from start(), so the copy gets new ones, and its
        // sequence key must point to the sequence it is stored in.
        TestSetup row = built;
        row.recordKey = DatabaseHandle::generateRecordKey();
        row.sequenceKey = sequence.recordKey;
        row.testIndex = 0;
        row.insertedDateTime = t0;
        row.wfgSetup.recordKey = DatabaseHandle::generateRecordKey();
        row.wfgSetup.insertedDateTime = t0;
        sequence.setups << row;
        DatabaseHandle db(dbPath());
        const ErrorCodeString saved = db.saveSequence(sequence);
        QVERIFY2(saved.errorCode == 0, qPrintable(saved.toString()));
        // Reading the sequence back shows that the -1 for Ia and the empty Ic waveform survive
        // storage as well. The size check comes first because at(0) needs an entry.
        const Sequence back = db.getSequence(sequence.sequenceName, sequence.deviceType);
        QCOMPARE(back.setups.size(), 1);
        QCOMPARE(back.setups.at(0).wfgSetup.rmsIa, -1.0);
        QCOMPARE(back.setups.at(0).wfgSetup.waveformIc, SynthWaveform());
    }

    // A library waveform may be deleted while a wizard that uses it is open. The wizard must still
    // finish, falling back to an empty waveform and logging each failed lookup.
    void vanishedLibraryWaveform()
    {
        TestSetup stored = start("advLib");
        // Two currents now share the waveform, which is why two log entries are expected below.
        stored.wfgSetup.waveformIa = stored.wfgSetup.waveformIc;
        auto wizard = makeWizard(true, stored, "4-Wire, Wye");
        QVERIFY(showActive(wizard.get()));
        QCOMPARE(propertyText(wizard.get(), "cmbHarmA", "currentText"), libCurrent);
        // Deleted after the wizard was built, so the combo box still offers the name, and the
        // lookup on finishing is what fails.
        QCOMPARE(DatabaseHandle(dbPath()).deleteSynthWaveform(stored.wfgSetup.waveformIc.recordKey).errorCode, 0);
        LogCapture log;
        const QStringList trail = run(wizard.get(), {"next", "next", "next", "next"});
        QCOMPARE(trail.last(), QString("accepted"));
        QCOMPARE(log.count("WfgSetup u_QuibexTestSetup::getWaveformSetup(const Service&) "
                           "Failed to get SynthWaveform from DB with name 'Lib current'"),
                 2);
        QCOMPARE(wizard->testSetup().wfgSetup.waveformIa, SynthWaveform());
        QCOMPARE(wizard->testSetup().wfgSetup.waveformIc, SynthWaveform());
        // Ib uses no library waveform, so its value must come through unaffected.
        QCOMPARE(wizard->testSetup().wfgSetup.rmsIb, 2.0);
    }

    // A read-only wizard can be paged through and finished, but nothing in it can be edited.
    void readOnlyWalk()
    {
        const TestSetup stored = start("demandFl");
        auto wizard = makeWizard(false, stored, "4-Wire, Wye", true);
        QVERIFY(showActive(wizard.get()));
        // Disabling the stack disables every field inside it, while NEXT and BACK stay usable.
        QVERIFY(!child<QWidget>(wizard.get(), "stackedWidget")->isEnabled());
        // The ticks and the typed 5 go to disabled widgets and must have no effect, so the weight
        // stays at 2. With no field able to take the focus, it rests on btnNext.
        const QStringList trail = run(wizard.get(), {"tick:chkSyncToClock", "next", "next", "next",
                                                     "expect:focus=btnNext", "tick:chkSyncToClock", "type:spnWeightDem=5",
                                                     "expect:spnWeightDem.value=2", "back", "next", "next"});
        QCOMPARE(trail, (QStringList{"wdTestCategory:NEXT", "wdMeterTestType:NEXT", "wdLoadType:NEXT",
                                     "wdMeterDemandTest:DONE", "wdLoadType:NEXT", "wdMeterDemandTest:DONE",
                                     "accepted"}));
        TestSetup expected = stored;
        expected.mtTag = "FL DMND";
        QCOMPARE(wizard->testSetup(), expected);
    }
};

// Widgets cannot be created without a QApplication, so a plain core application would not do here.
KELM_TEST_MAIN_IMPL(QApplication, TestTrennicTestSetup)
#include "tst_trennictestsetup.moc"
