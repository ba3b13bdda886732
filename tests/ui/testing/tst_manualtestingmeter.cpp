/*
 * Drives the meter fields of a u_ManualMeterTesting page with simulated keys and compares what its
 * compact, complete and multi-socket views then show. One main window over the seeded database
 * serves the whole run, while openPage() publishes preferences and a board to that window and
 * builds a new page on it. Lookups are read off the window's thread, so openPage(), type(),
 * erase() and choose() end by checking pageHasRead(); a test that calls the page directly has to
 * check it before comparing results.
 */
#include "ManualPageReads.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"
#include "ui/shell/u_MainWindow.h"
#include "ui/testing/ManualTestingSeed.h"
#include "ui/testing/u_ManualMeterTesting.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QStringListModel>
#include <QtTest>

#include <memory>

// The meter panel of the manual testing page on the seeded kelm.db, driven
// through its real fields: lookups per basis, board mode and meter codes,
// values the lists lack, a change of form or class, and the completers.
class TestManualTestingMeter : public QObject
{
    Q_OBJECT

    template <typename W>
    W* w(const char* name) const
    {
        // findChild searches the page's whole tree by object name. A missing or differently typed
        // widget aborts the run with its name, so callers use the result without a null check.
        W* found = page->findChild<W*>(QLatin1String(name));
        if (!found)
            qFatal("no widget %s", name);
        return found;
    }

    QLineEdit* line(const char* name) const { return w<QLineEdit>(name); }
    QComboBox* combo(const char* name) const { return w<QComboBox>(name); }
    QDoubleSpinBox* spin(const char* name) const { return w<QDoubleSpinBox>(name); }

    // The board in `mode`, its forms 2 and 9; the page made afresh with the
    // given preferences.
    void openPage(int mode, bool codes, int basis = 0, int viewType = 0, double loadAmps = 0)
    {
        // The old page goes before anything is published, so that it cannot react to the next set
        // of preferences and status. The window stays, which is why each call sends it both
        // afresh.
        page.reset();
        KelmPreferences prefs;
        prefs.hlnCodeUse = codes;
        prefs.mtrSearchBasis = basis;
        prefs.vrMtrViewType = viewType;
        window->preferencesUpdated(prefs);

        VorelDeviceInfo board;
        board.id = boardId;
        board.isConnected = true;
        board.config.accuracyCapable = true;
        board.fixedConfig.applicableMeterForms = {2, 9};
        board.status.operatingMode = static_cast<VorelStatus::VR_OPERATING_MODE>(mode);
        board.status.activeWfgSetup.rmsVa = 120;
        board.status.activeWfgSetup.rmsIa = loadAmps;
        KelmStatus status;
        status.vorelDevices.insert(boardId, board);
        window->kelmStatusUpdated(status);

        // By now the window has the preferences and the status that holds boardId, so the page can
        // start from them and then select the board.
        page.reset(new u_ManualMeterTesting(window.get()));
        page->setSelectedDevice(boardId);
        QVERIFY(pageHasRead(page.get()));
    }

    // Types like a user: one lookup a keystroke (read off the window's
    // thread; the latest one's answer is shown).
    void type(QLineEdit* field, const QString& text)
    {
        // The keys reach the field as user input, so it emits textEdited, which setText() would
        // not. Nothing is cleared first: a second call on a filled field adds to its text.
        field->setFocus();
        QTest::keyClicks(field, text);
        QVERIFY(pageHasRead(page.get()));
    }

    void erase(QLineEdit* field)
    {
        field->setFocus();
        // One Backspace per character, each a user edit of its own. Backspace removes what stands
        // before the cursor, so the loop ends only if the cursor is behind the text.
        while (!field->text().isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        QVERIFY(pageHasRead(page.get()));
    }

    // Chooses the item of that text as a user does, with the keyboard.
    void choose(QComboBox* box, const QString& text)
    {
        const int target = box->findText(text);
        QVERIFY2(target >= 0, qPrintable(text));
        // Starts on a neighbour so that the key really moves to the wanted item: for index 3 the
        // box is put on 2 and Down is pressed; for index 0 it is put on 1 and Up is pressed, which
        // needs a second item. The key makes the box emit activated(), which setCurrentIndex()
        // alone does not.
        box->setCurrentIndex(target == 0 ? 1 : target - 1);
        box->setFocus();
        QTest::keyClick(box, target == 0 ? Qt::Key_Up : Qt::Key_Down);
        QCOMPARE(box->currentText(), text);
        QVERIFY(pageHasRead(page.get()));
    }

    // Takes the state of the compact voltage box and requires it of the other compact and
    // multi-socket fields listed. One that differs aborts the run with its name, so the single
    // result speaks for all twelve. The complete view's own fields are not looked at.
    bool nameplateEnabled() const
    {
        const bool on = combo("cmbMeterVoltage")->isEnabled();
        for (const char* name : {"cmbMeterForm", "cmbMeterAccClass", "cmbMeterBase", "cmbMeterClass", "cmbMSForm",
                                 "cmbMSClass", "cmbMSVoltage"})
            if (combo(name)->isEnabled() != on)
                qFatal("%s differs", name);
        for (const char* name : {"spnMeterKh", "spnMeterKt", "spnMeterTA", "spnMSTA"})
            if (spin(name)->isEnabled() != on)
                qFatal("%s differs", name);
        return on;
    }

    QStringList completions(const char* field) const
    {
        // The field must already have a completer. A model of another type gives a marker text, so
        // a failed comparison can be told from one with an empty list.
        auto* model = qobject_cast<QStringListModel*>(line(field)->completer()->model());
        return model ? model->stringList() : QStringList{"<no model>"};
    }

private slots:
    void initTestCase()
    {
        // Filled before the window exists, so that the window and its pages find the seeded data
        // from the start.
        QVERIFY(seed.fill());
        window.reset(new u_MainWindow);
    }

    void cleanupTestCase()
    {
        page.reset();
        window.reset();
    }

    void typedMeterSerial_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("codes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<QString>("voltage");
        QTest::addColumn<QString>("meterClass");
        QTest::addColumn<QString>("utility");

        // Found: all three sets filled, the nameplate locked.
        QTest::newRow("found, idle") << 0 << false << "MT-100" << false << "240" << "200" << "U-100";
        // Unknown (no voltage or class given: the screen's stay), editable
        // only while idle.
        QTest::newRow("unknown, idle") << 0 << false << "ZZ-1" << true << "" << "" << "";
        QTest::newRow("unknown, listening") << 1 << false << "ZZ-1" << false << "" << "" << "";
        // A custom code being typed stays editable, except while driving.
        QTest::newRow("partial code, listening") << 1 << true << "HX" << true << "" << "" << "";
        QTest::newRow("partial code, drive") << 2 << true << "HX" << false << "" << "" << "";
        // Pairs with the first partial-code row: with codes off, HX is just another unknown serial
        // and is locked outside idle.
        QTest::newRow("partial code, codes off") << 1 << false << "HX" << false << "" << "" << "";
        // The whole code brings its values.
        QTest::newRow("whole code, idle") << 0 << true << "hx9" << true << "480" << "200" << "";
        QTest::newRow("found, sequence") << 4 << true << "MT-100" << false << "240" << "200" << "U-100";
    }

    void typedMeterSerial()
    {
        QFETCH(int, mode);
        QFETCH(bool, codes);
        QFETCH(QString, text);
        QFETCH(bool, editable);
        QFETCH(QString, voltage);
        QFETCH(QString, meterClass);
        QFETCH(QString, utility);

        openPage(mode, codes);
        // The fresh page's own values become the expected ones. They have to be read before the
        // typing, or the boxes would be compared with themselves.
        if (voltage.isEmpty()) {
            voltage = combo("cmbMeterVoltage")->currentText();
            meterClass = combo("cmbMeterClass")->currentText();
        }
        type(line("txtMeterSN"), text);

        QCOMPARE(nameplateEnabled(), editable);
        // Both serial fields keep the text as typed: hx9 brings the values of its code and still
        // reads hx9 in lower case.
        QCOMPARE(line("txtMeterSN")->text(), text);
        QCOMPARE(line("txtCompMtrSN")->text(), text);
        QCOMPARE(line("txtCompMtrUtilSN")->text(), utility);
        for (const char* name : {"cmbMeterVoltage", "cmbCompMtrVoltage", "cmbMSVoltage"})
            QCOMPARE(combo(name)->currentText(), voltage);
        for (const char* name : {"cmbMeterClass", "cmbCompMtrClass", "cmbMSClass"})
            QCOMPARE(combo(name)->currentText(), meterClass);
        QCOMPARE(page->meterFromUi().meterVoltage, voltage.toDouble());
    }

    void foundMeterFillsEveryField()
    {
        openPage(0, false);
        // The leading blank must neither stop the lookup nor remain in the field.
        type(line("txtMeterSN"), QStringLiteral(" MT-100"));
        // The typed text trimmed in both meter-SN fields.
        QCOMPARE(line("txtMeterSN")->text(), QStringLiteral("MT-100"));
        QCOMPARE(combo("cmbMeterForm")->currentText(), QStringLiteral("2"));
        QCOMPARE(combo("cmbMSForm")->currentText(), QStringLiteral("2"));
        QCOMPARE(spin("spnMeterKh")->value(), 7.2);
        QCOMPARE(spin("spnCompMtrKt")->value(), 0.6);
        QCOMPARE(spin("spnMeterTA")->maximum(), 200.0);
        QCOMPARE(spin("spnMSTA")->value(), 30.0);
        QCOMPARE(combo("cmbMeterAccClass")->currentText(), QStringLiteral("0.2"));
        QCOMPARE(line("txtCompMtrCommSN")->text(), QStringLiteral("C-100"));
        QCOMPARE(line("txtCompMtrMfg")->text(), QStringLiteral("Acme"));
        // setText() leaves the cursor at the end, so position 0 has to be set explicitly; a name
        // too long for the field then shows from its start.
        QCOMPARE(line("txtCompMtrMfg")->cursorPosition(), 0);
        QCOMPARE(combo("cmbCompMtrNotes")->currentText(), QStringLiteral("bench 4"));
        QCOMPARE(spin("spnCompMtrMult")->value(), 2.0);
        QVERIFY(w<QCheckBox>("chkCompKYZ")->isChecked());
        QVERIFY(!w<QCheckBox>("chkCompDmdCapable")->isChecked());

        // The compact view gives only the nameplate; the complete view all.
        const Meter compact = page->meterFromUi();
        QCOMPARE(compact.meterSerial, QStringLiteral("MT-100"));
        QCOMPARE(compact.meterForm, 2);
        QCOMPARE(compact.meterClass, 200);
        QCOMPARE(compact.meterManufacturer, QString());
        // Only the view type changes, on a copy of the current preferences. The fields keep the
        // found meter, and the same call now returns more of it.
        KelmPreferences complete = window->getPreferences();
        complete.vrMtrViewType = 1;
        window->preferencesUpdated(complete);
        const Meter full = page->meterFromUi();
        QCOMPARE(full.meterManufacturer, QStringLiteral("Acme"));
        QCOMPARE(full.meterUtilitySerial, QStringLiteral("U-100"));
        QCOMPARE(full.meterNotes, QStringLiteral("bench 4"));
        QVERIFY(full.isBidirectional);

        // Emptying the field unlocks the nameplate.
        erase(line("txtMeterSN"));
        QVERIFY(nameplateEnabled());
    }

    void valuesTheListsLackBecomeItems()
    {
        openPage(0, false);
        type(line("txtMeterSN"), QStringLiteral("MT-100"));
        // type() appends, so without this the field would read MT-100MT-208.
        erase(line("txtMeterSN"));
        type(line("txtMeterSN"), QStringLiteral("MT-208"));
        // 208 V, class 50 and accuracy 0.3 are in no list: shown, not the
        // previous meter's values.
        for (const char* name : {"cmbMeterVoltage", "cmbCompMtrVoltage", "cmbMSVoltage"})
            QCOMPARE(combo(name)->currentText(), QStringLiteral("208"));
        for (const char* name : {"cmbMeterClass", "cmbCompMtrClass", "cmbMSClass"})
            QCOMPARE(combo(name)->currentText(), QStringLiteral("50"));
        QCOMPARE(combo("cmbMeterAccClass")->currentText(), QStringLiteral("0.3"));
        const Meter shown = page->meterFromUi();
        QCOMPARE(shown.meterVoltage, 208.0);
        QCOMPARE(shown.meterClass, 50);
        QCOMPARE(shown.meterAccuracyClass, 0.3);
        // The item after the added 208 is 120, so the value was inserted ahead of it and not put
        // at the end of the list.
        QCOMPARE(combo("cmbMeterVoltage")->itemText(combo("cmbMeterVoltage")->currentIndex() + 1),
                 QStringLiteral("120"));

        // The form lists stay the board's: a code of form 12 adds nothing.
        openPage(0, true);
        type(line("txtMeterSN"), QStringLiteral("HX9"));
        QCOMPARE(combo("cmbMeterForm")->count(), 2);
        QCOMPARE(combo("cmbCompMtrForm")->findText(QStringLiteral("12")), -1);
    }

    void utilityAndCommBases()
    {
        openPage(0, false, 1, 1);
        QLineEdit* util = line("txtCompMtrUtilSN");
        type(util, QStringLiteral("U-100"));
        QCOMPARE(line("txtCompMtrSN")->text(), QStringLiteral("MT-100"));
        QCOMPARE(combo("cmbCompMtrVoltage")->currentText(), QStringLiteral("240"));
        QVERIFY(!nameplateEnabled());
        // Typing in a field that is not the basis looks nothing up.
        QLineEdit* comm = line("txtCompMtrCommSN");
        // clear() empties the field without a textEdited signal, unlike the Backspaces of erase(),
        // so the typing below starts from an empty field while the nameplate is still locked.
        comm->clear();
        // C-OTHER belongs to a seeded meter, as the last part of this test shows. Were it looked
        // up here, the serial would turn into MT-OTHER.
        type(comm, QStringLiteral("C-OTHER"));
        QCOMPARE(line("txtCompMtrSN")->text(), QStringLiteral("MT-100"));
        QVERIFY(!nameplateEnabled());
        // ... until it is emptied.
        erase(comm);
        QVERIFY(nameplateEnabled());

        openPage(0, false, 2, 1);
        type(line("txtCompMtrCommSN"), QStringLiteral("C-OTHER"));
        QCOMPARE(line("txtCompMtrUtilSN")->text(), QStringLiteral("U-OTHER"));
        QCOMPARE(line("txtCompMtrSN")->text(), QStringLiteral("MT-OTHER"));
        QVERIFY(!nameplateEnabled());
    }

    void eachPageSearchesItsOwnFields()
    {
        // The first page leaves nothing of its fields behind it.
        openPage(0, false, 1, 1);
        // An answer kept from this page would show as MT-208 on the second one, which is opened
        // with the same basis.
        type(line("txtCompMtrUtilSN"), QStringLiteral("U-208"));
        QCOMPARE(line("txtCompMtrSN")->text(), QStringLiteral("MT-208"));
        openPage(0, false, 1, 1);
        type(line("txtCompMtrUtilSN"), QStringLiteral("U-100"));
        QCOMPARE(line("txtCompMtrSN")->text(), QStringLiteral("MT-100"));
        QCOMPARE(combo("cmbMSVoltage")->currentText(), QStringLiteral("240"));
    }

    void formChangeTakesTheLibraryKeepsTheIdentity()
    {
        openPage(0, false, 0, 1);
        // NEW-1 finds no meter and the board is idle, so the nameplate stays editable, as checked
        // further down.
        type(line("txtMeterSN"), QStringLiteral("NEW-1"));
        line("txtCompMtrMfg")->setText(QStringLiteral("Maker"));
        combo("cmbCompMtrNotes")->setEditText(QStringLiteral("on shelf"));
        choose(combo("cmbCompMtrForm"), QStringLiteral("2"));

        // The form was chosen in the complete view. The compact boxes read here show that the
        // choice reached them too, along with the values of the library entry for form 2.
        QCOMPARE(combo("cmbMeterForm")->currentText(), QStringLiteral("2"));
        QCOMPARE(combo("cmbMeterVoltage")->currentText(), QStringLiteral("277"));
        QCOMPARE(combo("cmbMeterClass")->currentText(), QStringLiteral("320"));
        QCOMPARE(spin("spnMeterTA")->value(), 50.0);
        QCOMPARE(spin("spnCompMtrKh")->value(), 3.6);
        QCOMPARE(line("txtCompMtrFuncCode")->text(), QStringLiteral("F2LIB"));
        QVERIFY(w<QCheckBox>("chkCompDmdCapable")->isChecked());
        QCOMPARE(line("txtMeterSN")->text(), QStringLiteral("NEW-1"));
        QCOMPARE(line("txtCompMtrSN")->text(), QStringLiteral("NEW-1"));
        QCOMPARE(line("txtCompMtrMfg")->text(), QStringLiteral("Maker"));
        QCOMPARE(combo("cmbCompMtrNotes")->currentText(), QStringLiteral("on shelf"));
        QVERIFY(nameplateEnabled());

        // A form without a library entry: the preset with the defaults.
        choose(combo("cmbMSForm"), QStringLiteral("9"));
        QCOMPARE(combo("cmbMeterForm")->currentText(), QStringLiteral("9"));
        QCOMPARE(spin("spnMeterKh")->value(), 1.8);
        // F2LIB has to go again: a library value of the earlier form must not survive under a form
        // that has no entry.
        QCOMPARE(line("txtCompMtrFuncCode")->text(), QString());
        QCOMPARE(line("txtCompMtrSN")->text(), QStringLiteral("NEW-1"));
    }

    void classSetsTheTestAmps_data()
    {
        // The rows start the change from each of the three views, since a class chosen in one has
        // to reach the others. The test amps are no fixed share of the class: 20 gives 2.5, an
        // eighth, while 200 gives 30, three twentieths.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("meterClass");
        QTest::addColumn<double>("testAmps");
        QTest::newRow("compact 20") << "cmbMeterClass" << "20" << 2.5;
        QTest::newRow("compact 200") << "cmbMeterClass" << "200" << 30.0;
        QTest::newRow("complete 2") << "cmbCompMtrClass" << "2" << 0.25;
        QTest::newRow("multi-socket 100") << "cmbMSClass" << "100" << 15.0;
    }

    void classSetsTheTestAmps()
    {
        QFETCH(QString, box);
        QFETCH(QString, meterClass);
        QFETCH(double, testAmps);
        openPage(0, false);
        choose(combo(qPrintable(box)), meterClass);
        for (const char* name : {"spnMeterTA", "spnCompMtrTA"}) {
            // A spin box clamps its value to its maximum, so the limit has to be raised before the
            // value is set: with the limit still at 2, setting 30 would leave 2.
            QCOMPARE(spin(name)->maximum(), meterClass.toDouble());
            QCOMPARE(spin(name)->value(), testAmps);
        }
        QCOMPARE(combo("cmbMeterClass")->currentText(), meterClass);
        QCOMPARE(page->meterFromUi().meterTA, testAmps);
    }

    void driveSetupFollowsTheCompactView_data()
    {
        QTest::addColumn<bool>("outputOn");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("voltsChange");
        QTest::addColumn<bool>("ampsChange");
        // A voltage recomputes the set-up even with the load on; class and
        // test amps only with the load off.
        QTest::newRow("voltage, load off") << false << "voltage" << true << false;
        QTest::newRow("voltage, load on") << true << "voltage" << true << false;
        QTest::newRow("class, load off") << false << "class" << false << true;
        // With the load on, the class still brings its 2.5 test amps to the compact view, as the
        // test checks, but the currents of the set-up stay as they are.
        QTest::newRow("class, load on") << true << "class" << false << false;
        QTest::newRow("test amps, load off") << false << "amps" << false << true;
        QTest::newRow("test amps, load on") << true << "amps" << false << false;
    }

    void driveSetupFollowsTheCompactView()
    {
        QFETCH(bool, outputOn);
        QFETCH(QString, change);
        QFETCH(bool, voltsChange);
        QFETCH(bool, ampsChange);
        // Load on means mode 2 together with 2.5 A in the board's status; load off is mode 0 with
        // no current.
        openPage(outputOn ? 2 : 0, false, 0, 1, outputOn ? 2.5 : 0.0);
        type(line("txtMeterSN"), QStringLiteral("MT-100"));
        // The three phases are summed, so the check need not know which of them the meter's form
        // uses.
        const auto volts = [this] {
            return spin("spnSVVolARms")->value() + spin("spnSVVolBRms")->value() + spin("spnSVVolCRms")->value();
        };
        const auto amps = [this] {
            return spin("spnCurrARms")->value() + spin("spnCurrBRms")->value() + spin("spnCurrCRms")->value();
        };
        // Taken after the lookup, so that a change is measured from the set-up of MT-100. Both
        // sums must be above zero, or a set-up that was never filled could pass as unchanged.
        const double voltsBefore = volts();
        const double ampsBefore = amps();
        QVERIFY(voltsBefore > 0);
        QVERIFY(ampsBefore > 0);

        if (change == QLatin1String("voltage")) {
            // MT-100 has 240 V, class 200 and 30 test amps, so 480 V, class 20 and 12 A each
            // differ from what is shown.
            choose(combo("cmbCompMtrVoltage"), QStringLiteral("480"));
            QCOMPARE(combo("cmbMeterVoltage")->currentText(), QStringLiteral("480"));
        } else if (change == QLatin1String("class")) {
            choose(combo("cmbCompMtrClass"), QStringLiteral("20"));
            QCOMPARE(spin("spnMeterTA")->value(), 2.5);
        } else {
            QDoubleSpinBox* ta = spin("spnCompMtrTA");
            ta->setFocus();
            ta->selectAll();
            QTest::keyClicks(ta, QStringLiteral("12"));
            QTest::keyClick(ta, Qt::Key_Return);
            QCOMPARE(spin("spnMeterTA")->value(), 12.0);
        }
        // Both sums are compared in each row, so a voltage change must also leave the amps alone,
        // and the other way round. Exact comparison works because an untouched spin box returns
        // the same double.
        QCOMPARE(volts() != voltsBefore, voltsChange);
        QCOMPARE(amps() != ampsBefore, ampsChange);
    }

    void completersPerBasis_data()
    {
        // Form 0 with voltage 0 means no restriction; to restrict, both have to be given. The last
        // two rows are refused with a log message and keep the list the page opened with.
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("basis");
        QTest::addColumn<int>("form");
        QTest::addColumn<int>("voltage");
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QString>("logged");

        const QStringList all{"MT-100", "MT-208", "MT-OTHER", "MT-THIRD"};
        QTest::newRow("serials") << "txtMeterSN" << 0 << 0 << 0 << all << "";
        QTest::newRow("serials of form 2, 240 V") << "txtMeterSN" << 0 << 2 << 240 << QStringList{"MT-100"} << "";
        QTest::newRow("utility of form 9, 120 V") << "txtCompMtrUtilSN" << 1 << 9 << 120 << QStringList{"U-OTHER"}
                                                  << "";
        QTest::newRow("comm") << "txtCompMtrCommSN" << 2 << 0 << 0 << QStringList{"C-100", "C-OTHER", "C-THIRD"}
                              << "";
        QTest::newRow("half restriction keeps") << "txtMeterSN" << 0 << 0 << 120 << all
                                                << "Form and voltage restrictions should both be specified";
        QTest::newRow("basis 3 refused") << "txtMeterSN" << 3 << 0 << 0 << all
                                         << "Meter search basis is not supported: 3";
    }

    void completersPerBasis()
    {
        QFETCH(QString, field);
        QFETCH(int, basis);
        QFETCH(int, form);
        QFETCH(int, voltage);
        QFETCH(QStringList, list);
        QFETCH(QString, logged);
        openPage(0, false);
        // The opening lists are read off the window's thread.
        QTRY_VERIFY(!completions("txtMeterSN").isEmpty());
        LogCapture log;
        page->updateSerialCompleter(line(qPrintable(field)), KelmPreferences_1_0_3::MeterSearchBasis(basis), form,
                                    voltage);
        QVERIFY(pageHasRead(page.get()));
        QCOMPARE(completions(qPrintable(field)), list);
        if (!logged.isEmpty())
            QVERIFY(log.contains(logged));

        // The meter-SN completer, restricted the same way.
        if (basis == 0 && logged.isEmpty()) {
            // These steps work on one completer, each starting from the list the step before left.
            // Form 9 with 208 V narrows it to MT-208.
            page->updateMeterSerialCompleter(9, 208);
            QVERIFY(pageHasRead(page.get()));
            QCOMPARE(completions("txtMeterSN"), QStringList{"MT-208"});
            // Half a restriction again, this time with form -1: the narrowed list stays and does
            // not fall back to the full one. The two zeros further down lift it.
            page->updateMeterSerialCompleter(-1, 208);
            QVERIFY(pageHasRead(page.get()));
            QCOMPARE(completions("txtMeterSN"), QStringList{"MT-208"});
            page->updateMeterSerialCompleter(0, 0);
            QVERIFY(pageHasRead(page.get()));
            QCOMPARE(completions("txtMeterSN"), (QStringList{"MT-100", "MT-208", "MT-OTHER", "MT-THIRD"}));
        }
    }

    void searchBasisField_data()
    {
        QTest::addColumn<int>("basis");
        QTest::addColumn<QString>("field");
        QTest::newRow("meter SN") << 0 << "txtCompMtrSN";
        QTest::newRow("utility") << 1 << "txtCompMtrUtilSN";
        QTest::newRow("comm") << 2 << "txtCompMtrCommSN";
        QTest::newRow("unsupported") << 7 << "";
    }

    void searchBasisField()
    {
        QFETCH(int, basis);
        QFETCH(QString, field);
        openPage(0, false, basis, 1);
        LogCapture log;
        // An unsupported basis yields a null pointer, which is turned into an empty name to match
        // the empty column.
        QLineEdit* found = page->getSerialSearchBasisField();
        QCOMPARE(found ? found->objectName() : QString(), field);
        // Checks both directions: the message must appear for basis 7 and must be absent for 0, 1
        // and 2.
        QCOMPARE(log.contains(QStringLiteral("Unsupported Meter Search basis")), field.isEmpty());
    }

private:
    // Answers the main window's popups.
    ScriptedPromptService prompts;
    ManualTestingSeed seed;
    const DeviceId boardId{OrvaneDevice::VOREL, QStringLiteral("Vorel 3"), QStringLiteral("VR-104"),
                           QStringLiteral("127.104.0.1")};
    // Members are destroyed in reverse order of declaration. The page, built on the window, has to
    // stay below it so that it goes first, and both go before the seed and the prompt service.
    std::unique_ptr<u_MainWindow> window;
    std::unique_ptr<u_ManualMeterTesting> page;
};

// The Q_OBJECT class is defined in this .cpp, so its moc file is included here, after the complete
// class.
KELM_TEST_MAIN_IMPL(QApplication, TestManualTestingMeter)
#include "tst_manualtestingmeter.moc"
