/*
 * Works the wizard as a user would, through the VorelWizardDriver helpers that choose, type and
 * press NEXT or BACK, and then reads testSetup() to see what was built. Routes through the pages
 * live in one table, where a row lists the steps, the page and button text after each move, and
 * the fields to check at the end. Separate slots cover what a table can't show well: notes, list
 * contents, held values, read-only use and keyboard focus. The database must be seeded before a
 * wizard is built.
 */
#include "VorelWizardDriver.h"

#include "instruments/tables/Service.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"
#include "ui/wizards/u_VorelTestSetup.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>
#include <QtTest>

using namespace VorelWizardDriver;

namespace {

// A field of the built test by name, for the tables below.
QVariant field(const TestSetup& s, const QString& name)
{
    // Enums are turned into int so that the tables can hold plain numbers. An unlisted name yields
    // an empty function, which throws when called, so a new key in an expected map needs an entry
    // here first.
    static const QHash<QString, std::function<QVariant(const TestSetup&)>> fields{
        {"testType", [](const TestSetup& t) { return QVariant(int(t.testType)); }},
        {"wfgSetupName", [](const TestSetup& t) { return QVariant(t.wfgSetupName); }},
        {"mtTag", [](const TestSetup& t) { return QVariant(t.mtTag); }},
        {"pulses", [](const TestSetup& t) { return QVariant(t.mtTargetPulses); }},
        {"weight", [](const TestSetup& t) { return QVariant(t.mtWeight); }},
        {"iterations", [](const TestSetup& t) { return QVariant(t.testIterations); }},
        {"tolerance", [](const TestSetup& t) { return QVariant(t.mtTolerance); }},
        {"seconds", [](const TestSetup& t) { return QVariant(t.mtTargetSeconds); }},
        {"interval", [](const TestSetup& t) { return QVariant(t.mtTargetIntervalSeconds); }},
        {"subInterval", [](const TestSetup& t) { return QVariant(t.mtTargetSubIntervalSeconds); }},
        {"energy", [](const TestSetup& t) { return QVariant(t.mtTargetEnergyDeliver); }},
        {"measure", [](const TestSetup& t) { return QVariant(int(t.mtMeasureType)); }},
        {"rmsIa", [](const TestSetup& t) { return QVariant(t.wfgSetup.rmsIa); }},
        {"rmsVa", [](const TestSetup& t) { return QVariant(t.wfgSetup.rmsVa); }},
    };
    return fields.value(name)(s);
}

} // namespace

// The Vorel wizard's pages and flow, driven through its widgets: what each
// path shows and the test DONE hands back.
class TestVorelTestSetup : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other slots and skips them if it fails.
    void initTestCase()
    {
        QVERIFY(seedDatabase());
    }

    void paths_data()
    {
        QTest::addColumn<TestSetup>("start");
        QTest::addColumn<QString>("service");
        // "type=<text>", "load=<text>", "set=<object>=<text>", "next", "back".
        QTest::addColumn<QStringList>("steps");
        // Page and NEXT text after each "next"/"back" ("accepted" once done).
        QTest::addColumn<QStringList>("trail");
        // Only the fields named in a row are compared; the rest of the built test is left
        // unchecked.
        QTest::addColumn<QVariantMap>("expected");

        // The rows below rely on what this test holds: Accuracy on FL with 5 pulses, weight 3.0,
        // tolerance 0.5 and a target of 5 s.
        const TestSetup fresh = newEditorTest();
        TestSetup readings = fresh;
        readings.testType = TestSetup::MeterReadings;
        readings.mtTargetPulses = 8;
        TestSetup heldCl = fresh;
        heldCl.wfgSetupName = QStringLiteral("CL");

        // Meter readings have no load or parameter page, so the first button press accepts. The 8
        // pulses and the FL load come through as they were held.
        QTest::newRow("meter readings at once")
            << readings << "4-Wire, Wye" << QStringList{"next"} << QStringList{"accepted"}
            << QVariantMap{{"testType", 6}, {"mtTag", "MTRRDNG"}, {"pulses", 8}, {"wfgSetupName", "FL"}};
        // The trail jumps from 1 to 3 because page 2 belongs to ADV alone. The tag is made from
        // the load and the test type, "FL" and "ACC".
        QTest::newRow("accuracy FL kept")
            << fresh << "4-Wire, Wye" << QStringList{"next", "next", "next"}
            << QStringList{"1 NEXT", "3 DONE", "accepted"}
            << QVariantMap{{"testType", 0}, {"mtTag", "FL ACC"}, {"pulses", 5}, {"weight", 3.0}, {"tolerance", 0.5},
                           {"rmsVa", 0.0}, {"rmsIa", 0.0}};
        // Choosing another load swaps the held parameters for that load's defaults: 5 pulses at
        // weight 3.0 become 1 at 1.0.
        QTest::newRow("accuracy LL defaults")
            << fresh << "4-Wire, Wye" << QStringList{"next", "load=LL / SLL", "next", "next"}
            << QStringList{"1 NEXT", "3 DONE", "accepted"}
            << QVariantMap{{"mtTag", "LL ACC"}, {"pulses", 1}, {"weight", 1.0}, {"iterations", 1}, {"tolerance", 0.5}};
        QTest::newRow("demand filled from the held test")
            << fresh << "4-Wire, Wye" << QStringList{"type=Demand", "next", "next", "next"}
            << QStringList{"1 NEXT", "5 DONE", "accepted"}
            << QVariantMap{{"testType", 5}, {"mtTag", "FL DMND"}, {"interval", 900.0}, {"subInterval", 180.0},
                           {"weight", 3.0}, {"measure", 0}};
        // The load isn't touched, so the held 5 s stay. In the Drive row below the load changes to
        // CR, and the default of 60 s takes their place.
        QTest::newRow("time run from the held 5 s")
            << fresh << "4-Wire, Wye" << QStringList{"type=Time Run", "next", "next", "next"}
            << QStringList{"1 NEXT", "4 DONE", "accepted"}
            << QVariantMap{{"testType", 2}, {"mtTag", "FL TRUN"}, {"seconds", 5.0}};
        QTest::newRow("drive default minute")
            << fresh << "4-Wire, Wye" << QStringList{"type=Drive", "next", "load=CR", "next", "next"}
            << QStringList{"1 NEXT", "8 DONE", "accepted"}
            << QVariantMap{{"testType", 1}, {"mtTag", "CR DRIVE"}, {"seconds", 60.0}, {"pulses", 5}};
        // The energy is typed after the load is chosen, once page 6 is showing. In the other order
        // the load's defaults could replace it.
        QTest::newRow("energy delivery RFL defaults, typed energy")
            << fresh << "4-Wire, Wye"
            << QStringList{"type=Energy Delivery", "next", "load=RFL / SRFL", "next", "set=spnEnergyED=25.5", "next"}
            << QStringList{"1 NEXT", "6 DONE", "accepted"}
            << QVariantMap{{"testType", 4}, {"mtTag", "RFL EDEL"}, {"energy", 25.5}, {"weight", 3.0}};
        // 00:02:03 is 2 * 60 + 3 = 123 seconds.
        QTest::newRow("timed register typed values")
            << fresh << "4-Wire, Wye"
            << QStringList{"type=Timed Register", "next", "next", "set=spnIterTmdReg=4", "set=teTimeTmdReg=00:02:03",
                           "next"}
            << QStringList{"1 NEXT", "7 DONE", "accepted"}
            << QVariantMap{{"testType", 3}, {"mtTag", "FL TREG"}, {"iterations", 4}, {"seconds", 123.0}};
        // This wizard doesn't offer CL, so a test that holds it can't be shown as it is. The list
        // stands on its first load, FL, and the built test takes that name.
        QTest::newRow("held CL opens on the first load")
            << heldCl << "4-Wire, Wye" << QStringList{"next", "next", "next"}
            << QStringList{"1 NEXT", "3 DONE", "accepted"}
            << QVariantMap{{"wfgSetupName", "FL"}, {"pulses", 5}, {"weight", 3.0}, {"mtTag", "FL ACC"}};
        // BACK from page 3 must skip page 2 just as NEXT did, giving 1 and then 0. Going forward
        // again shows that the return trip left the route and the tag intact.
        QTest::newRow("back from a parameter page to the load page")
            << fresh << "4-Wire, Wye" << QStringList{"next", "next", "back", "back", "next", "next", "next"}
            << QStringList{"1 NEXT", "3 DONE", "1 NEXT", "0 NEXT", "1 NEXT", "3 DONE", "accepted"}
            << QVariantMap{{"mtTag", "FL ACC"}};
        // With ADV, page 2 is part of the route in both directions, so BACK from 3 gives 2 and not
        // 1. The tag is the fixed text "Advanced Test" instead of load plus type, and the built
        // set-up carries real values, 120.0 V and a current of -1.0 (one TA), where the FL row has
        // zeros.
        QTest::newRow("ADV walks through page 2 and back to it")
            << fresh << "4-Wire, Wye"
            << QStringList{"next", "load=ADV", "next", "next", "back", "next", "back", "back", "next", "next", "next"}
            << QStringList{"1 NEXT", "2 NEXT", "3 DONE", "2 NEXT", "3 DONE", "2 NEXT", "1 NEXT", "2 NEXT",
                           "3 DONE", "accepted"}
            << QVariantMap{{"wfgSetupName", "ADV"}, {"mtTag", "Advanced Test"}, {"rmsIa", -1.0}, {"rmsVa", 120.0},
                           {"pulses", 1}, {"weight", 1.0}};
    }
    void paths()
    {
        QFETCH(TestSetup, start);
        QFETCH(QString, service);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, trail);
        QFETCH(QVariantMap, expected);
        // Stands ready before the wizard exists, so that a question asked at any point is recorded
        // and the check after the walk can prove there was none.
        ScriptedPromptService prompts;

        u_VorelTestSetup wizard(start, getService(service), false, KelmPreferences(), nullptr);
        wizard.show();
        QCOMPARE(page(&wizard), 0);
        QVERIFY(!child<QPushButton>(&wizard, "btnBack")->isEnabled());
        // Meter readings are finished on the first page, so the button must say DONE from the
        // moment the wizard opens.
        QCOMPARE(nextText(&wizard), start.testType == TestSetup::MeterReadings ? QStringLiteral("DONE")
                                                                                : QStringLiteral("NEXT"));
        QStringList seen;
        for (const QString& step : steps) {
            if (step.startsWith("type="))
                QVERIFY2(choose(&wizard, "cmbMeterTestType", step.mid(5)), qPrintable(step));
            else if (step.startsWith("load="))
                QVERIFY2(choose(&wizard, "cmbLoadType", step.mid(5)), qPrintable(step));
            else if (step.startsWith("set=")) {
                // "set=spnEnergyED=25.5" splits into "set", "spnEnergyED" and "25.5". A typed
                // value can't contain an equals sign itself, since the part after it would be
                // lost.
                const QStringList parts = step.split('=');
                type(&wizard, qPrintable(parts.at(1)), parts.at(2));
            } else {
                step == "next" ? next(&wizard) : back(&wizard);
                // Only moves add to the trail, so a row has as many trail entries as it has "next"
                // and "back" steps. The result is looked at first, because after DONE the page
                // number no longer tells anything.
                seen << (wizard.result() == QDialog::Accepted
                             ? QStringLiteral("accepted")
                             : QStringLiteral("%1 %2").arg(page(&wizard)).arg(nextText(&wizard)));
            }
        }
        // The route is compared before the fields, so a wrong turn is reported as such and not as
        // a wrong value.
        QCOMPARE(seen, trail);
        QVERIFY(prompts.questions().isEmpty());
        const TestSetup built = wizard.testSetup();
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(field(built, it.key()), it.value());
    }

    void notesFollowTheChoices()
    {
        u_VorelTestSetup wizard(newEditorTest(), getService("4-Wire, Wye"), false, KelmPreferences(), nullptr);
        wizard.show();
        QVERIFY(choose(&wizard, "cmbMeterTestType", "Drive"));
        QCOMPARE(child<QLabel>(&wizard, "lblMeterTestTypeNote")->text(),
                 QStringLiteral("Applies a load to the meter for a set time"));
        // No move happens between these choices: the button text has to follow the selection at
        // once, to DONE and back to NEXT.
        QVERIFY(choose(&wizard, "cmbMeterTestType", "Meter Readings"));
        QCOMPARE(nextText(&wizard), QStringLiteral("DONE"));
        QVERIFY(choose(&wizard, "cmbMeterTestType", "Accuracy"));
        QCOMPARE(nextText(&wizard), QStringLiteral("NEXT"));
        next(&wizard);
        QVERIFY(choose(&wizard, "cmbLoadType", "ADV"));
        // The line break and the space before it are part of the label's text.
        QCOMPARE(child<QLabel>(&wizard, "lblLoadTypeNote")->text(),
                 QStringLiteral("Advance Load \n(User defined phantom load)"));
        QVERIFY(choose(&wizard, "cmbLoadType", "AFL"));
        QCOMPARE(child<QLabel>(&wizard, "lblLoadTypeNote")->text(),
                 QStringLiteral("Element A Full Load \n(Phantom full load)"));
    }

    void universalOffersNoClOrAdv()
    {
        u_VorelTestSetup wizard(newEditorTest(), Service::universal(), false, KelmPreferences(), nullptr);
        auto* loads = child<QComboBox>(&wizard, "cmbLoadType");
        QStringList items;
        // Joins what the user sees with the code stored behind it, as in "FL / SFL=FL". Comparing
        // the full list also proves that CL and ADV are absent.
        for (int i = 0; i < loads->count(); ++i)
            items << loads->itemText(i) + '=' + loads->itemData(i).toString();
        QCOMPARE(items, (QStringList{"FL / SFL=FL", "LL / SLL=LL", "PF / SPF=PF", "PFL / SPFL=PFL", "RFL / SRFL=RFL",
                                     "RLL / SRLL=RLL", "CR=CR"}));
        auto* measure = child<QComboBox>(&wizard, "cmbMeasTypeDem");
        // The position in the list matters as well as the text: VARh is at index 1 and VAh at 2.
        QCOMPARE(measure->itemText(1), QStringLiteral("VARh"));
        QCOMPARE(measure->itemData(2).toInt(), int(TestSetup::VAh));
    }

    void heldValuesAndTimesShown()
    {
        TestSetup held = newEditorTest();
        held.testType = TestSetup::MeterDemand;
        // 90061 = 86400 + 3600 + 60 + 1. A time field holds less than a day, so it shows 01:01:01,
        // and DONE hands back 3600 + 60 + 1 = 3661.
        held.mtTargetIntervalSeconds = 90061; // a day, an hour, a minute and a second
        // Zero is a value to keep; it must not be taken for "unset" and replaced by the default of
        // 180.
        held.mtTargetSubIntervalSeconds = 0;
        held.mtMeasureType = TestSetup::VARh;
        u_VorelTestSetup wizard(held, getService("4-Wire, Wye"), false, KelmPreferences(), nullptr);
        wizard.show();
        next(&wizard);
        next(&wizard);
        QCOMPARE(page(&wizard), 5);
        QCOMPARE(child<QTimeEdit>(&wizard, "teIntervalDem")->time(), QTime(1, 1, 1));
        QCOMPARE(child<QComboBox>(&wizard, "cmbMeasTypeDem")->currentText(), QStringLiteral("VARh"));
        next(&wizard);
        QCOMPARE(wizard.testSetup().mtTargetIntervalSeconds, 3661.0);
        QCOMPARE(wizard.testSetup().mtTargetSubIntervalSeconds, 0.0);
        QCOMPARE(wizard.testSetup().mtMeasureType, TestSetup::VARh);
    }

    // -1 ("the meter's own") is kept through DONE while the box is untouched.
    void meterOwnToleranceKept_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("tolerance");
        QTest::newRow("untouched") << QString() << -1.0;
        QTest::newRow("typed") << "0.75" << 0.75;
        // One step up from METER lands on 0.01, not on -0.99: the box leaves the special value for
        // the start of the ordinary range.
        QTest::newRow("stepped up") << "up" << 0.01;
    }
    void meterOwnToleranceKept()
    {
        QFETCH(QString, typed);
        TestSetup held = newEditorTest();
        held.mtTolerance = -1.0;
        u_VorelTestSetup wizard(held, getService("4-Wire, Wye"), false, KelmPreferences(), nullptr);
        wizard.show();
        // Key presses reach the box reliably only in an active window, as it needs the focus.
        QVERIFY(QTest::qWaitForWindowActive(&wizard));
        next(&wizard);
        next(&wizard);
        auto* box = child<QDoubleSpinBox>(&wizard, "spnTolAcc");
        QCOMPARE(box->text(), QStringLiteral("METER"));
        // Return in a field neither accepts nor steps back.
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(page(&wizard), 3);
        QVERIFY(wizard.isVisible());
        // An empty text leaves the box alone, "up" presses the arrow key, and other text is typed
        // in.
        if (typed == "up")
            QTest::keyClick(box, Qt::Key_Up);
        else if (!typed.isEmpty())
            type(box, typed);
        next(&wizard);
        QCOMPARE(wizard.result(), int(QDialog::Accepted));
        // Compares with the "tolerance" column of the current row.
        QTEST(wizard.testSetup().mtTolerance, "tolerance");
    }

    void readOnlyWalk()
    {
        TestSetup held = newEditorTest();
        // Nine differs from both defaults seen in the table, 5 and 1, so finding it at the end
        // shows that walking the pages rewrote nothing.
        held.mtTargetPulses = 9;
        u_VorelTestSetup wizard(held, getService("4-Wire, Wye"), true, KelmPreferences(), nullptr);
        wizard.show();
        QVERIFY(QTest::qWaitForWindowActive(&wizard));
        // The pages are disabled as a whole while the buttons stay live, so a held test can be
        // looked through but not changed.
        QVERIFY(!child<QStackedWidget>(&wizard, "stackedWidget")->isEnabled());
        next(&wizard);
        QCOMPARE(page(&wizard), 1);
        // Disabled fields can't take the focus, so it goes to NEXT and the keyboard still works on
        // each page.
        QCOMPARE(QApplication::focusWidget(), child<QPushButton>(&wizard, "btnNext"));
        next(&wizard);
        QCOMPARE(page(&wizard), 3);
        QCOMPARE(QApplication::focusWidget(), child<QPushButton>(&wizard, "btnNext"));
        back(&wizard);
        QCOMPARE(page(&wizard), 1);
        next(&wizard);
        // DONE accepts in read-only use too, and hands back the test it was given.
        next(&wizard);
        QCOMPARE(wizard.result(), int(QDialog::Accepted));
        QCOMPARE(wizard.testSetup().mtTargetPulses, 9);
    }

    void focusLandsInTheEditedField()
    {
        TestSetup held = newEditorTest();
        held.testType = TestSetup::MeterDemand;
        u_VorelTestSetup wizard(held, getService("4-Wire, Wye"), false, KelmPreferences(), nullptr);
        wizard.show();
        QVERIFY(QTest::qWaitForWindowActive(&wizard));
        next(&wizard);
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(&wizard, "cmbLoadType"));
        next(&wizard);
        auto* sub = child<QTimeEdit>(&wizard, "teSubIntervalDem");
        // On the demand page the focus goes to the sub-interval, not to the interval field.
        QCOMPARE(QApplication::focusWidget(), sub);
        // Home puts the cursor in the hours, so the typed text fills the field from the left.
        // 00:05:00 then gives 300 seconds.
        QTest::keyClick(sub, Qt::Key_Home);
        QTest::keyClicks(sub, "00:05:00");
        next(&wizard);
        QCOMPARE(wizard.testSetup().mtTargetSubIntervalSeconds, 300.0);
    }
};

// The wizard is made of widgets, which need a QApplication before the first one is built.
KELM_TEST_MAIN_IMPL(QApplication, TestVorelTestSetup)
#include "tst_voreltestsetup.moc"
