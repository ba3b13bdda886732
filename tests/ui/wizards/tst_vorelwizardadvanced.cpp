/*
 * Drives the wizard's advanced waveform page through its real widgets and checks both what the
 * page shows and the TestSetup it hands back. One seeding of the database serves the whole run, so
 * a record that a test saves can still be there for the tests after it. A typical test builds its
 * own wizard, goes to page 2 with openAdvanced, acts on widgets found by object name, then reads
 * the widgets, the graphs or the result of finish. Where prompts matter, the ScriptedPromptService
 * is created after the edits, so its question list starts with the step under test.
 */
#include "VorelWizardDriver.h"

#include "instruments/tables/Service.h"
#include "records/Sequence.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"
#include "app/PreferenceTables.h"
#include "ui/devices/u_PhasorGraph.h"
#include "ui/devices/u_WaveformGraph.h"
#include "ui/wizards/u_VorelTestSetup.h"

#include <QApplication>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>

using namespace VorelWizardDriver;

namespace {

// The order matters twice: shownChannels returns names in this order, so expected lists must
// follow it, and the names also build the legend label names, such as lblVALegend.
const QStringList channelNames{"VA", "VB", "VC", "IA", "IB", "IC"};

// Opens the wizard on the advanced page ("ADV" chosen on the load page).
bool openAdvanced(u_VorelTestSetup& wizard)
{
    // isVisible is false for a child of a window that was not shown, so the visibility checks in
    // the tests depend on this call.
    wizard.show();
    next(&wizard);
    // QVERIFY leaves its function with a bare return, which a bool helper cannot do. Failure goes
    // back as false instead, and the caller's QVERIFY stops the test.
    if (!choose(&wizard, "cmbLoadType", "ADV"))
        return false;
    next(&wizard);
    return page(&wizard) == 2;
}

// Gives null when the name is unknown or the widget has another type. spnFrequency, for example,
// is a QSpinBox and has to be fetched through child<QSpinBox>. Callers use the pointer without a
// check, so a renamed widget ends in a crash rather than a failed comparison.
QDoubleSpinBox* spin(const QWidget* wizard, const QString& name)
{
    return wizard->findChild<QDoubleSpinBox*>(name);
}

QCheckBox* box(const QWidget* wizard, const QString& name)
{
    return wizard->findChild<QCheckBox*>(name);
}

// Flips the box with the Space key as a user would, so the wizard's own handlers run. The outcome
// depends on the present state: two calls bring the box back to where it was.
void toggle(const QWidget* wizard, const QString& name)
{
    QTest::keyClick(box(wizard, name), Qt::Key_Space);
}

void click(const QWidget* wizard, const QString& name)
{
    QTest::mouseClick(wizard->findChild<QPushButton*>(name), Qt::LeftButton);
}

// Accepts through the first parameter page.
TestSetup finish(u_VorelTestSetup& wizard)
{
    // If the wizard refuses to leave page 2, the second step is skipped and the setup is returned
    // as it stands. Tests that need a completed wizard therefore also check the prompts or the
    // dialog result.
    next(&wizard);
    if (page(&wizard) == 3)
        next(&wizard);
    return wizard.testSetup();
}

// Asks the phasor graph when phasor is true, otherwise the waveform graph. The result follows
// channelNames, not the order in which channels were switched on, so it can be compared with a
// fixed list.
QStringList shownChannels(const u_VorelTestSetup& wizard, bool phasor)
{
    QStringList shown;
    auto* phasors = wizard.findChild<u_PhasorGraph*>();
    auto* waves = wizard.findChild<u_WaveformGraph*>();
    for (const QString& name : channelNames)
        if (phasor ? phasors->isChannelVisible(name) : waves->isChannelVisible(name))
            shown << name;
    return shown;
}

} // namespace

// The advanced waveform page of the Vorel wizard, driven through its widgets.
class TestVorelWizardAdvanced : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Qt Test runs this slot once before the others and skips them if it fails, so no test
        // works on a half-filled database.
        QVERIFY(seedDatabase());
    }

    // Compares complete lists, so order counts as well as content. Quad_I.ansi and Mixed_I.lib
    // appear for voltages and for currents alike, while "lib volt" and "lib amp" each appear on
    // one side.
    void listsPerBox()
    {
        // The page is not opened here: the boxes must already hold their lists when the
        // constructor returns.
        u_VorelTestSetup wizard(newEditorTest(), getService("4-Wire, Wye"), false, KelmPreferences(), nullptr);
        const auto items = [&wizard](const char* name) {
            QStringList list;
            auto* combo = child<QComboBox>(&wizard, name);
            for (int i = 0; i < combo->count(); ++i)
                list << combo->itemText(i);
            return list;
        };
        QCOMPARE(items("cmbHarmVa"), (QStringList{"SINUSOIDAL", "Quad_V.ansi", "Quad_I.ansi", "Pulse_V.ansi",
                                                  "Peaked_V.ansi", "MZCV_V.ansi", "MZCC_V.ansi", "90_deg_V.ansi",
                                                  "lib volt", "Mixed_I.lib"}));
        QCOMPARE(items("cmbHarmVc"), items("cmbHarmVa"));
        QCOMPARE(items("cmbHarmIb"), (QStringList{"SINUSOIDAL", "Quad_I.ansi", "Pulse_I.ansi", "Peaked_I.ansi",
                                                  "MZCV_I.ansi", "MZCC_I.ansi", "90_deg_I.ansi", "lib amp",
                                                  "Bob's wave", "Mixed_I.lib"}));
    }

    void coloursFromPreferences()
    {
        // Preferences hold a colour as an index, while the style sheets hold the "#rrggbb" text of
        // QColor::name(). The test converts the same colour name both ways. One phase colour
        // serves voltage and current: A is checked on Ia and VA, C on Vc and IC.
        KelmPreferences prefs;
        prefs.phaseAColor = colorNameToIndex(QStringLiteral("Green"));
        prefs.phaseCColor = colorNameToIndex(QStringLiteral("Purple"));
        u_VorelTestSetup wizard(newEditorTest(), getService("4-Wire, Wye"), false, prefs, nullptr);
        const QString green = colorFromName(QStringLiteral("Green")).name();
        const QString purple = colorFromName(QStringLiteral("Purple")).name();
        QVERIFY(child<QLabel>(&wizard, "lblIa")->styleSheet().contains("background-color:" + green));
        QVERIFY(spin(&wizard, "spnPhaseVc")->styleSheet().contains("border-color:" + purple));
        QVERIFY(child<QLabel>(&wizard, "lblICLegend")->text().contains("color:" + purple));
        QVERIFY(child<QLabel>(&wizard, "lblVALegend")->text().contains("color:" + green));
    }

    // Hovering a legend label draws that channel in full and dims the others.
    void legendHover()
    {
        u_VorelTestSetup wizard(newEditorTest(), getService("4-Wire, Wye"), false, KelmPreferences(), nullptr);
        QVERIFY(openAdvanced(wizard));
        auto* view = child<QWidget>(&wizard, "widWaveform1")->findChild<QtCharts::QChartView*>();
        QVERIFY(view);
        // Reads the chart anew at each call, so the same lambda shows the state before and after
        // the Leave event. Series are keyed by name, which must be unique for this to work.
        const auto opacities = [view] {
            QMap<QString, double> byName;
            for (QtCharts::QAbstractSeries* series : view->chart()->series())
                byName[series->name()] = series->opacity();
            return byName;
        };
        auto* legend = child<QLabel>(&wizard, "lblIBLegend");
        QTest::mouseMove(legend, legend->rect().center());
        QCOMPARE(opacities().value("IB"), 1.0);
        QCOMPARE(opacities().value("VA"), 0.1);
        // sendEvent delivers the event before it returns, so the opacity can be compared at once,
        // without moving the pointer to another widget.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(legend, &leave);
        QCOMPARE(opacities().value("VA"), 1.0);
    }

    // On an SP service the page copies entries between channels. VA is the source for the
    // voltages, and VC is locked. For currents, an entry made in IA or IB reaches the other two.
    // The built setup differs from the display: VB and VC show 240 but are stored as zero with no
    // waveform name, whereas the currents are stored per channel.
    void spServiceMirrors()
    {
        u_VorelTestSetup wizard(newEditorTest(), getService("SP 4-Wire, Wye"), false, KelmPreferences(), nullptr);
        QVERIFY(openAdvanced(wizard));
        QVERIFY(child<QLabel>(&wizard, "lblSPNote")->isVisible());
        QVERIFY(!box(&wizard, "chkEnaVB")->isVisible());
        QVERIFY(!spin(&wizard, "spnRmsVc")->isEnabled());
        type(spin(&wizard, "spnRmsVa"), "240");
        QCOMPARE(spin(&wizard, "spnRmsVb")->value(), 240.0);
        QCOMPARE(spin(&wizard, "spnRmsVc")->value(), 240.0);
        QVERIFY(choose(&wizard, "cmbHarmVa", "lib volt"));
        QCOMPARE(child<QComboBox>(&wizard, "cmbHarmVc")->currentText(), QStringLiteral("lib volt"));
        // One TA each from the service: every TA box checked.
        QVERIFY(box(&wizard, "chkTaIa")->isChecked() && box(&wizard, "chkTaIc")->isChecked());
        type(spin(&wizard, "spnRmsIa"), "5");
        QCOMPARE(spin(&wizard, "spnRmsIb")->value(), 5.0);
        // The "@" and "TA" are affixes of the text, so value() still gives the bare 5.0. The setup
        // marks the same amount as a multiple of TA by its sign, -5.0.
        QCOMPARE(spin(&wizard, "spnRmsIc")->text(), QStringLiteral("@5.000TA"));
        type(spin(&wizard, "spnPhaseIb"), "30");
        QCOMPARE(spin(&wizard, "spnPhaseIa")->value(), 30.0);
        QCOMPARE(spin(&wizard, "spnPhaseIc")->value(), 30.0);
        QVERIFY(choose(&wizard, "cmbHarmIb", "Bob's wave"));
        QCOMPARE(child<QComboBox>(&wizard, "cmbHarmIa")->currentText(), QStringLiteral("Bob's wave"));
        QCOMPARE(child<QComboBox>(&wizard, "cmbHarmIc")->currentText(), QStringLiteral("Bob's wave"));
        // VB and VC stay out of the graph although their boxes hold 240, because they mirror VA
        // and are not active channels.
        QTRY_COMPARE(shownChannels(wizard, true), (QStringList{"VA", "IA", "IB", "IC"}));

        ScriptedPromptService prompts;
        const TestSetup built = finish(wizard);
        QVERIFY(prompts.questions().isEmpty());
        QCOMPARE(built.wfgSetup.rmsVa, 240.0);
        QCOMPARE(built.wfgSetup.rmsVb, 0.0);
        QCOMPARE(built.wfgSetup.waveformVc.waveformName, QString());
        QCOMPARE(built.wfgSetup.waveformVa.waveformName, QStringLiteral("lib volt"));
        QCOMPARE(built.wfgSetup.rmsIb, -5.0);
        QCOMPARE(built.wfgSetup.phaseIc, 30.0);
        QCOMPARE(built.wfgSetup.waveformIc.waveformName, QStringLiteral("Bob's wave"));
    }

    // Each action is "toggle", which presses chkTaIa, or "type=" and a number for spnRmsIa. The
    // text column is what the box displays, and the stored column is rmsIa in the finished setup,
    // negative when it counts TA.
    void testAmperes_data()
    {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("stored");
        // Ia starts at one TA (the service's -1).
        QTest::newRow("one TA from the service") << QStringList{} << "@1.000TA" << -1.0;
        // Toggling does not convert the amount. Leaving TA gives 2.5 and entering it gives 1,
        // whatever non-zero number stood there before.
        QTest::newRow("unchecked: 2.5 amperes") << QStringList{"toggle"} << "2.500" << 2.5;
        QTest::newRow("checked again: one TA") << QStringList{"toggle", "toggle"} << "@1.000TA" << -1.0;
        // The box starts checked, so this toggle leaves TA. Zero is exempt from the replacement by
        // 2.5 and carries no affixes.
        QTest::newRow("zero stays zero") << QStringList{"type=0", "toggle"} << "0.000" << 0.0;
        QTest::newRow("2 TA stored -2") << QStringList{"type=2"} << "@2.000TA" << -2.0;
        // The steps run 1 TA, 2.5, 7, then 1 TA again: the typed 7 is dropped when TA comes back.
        QTest::newRow("amperes typed, then TA") << QStringList{"toggle", "type=7", "toggle"} << "@1.000TA" << -1.0;
    }
    void testAmperes()
    {
        QFETCH(QStringList, actions);
        u_VorelTestSetup wizard(newEditorTest(), getService("4-Wire, Wye"), false, KelmPreferences(), nullptr);
        QVERIFY(openAdvanced(wizard));
        // "type=" has five characters, so mid(5) leaves the number: "type=7" types "7".
        for (const QString& action : actions) {
            if (action == "toggle")
                toggle(&wizard, "chkTaIa");
            else
                type(spin(&wizard, "spnRmsIa"), action.mid(5));
        }
        QTEST(spin(&wizard, "spnRmsIa")->text(), "text");
        ScriptedPromptService prompts;
        QTEST(finish(wizard).wfgSetup.rmsIa, "stored");
    }

    // The expected values assume a 1 % step. At 30 this gives 30.3. At 0.050 it would be about
    // 0.0005, less than the 0.001 the box can show, so the value moves one whole step to 0.049.
    void currentStepRule_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("button");
        QTest::addColumn<double>("expected");
        QTest::newRow("0 +1 %") << "0" << "btnIncCurrent" << 0.010;
        QTest::newRow("0.050 -1 %") << "0.05" << "btnDecCurrent" << 0.049;
        QTest::newRow("0.001 -1 %") << "0.001" << "btnDecCurrent" << 0.0;
        QTest::newRow("30 +1 %") << "30" << "btnIncCurrent" << 30.3;
    }
    void currentStepRule()
    {
        QFETCH(QString, start);
        QFETCH(QString, button);
        u_VorelTestSetup wizard(newEditorTest(), getService("4-Wire, Wye"), false, KelmPreferences(), nullptr);
        QVERIFY(openAdvanced(wizard));
        // The expected column depends on this starting percentage. If the default changes, the
        // test stops here and not with a puzzling result further down.
        QCOMPARE(spin(&wizard, "spinCurrent")->value(), 1.0);
        // The start values are amperes, so TA goes off first. Toggling after typing would replace
        // a non-zero start value with 2.5.
        toggle(&wizard, "chkTaIa");
        type(spin(&wizard, "spnRmsIa"), start);
        QCOMPARE(spin(&wizard, "spnRmsIa")->value(), start.toDouble());
        click(&wizard, button);
        QTEST(spin(&wizard, "spnRmsIa")->value(), "expected");
    }

    // The rows rely on the wizard's initial phase step of 10 degrees, which the test does not set.
    // A phase stops at the limit and does not wrap: 355 + 10 gives 359.999, not 5.
    void phaseShiftClamps_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("button");
        QTest::addColumn<double>("expected");
        QTest::newRow("355 +10") << "355" << "btnIncPhase" << 359.999;
        QTest::newRow("-355 -10") << "-355" << "btnDecPhase" << -359.999;
        QTest::newRow("20 -10") << "20" << "btnDecPhase" << 10.0;
    }
    void phaseShiftClamps()
    {
        QFETCH(QString, start);
        QFETCH(QString, button);
        u_VorelTestSetup wizard(newEditorTest(), getService("4-Wire, Wye"), false, KelmPreferences(), nullptr);
        QVERIFY(openAdvanced(wizard));
        type(spin(&wizard, "spnPhaseIa"), start);
        // Read before the click, so the later comparison holds for whatever phase the service
        // gives VB.
        const double vb = spin(&wizard, "spnPhaseVb")->value();
        click(&wizard, button);
        QTEST(spin(&wizard, "spnPhaseIa")->value(), "expected");
        QCOMPARE(spin(&wizard, "spnPhaseVb")->value(), vb); // voltages keep their phase
    }

    // The voltage button lifts VC from 120 to 125. Switching VA off zeroes and disables its box,
    // and switching it on again brings back the service's 120, not the 200 typed before. Typing
    // 200 first is what tells the two apart.
    void voltageShiftAndVaRestore()
    {
        u_VorelTestSetup wizard(newEditorTest(), getService("4-Wire, Wye"), false, KelmPreferences(), nullptr);
        QVERIFY(openAdvanced(wizard));
        click(&wizard, "btnIncVoltage");
        QCOMPARE(spin(&wizard, "spnRmsVc")->value(), 125.0);
        type(spin(&wizard, "spnRmsVa"), "200");
        toggle(&wizard, "chkEnaVA");
        QCOMPARE(spin(&wizard, "spnRmsVa")->value(), 0.0);
        QVERIFY(!spin(&wizard, "spnRmsVa")->isEnabled());
        toggle(&wizard, "chkEnaVA");
        QCOMPARE(spin(&wizard, "spnRmsVa")->value(), 120.0);
        QVERIFY(spin(&wizard, "spnRmsVa")->isEnabled());
    }

    // A held test named "ADV" must survive a trip through the wizard. VB and IC get no value here
    // and have to come up switched off. IA is held in TA and IB in amperes, so both readings of
    // the sign are covered in one pass.
    void reopenedAdvancedTest()
    {
        DatabaseHandle db(databasePath());
        TestSetup held = newEditorTest();
        held.wfgSetupName = QStringLiteral("ADV");
        // The markup in the tag must be shown and returned as plain characters, neither rendered
        // nor stripped.
        held.mtTag = QStringLiteral("My <b>adv</b>");
        held.wfgSetup.rmsVa = 110;
        held.wfgSetup.rmsVc = 115;
        held.wfgSetup.phaseVc = 250;
        held.wfgSetup.rmsIa = -2;
        held.wfgSetup.phaseIa = 10;
        held.wfgSetup.rmsIb = 3;
        held.wfgSetup.phaseIb = 130;
        held.wfgSetup.waveformIb = db.getSynthWaveform(QStringLiteral("lib amp"));
        // The frequency box holds whole numbers, so 59.9 is cut to 59, not rounded to 60, and 59.0
        // is what the finished setup contains.
        held.wfgSetup.frequency = 59.9;
        u_VorelTestSetup wizard(held, getService("4-Wire, Wye"), false, KelmPreferences(), nullptr);
        // This picks "ADV" on the load page again. The held values must still be there afterwards,
        // not replaced by the service's defaults.
        QVERIFY(openAdvanced(wizard));
        QVERIFY(!box(&wizard, "chkEnaVB")->isChecked());
        QCOMPARE(spin(&wizard, "spnRmsVb")->value(), 0.0);
        QVERIFY(box(&wizard, "chkEnaIA")->isChecked() && box(&wizard, "chkTaIa")->isChecked());
        QCOMPARE(spin(&wizard, "spnRmsIa")->text(), QStringLiteral("@2.000TA"));
        QVERIFY(box(&wizard, "chkEnaIB")->isChecked() && !box(&wizard, "chkTaIb")->isChecked());
        QCOMPARE(child<QComboBox>(&wizard, "cmbHarmIb")->currentText(), QStringLiteral("lib amp"));
        QVERIFY(!box(&wizard, "chkEnaIC")->isChecked());
        QCOMPARE(child<QLineEdit>(&wizard, "txtTestTag")->text(), held.mtTag);
        QCOMPARE(child<QSpinBox>(&wizard, "spnFrequency")->value(), 59);
        // QTRY_COMPARE polls while the event loop runs, so a graph that redraws a little after the
        // edit still passes.
        QTRY_COMPARE(shownChannels(wizard, false), (QStringList{"VA", "VC", "IA", "IB"}));
        // A channel off in the held test comes back at the service's value.
        toggle(&wizard, "chkEnaVB");
        QCOMPARE(spin(&wizard, "spnRmsVb")->value(), 120.0);

        ScriptedPromptService prompts;
        const TestSetup built = finish(wizard);
        QCOMPARE(built.mtTag, held.mtTag);
        QCOMPARE(built.wfgSetup.rmsIa, -2.0);
        QCOMPARE(built.wfgSetup.rmsVb, 120.0);
        QCOMPARE(built.wfgSetup.rmsIc, 0.0);
        QCOMPARE(built.wfgSetup.waveformIb.waveformName, QStringLiteral("lib amp"));
        QCOMPARE(built.wfgSetup.waveformIb.waveformChannelType, SynthWaveform::Current);
        QCOMPARE(built.wfgSetup.frequency, 59.0);
    }

    // Actions read "toggle=" with a check box or "zero=" with a spin box. A channel leaves the
    // graphs for either reason: the second row switches IB off and sets IC to zero, which leaves
    // VA, VB, VC and IA.
    void graphsShowActiveNonZeroChannels_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("all of a wye") << "4-Wire, Wye" << QStringList{} << channelNames;
        QTest::newRow("IB off, IC zero") << "4-Wire, Wye" << QStringList{"toggle=chkEnaIB", "zero=spnRmsIc"}
                                          << QStringList{"VA", "VB", "VC", "IA"};
        QTest::newRow("VA off") << "4-Wire, Wye" << QStringList{"toggle=chkEnaVA"}
                                << QStringList{"VB", "VC", "IA", "IB", "IC"};
        QTest::newRow("two wires") << "2-Wire, 1 Ph" << QStringList{} << QStringList{"VA", "IA"};
    }
    void graphsShowActiveNonZeroChannels()
    {
        QFETCH(QString, service);
        QFETCH(QStringList, actions);
        QFETCH(QStringList, shown);
        u_VorelTestSetup wizard(newEditorTest(), getService(service), false, KelmPreferences(), nullptr);
        QVERIFY(openAdvanced(wizard));
        for (const QString& action : actions) {
            const QString target = action.section('=', 1);
            if (action.startsWith("toggle"))
                toggle(&wizard, target);
            else
                type(spin(&wizard, target), "0");
        }
        QTRY_COMPARE(shownChannels(wizard, true), shown);
        QTRY_COMPARE(shownChannels(wizard, false), shown);
        // The legends must agree with the graphs, channel by channel. They are compared without
        // waiting, so this loop comes after the two polling checks.
        for (int k = 0; k < channelNames.size(); ++k) {
            const QString legend = QStringLiteral("lbl%1Legend").arg(channelNames.at(k));
            QCOMPARE(wizard.findChild<QLabel*>(legend)->isVisible(), shown.contains(channelNames.at(k)));
        }
        // Channels the service lacks are hidden, not just disabled, and are stored as zero.
        // Visibility has to be checked before finish, since widgets on a page that is no longer
        // current also report that they are not visible.
        if (service == "2-Wire, 1 Ph") {
            QVERIFY(!box(&wizard, "chkEnaVB")->isVisible());
            QVERIFY(!box(&wizard, "chkTaIc")->isVisible());
            QVERIFY(!spin(&wizard, "spnRmsIb")->isVisible());
            ScriptedPromptService prompts;
            const TestSetup built = finish(wizard);
            QCOMPARE(built.wfgSetup.rmsVb, 0.0);
            QCOMPARE(built.wfgSetup.rmsIc, 0.0);
        }
    }

    // An action that starts with "chk" is a box to toggle; any other is a waveform for IA.
    // Mixed_I.lib is offered in the current boxes, yet is refused as non-current when the page is
    // left.
    void nextRefused_data()
    {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("no channel")
            << QStringList{"chkEnaVA", "chkEnaVB", "chkEnaVC", "chkEnaIA", "chkEnaIB", "chkEnaIC"} << "KELM"
            << "Please enable at least one channel!";
        QTest::newRow("voltage waveform on a current")
            << QStringList{"Mixed_I.lib"} << ""
            << "Advanced setup is not valid with the following error:\r\n\r\n"
               "4: Invalid waveform: Channel IA has non-current waveform!";
    }
    void nextRefused()
    {
        QFETCH(QStringList, actions);
        u_VorelTestSetup wizard(newEditorTest(), getService("4-Wire, Wye"), false, KelmPreferences(), nullptr);
        QVERIFY(openAdvanced(wizard));
        for (const QString& action : actions) {
            if (action.startsWith("chk"))
                toggle(&wizard, action);
            else
                QVERIFY(choose(&wizard, "cmbHarmIa", action));
        }
        // Created after the edits, so the single question counted below comes from pressing Next.
        ScriptedPromptService prompts;
        next(&wizard);
        // A refusal keeps the wizard on the advanced page, so the user can correct the entry.
        QCOMPARE(page(&wizard), 2);
        // The size is checked before first() is called, because first() on an empty list is not
        // allowed.
        QCOMPARE(prompts.questions().size(), 1);
        QCOMPARE(prompts.questions().first().kind, PromptQuestion::Kind::Warning);
        QTEST(prompts.questions().first().title, "title");
        QTEST(prompts.questions().first().text, "text");
    }

    // An ADV test whose Ic had a library waveform, edited on a service without
    // Ic: the channel leaves with a plain sine and the sequence saves.
    void advancedTestOnAServiceWithoutItsChannels()
    {
        DatabaseHandle db(databasePath());
        TestSetup held = newEditorTest();
        held.wfgSetupName = QStringLiteral("ADV");
        held.mtTag = QStringLiteral("Moved");
        held.wfgSetup.rmsVa = 120;
        held.wfgSetup.rmsIa = -1;
        held.wfgSetup.rmsIc = -1;
        held.wfgSetup.phaseIc = 240;
        held.wfgSetup.waveformIc = db.getSynthWaveform(QStringLiteral("lib amp"));
        // Confirms that the library waveform was really loaded. Without this, the later comparison
        // with a default SynthWaveform would pass even if nothing had been cleared.
        QCOMPARE(held.wfgSetup.waveformIc.waveformName, QStringLiteral("lib amp"));
        u_VorelTestSetup wizard(held, getService("2-Wire, 1 Ph"), false, KelmPreferences(), nullptr);
        QVERIFY(openAdvanced(wizard));
        ScriptedPromptService prompts;
        TestSetup built = finish(wizard);
        QVERIFY(prompts.questions().isEmpty());
        QCOMPARE(built.wfgSetup.rmsIc, 0.0);
        QCOMPARE(built.wfgSetup.phaseIc, 0.0);
        QCOMPARE(built.wfgSetup.waveformIc, SynthWaveform());
        // The service check accepts the result because rms, phase and waveform of IC were all
        // reset, not the rms alone.
        QCOMPARE(built.validateForService(QStringLiteral("2-Wire, 1 Ph")).errorCode, 0);

        Sequence sequence;
        sequence.recordKey = DatabaseHandle::generateRecordKey();
        sequence.sequenceName = QStringLiteral("moved adv");
        sequence.deviceType = Sequence::VorelThreePhase;
        sequence.service = QStringLiteral("2-Wire, 1 Ph");
        sequence.insertedDateTime = QDateTime::currentDateTimeUtc();
        built.recordKey = DatabaseHandle::generateRecordKey();
        // Ties the setup to its sequence. Both need their keys before saveSequence, and the
        // sequence's key has to be generated first.
        built.sequenceKey = sequence.recordKey;
        built.wfgSetup.recordKey = DatabaseHandle::generateRecordKey();
        sequence.setups = {built};
        QCOMPARE(db.saveSequence(sequence).errorCode, 0);
        const Sequence read = db.getSequence(QStringLiteral("moved adv"), Sequence::VorelThreePhase);
        QCOMPARE(read.setups.size(), 1);
        QCOMPARE(read.setups.first().wfgSetup.rmsIa, -1.0);
    }

    // A library waveform deleted while the wizard is open: a sine and one warning.
    void vanishedWaveform()
    {
        DatabaseHandle db(databasePath());
        const SynthWaveform doomed = harmonicWaveform(QStringLiteral("to vanish"), SynthWaveform::Current);
        QCOMPARE(db.saveSynthWaveform(doomed).errorCode, 0);
        u_VorelTestSetup wizard(newEditorTest(), getService("4-Wire, Wye"), false, KelmPreferences(), nullptr);
        QVERIFY(openAdvanced(wizard));
        // The waveform is chosen while it still exists and deleted afterwards, so the box goes on
        // showing a name that the database no longer has.
        QVERIFY(choose(&wizard, "cmbHarmIa", "to vanish"));
        QCOMPARE(db.deleteSynthWaveform(doomed.recordKey).errorCode, 0);

        // Starts after the deletion, so the count covers the two edits and the finish.
        LogCapture log;
        type(spin(&wizard, "spnRmsIa"), "3");
        // Lets the event loop run between the edits, so work queued by the first is done before
        // the second. Otherwise one shared refresh could hide a repeated warning.
        QTest::qWait(50);
        type(spin(&wizard, "spnRmsIb"), "3");
        QTest::qWait(50);
        ScriptedPromptService prompts;
        const TestSetup built = finish(wizard);
        QVERIFY(prompts.questions().isEmpty());
        // result() returns int and QCOMPARE wants equal types on both sides, hence the cast.
        QCOMPARE(wizard.result(), int(QDialog::Accepted));
        QCOMPARE(log.count("Failed to get SynthWaveform from DB with name 'to vanish'"), 1);
        QCOMPARE(built.wfgSetup.waveformIa, SynthWaveform());
        // Ia still counts TA, so the typed 3 is stored as -3.0. Losing the waveform does not
        // disturb the rest of the channel.
        QCOMPARE(built.wfgSetup.rmsIa, -3.0);
    }
};

// Widgets cannot be created without a QApplication, so that class is named here.
KELM_TEST_MAIN_IMPL(QApplication, TestVorelWizardAdvanced)
#include "tst_vorelwizardadvanced.moc"
