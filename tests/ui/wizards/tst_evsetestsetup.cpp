/*
 * Drives the real wizard dialog with synthetic key presses and mouse clicks and compares its
 * widgets and the set-up it hands back with fixed values. A slot builds a dialog from a given
 * set-up, a charger type and a read-only flag, wraps it in the widget finder, and walks from the
 * test list to the set-up page. The set-up read from the dialog stays the given one until DONE, so
 * several slots check it both before and after that click. The dialogs are local to their slots,
 * so no dialog state passes from one slot to the next.
 */
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "ui/wizards/EvseTestSetupRules.h"
#include "ui/wizards/u_EvseTestSetup.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QTranslator>

namespace {
// The editor's default for a new test: LL, 10 %, 0:15:00, 0.1 kWh.
TestSetup editorDefault()
{
    TestSetup s;
    s.testType = TestSetup::EvseSimulation;
    s.evseSimTestName = QStringLiteral("LL");
    // The sign carries the unit: a negative current is a percentage, a positive one is in amperes.
    // So -10.0 means 10 %, while 10.0 would mean 10 A.
    s.evseSimTargetCurrent = -10.0;
    s.evseSimTargetSeconds = 900.0;
    s.evseSimTargetEnergy = 100.0;
    return s;
}

// Makes a set-up whose keys, index, count, time and energy all differ from the editor's defaults,
// so a check can tell a value that was kept from one that was reset. The wizard shows 5400 s as
// 1:30:00 and 2500 Wh as 2.500 kWh.
TestSetup stored(TestSetup::TestType type, const QString& name, double current = 0.0)
{
    TestSetup s;
    s.testType = type;
    s.evseSimTestName = name;
    s.evseSimTargetCurrent = current;
    s.recordKey = 4711;
    s.sequenceKey = 815;
    s.testIndex = 5;
    s.testIterations = 3;
    s.evseSimTargetSeconds = 5400.0;
    s.evseSimTargetEnergy = 2500.0;
    return s;
}

// The wizard's widgets by object name.
struct Wizard {
    // Holds only a reference, so the dialog must outlive this object; the slots declare the dialog
    // first.
    explicit Wizard(u_EvseTestSetup& d)
        : dialog(d)
    {
    }
    // Searches the whole child tree for a widget with this type and object name. A miss ends the
    // test program through qFatal, so the accessors below never return null and their callers use
    // the pointer unchecked. Renaming a widget in the form therefore stops the run instead of
    // failing one slot.
    template<class T>
    T* get(const char* name) const
    {
        T* w = dialog.findChild<T*>(QLatin1String(name));
        if (!w)
            qFatal("missing widget %s", name);
        return w;
    }
    QComboBox* tests() const { return get<QComboBox>("cmbTestCategory"); }
    QPushButton* next() const { return get<QPushButton>("btnNext"); }
    QPushButton* back() const { return get<QPushButton>("btnBack"); }
    QStackedWidget* stack() const { return get<QStackedWidget>("stackedWidget"); }
    QSpinBox* iterations() const { return get<QSpinBox>("spbxIterations"); }
    QDoubleSpinBox* load() const { return get<QDoubleSpinBox>("dblSpbxLoad"); }
    QDoubleSpinBox* energy() const { return get<QDoubleSpinBox>("dblSpbxEnergy"); }
    QTimeEdit* time() const { return get<QTimeEdit>("timeEditTime"); }
    QLabel* unit() const { return get<QLabel>("loadUnit"); }
    QLabel* note() const { return get<QLabel>("lblTestCategNote"); }
    QRadioButton* absolute() const { return get<QRadioButton>("rdoAbsolute"); }
    QRadioButton* percent() const { return get<QRadioButton>("rdoPercent"); }
    QStringList items() const
    {
        QStringList list;
        for (int i = 0; i < tests()->count(); ++i)
            list << tests()->itemText(i);
        return list;
    }
    // Picks a test with the arrow keys, as a user would.
    bool choose(const QString& code) const
    {
        // findText gives -1 for a code that the current charger type does not offer; returning
        // false then makes the caller's QVERIFY fail.
        const int target = tests()->findText(code);
        if (target < 0)
            return false;
        tests()->setFocus();
        // Each key press moves one row, so the codes in between are selected too: LL to MITM is
        // five presses, by way of FL, ADV, GFCI and DIODE. The loops end only if the key really
        // moves the selection, so the combo box must be enabled and able to take the focus.
        while (tests()->currentIndex() < target)
            QTest::keyClick(tests(), Qt::Key_Down);
        while (tests()->currentIndex() > target)
            QTest::keyClick(tests(), Qt::Key_Up);
        return tests()->currentText() == code;
    }
    void clickNext() const { QTest::mouseClick(next(), Qt::LeftButton); }
    void type(QAbstractSpinBox* box, const QString& text) const
    {
        // Selecting everything first makes the typed text replace the old value. The Tab at the
        // end moves the focus away, which makes the spin box take over the text as its value.
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
    }
    // isHidden() reports a widget's own hidden flag, not whether it is on the screen. A row on a
    // stack page that is not current thus still counts as shown unless the dialog hid the row
    // itself. Both parts must be unhidden for a true result.
    bool loadRowShown() const { return !load()->isHidden() && !unit()->isHidden(); }
    bool unitChoiceShown() const { return !absolute()->isHidden() && !percent()->isHidden(); }

    u_EvseTestSetup& dialog;
};

bool showAndActivate(QWidget& w)
{
    // The focus checks need an active window, since QApplication::focusWidget() only reports a
    // widget inside one. The result is false when the window does not become active in time.
    w.show();
    QApplication::setActiveWindow(&w);
    return QTest::qWaitForWindowActive(&w);
}
} // namespace

// Qt Test calls a slot once for every row of the slot with the same name plus _data, and slots
// without such a partner once. QFETCH reads a column into a local variable, while QTEST compares a
// value directly with the column of that name.
class TestEvseTestSetup : public QObject
{
    Q_OBJECT

private slots:
    void opensOnTheTestPage()
    {
        u_EvseTestSetup dialog(editorDefault(), QStringLiteral("AC"), false, nullptr);
        Wizard w(dialog);
        QVERIFY(showAndActivate(dialog));
        QCOMPARE(dialog.size(), QSize(633, 273));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Select Test Type"));
        QCOMPARE(w.items(), (QStringList{"NL", "SL", "LL", "FL", "ADV", "GFCI", "DIODE", "MITM"}));
        QCOMPARE(w.tests()->currentText(), QStringLiteral("LL"));
        QCOMPARE(w.note()->text(), QStringLiteral("Light Load Test"));
        QCOMPARE(w.next()->text(), QStringLiteral("NEXT"));
        // On the first page BACK is disabled but stays in place; being hidden is a separate state
        // that MITM uses.
        QVERIFY(!w.back()->isEnabled());
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
        // With the focus already on the list, the arrow keys and Return work without a click
        // first.
        QCOMPARE(QApplication::focusWidget(), w.tests());
    }

    // Choosing a code from the editor's LL start: the buttons, the page and
    // the set-up DONE returns are that code's defaults.
    void perCodeDefaults_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("nextText");
        QTest::addColumn<bool>("loadRow");
        QTest::addColumn<bool>("unitChoice");
        QTest::addColumn<bool>("back");
        QTest::addColumn<double>("loadShown");
        QTest::addColumn<QString>("unit");
        // An empty time marks a code that has no set-up page. The test then skips every page
        // check, so the other page columns of such a row are mere fillers.
        QTest::addColumn<QString>("timeShown");
        QTest::addColumn<double>("kWh");
        // The numeric value of the test type: 17 is EvseSimulation and 18 is EvseManInTheMiddle.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("current");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<double>("wh");

        // NL has no load row, so its 0.0 and empty unit are not compared with the widgets; only
        // the stored current is.
        QTest::newRow("NL") << "NL" << "NEXT" << false << false << true << 0.0 << "" << "0:01:00" << 0.0 << 17
                            << "NL" << 0.0 << 60.0 << 0.0;
        QTest::newRow("SL") << "SL" << "NEXT" << true << false << true << 0.5 << "A" << "0:01:00" << 0.0 << 17
                            << "SL" << 0.5 << 60.0 << 0.0;
        // The page shows a positive number with its unit and the sign appears only in the result:
        // 100 with % is stored as -100, and 0.1 kWh as 100 Wh.
        QTest::newRow("FL") << "FL" << "NEXT" << true << false << true << 100.0 << "%" << "0:02:00" << 0.1 << 17
                            << "FL" << -100.0 << 120.0 << 100.0;
        QTest::newRow("ADV") << "ADV" << "NEXT" << true << true << true << 5.0 << "A" << "0:01:00" << 0.1 << 17
                             << "ADV" << 5.0 << 60.0 << 100.0;
        QTest::newRow("MITM") << "MITM" << "NEXT" << false << false << false << 0.0 << "" << "0:10:00" << 0.5
                              << 18 << "MITM" << 0.0 << 600.0 << 500.0;
        // GFCI finishes on the first page, yet its result still holds 600 s and 500 Wh, which no
        // page has shown. Its test name comes back empty.
        QTest::newRow("GFCI") << "GFCI" << "DONE" << true << false << true << 0.0 << "" << "" << 0.0 << 20 << ""
                              << 0.0 << 600.0 << 500.0;
        QTest::newRow("DIODE") << "DIODE" << "DONE" << true << false << true << 0.0 << "" << "" << 0.0 << 21 << ""
                               << 0.0 << 600.0 << 500.0;
    }

    void perCodeDefaults()
    {
        QFETCH(QString, code);
        QFETCH(QString, nextText);
        QFETCH(QString, timeShown);

        TestSetup start = editorDefault();
        // Neither 6 nor 99 is a default, so the checks at the end can tell a kept count from a
        // reset one and prove that the record key survives.
        start.testIterations = 6;
        start.recordKey = 99;
        u_EvseTestSetup dialog(start, QStringLiteral("AC"), false, nullptr);
        Wizard w(dialog);
        QVERIFY(showAndActivate(dialog));
        QVERIFY(w.choose(code));
        QCOMPARE(w.note()->text(), longName(code));
        QCOMPARE(w.next()->text(), nextText);

        if (!timeShown.isEmpty()) {
            w.clickNext();
            QCOMPARE(w.stack()->currentWidget()->objectName(), QStringLiteral("loadTestPage"));
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Setup ") + longName(code));
            QCOMPARE(w.next()->text(), QStringLiteral("DONE"));
            QCOMPARE(QApplication::focusWidget(), w.iterations());
            // The count is selected on arrival, so typing replaces it at once; returnPressesNext
            // relies on that.
            QCOMPARE(w.iterations()->findChild<QLineEdit*>()->selectedText(), QStringLiteral("1"));
            QTEST(w.loadRowShown(), "loadRow");
            QTEST(w.unitChoiceShown(), "unitChoice");
            QTEST(!w.back()->isHidden(), "back");
            // BACK is enabled on this page for every code, even for MITM, where it is hidden.
            QCOMPARE(w.back()->isEnabled(), true);
            if (w.loadRowShown()) {
                QTEST(w.load()->value(), "loadShown");
                QTEST(w.unit()->text(), "unit");
            }
            QCOMPARE(w.time()->text(), timeShown);
            QTEST(w.energy()->value(), "kWh");
        }
        // Choosing a code and turning the page have not touched the set-up yet. The next click is
        // DONE for every row: on the set-up page, or still on the test list for GFCI and DIODE.
        QVERIFY(dialog.testSetup() == start);
        w.clickNext();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const TestSetup& s = dialog.testSetup();
        QTEST(int(s.testType), "type");
        QTEST(s.evseSimTestName, "name");
        QTEST(s.evseSimTargetCurrent, "current");
        QTEST(s.evseSimTargetSeconds, "seconds");
        QTEST(s.evseSimTargetEnergy, "wh");
        // GFCI and DIODE keep the held count; the others take the page's.
        QCOMPARE(s.testIterations, timeShown.isEmpty() ? 6 : 1);
        QCOMPARE(s.recordKey, qint64(99));
        QCOMPARE(s.validate(false).errorCode, 0);
    }

    // Under "DC" a stored NL, SL or DIODE opens on the LL defaults, and DONE
    // gives an LL test with the held keys.
    void dcReplacesForbiddenTests_data()
    {
        QTest::addColumn<TestSetup>("given");
        // All three rows carry 3 iterations, 5400 s and 2500 Wh, none of which may show up on the
        // page or in the result.
        QTest::newRow("NL") << stored(TestSetup::EvseSimulation, "NL");
        QTest::newRow("SL") << stored(TestSetup::EvseSimulation, "SL", 1.5);
        QTest::newRow("DIODE") << stored(TestSetup::EvseDiode, "");
    }

    void dcReplacesForbiddenTests()
    {
        QFETCH(TestSetup, given);
        u_EvseTestSetup dialog(given, QStringLiteral("DC"), false, nullptr);
        Wizard w(dialog);
        QVERIFY(showAndActivate(dialog));
        QCOMPARE(w.items(), (QStringList{"LL", "FL", "ADV", "GFCI", "MITM"}));
        QCOMPARE(w.tests()->currentText(), QStringLiteral("LL"));
        QCOMPARE(w.note()->text(), QStringLiteral("Light Load Test"));
        // The page already stands on LL while the dialog still returns the forbidden test; only
        // DONE replaces it.
        QVERIFY(dialog.testSetup() == given);

        w.clickNext();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Setup Light Load Test"));
        // The page holds LL's own defaults instead of the stored values: 1 iteration instead of 3,
        // 0:15:00 instead of 1:30:00, 0.100 kWh instead of 2.500.
        QCOMPARE(w.iterations()->value(), 1);
        QCOMPARE(w.load()->value(), 10.0);
        QCOMPARE(w.unit()->text(), QStringLiteral("%"));
        QCOMPARE(w.time()->text(), QStringLiteral("0:15:00"));
        QCOMPARE(w.energy()->text(), QStringLiteral("0.100"));
        w.clickNext();

        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const TestSetup& s = dialog.testSetup();
        QCOMPARE(int(s.testType), int(TestSetup::EvseSimulation));
        QCOMPARE(s.evseSimTestName, QStringLiteral("LL"));
        QCOMPARE(s.evseSimTargetCurrent, -10.0);
        QCOMPARE(s.evseSimTargetSeconds, 900.0);
        QCOMPARE(s.evseSimTargetEnergy, 100.0);
        QCOMPARE(s.testIterations, 1);
        // The keys and the index still identify the given entry, although the test in it has been
        // replaced.
        QCOMPARE(s.recordKey, given.recordKey);
        QCOMPARE(s.sequenceKey, given.sequenceKey);
        QCOMPARE(s.testIndex, given.testIndex);
        QCOMPARE(s.validateForService(QStringLiteral("DC")).errorCode, 0);
    }

    // A stored ADV opens in its own unit; the other radio button flips only
    // the unit label and the sign of the result.
    void advUnits_data()
    {
        QTest::addColumn<double>("storedCurrent");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("percent");
        QTest::addColumn<double>("flipped");

        // A negative current opens in percent with a range of 0 to 100 and no decimals, a positive
        // one in amperes up to 1000 with one decimal. Clicking the other unit leaves the number
        // alone, so -40 becomes 40 A and 12.5 becomes -12.5, that is 12.5 %.
        QTest::newRow("-40 is 40 %") << -40.0 << 0.0 << 100.0 << 0 << "40" << true << 40.0;
        QTest::newRow("12.5 is 12.5 A") << 12.5 << 0.0 << 1000.0 << 1 << "12.5" << false << -12.5;
    }

    void advUnits()
    {
        QFETCH(double, storedCurrent);
        QFETCH(bool, percent);
        QFETCH(double, flipped);
        u_EvseTestSetup dialog(stored(TestSetup::EvseSimulation, "ADV", storedCurrent), QStringLiteral("AC"), false,
                               nullptr);
        Wizard w(dialog);
        QVERIFY(showAndActivate(dialog));
        QCOMPARE(w.tests()->currentText(), QStringLiteral("ADV"));
        w.clickNext();
        QVERIFY(w.loadRowShown());
        QVERIFY(w.unitChoiceShown());
        QTEST(w.load()->minimum(), "minimum");
        QTEST(w.load()->maximum(), "maximum");
        QTEST(w.load()->decimals(), "decimals");
        QTEST(w.load()->text(), "shown");
        QCOMPARE(w.unit()->text(), percent ? QStringLiteral("%") : QStringLiteral("A"));
        QCOMPARE(w.percent()->isChecked(), percent);
        QCOMPARE(w.absolute()->isChecked(), !percent);

        // Clicks whichever unit is not checked yet; clicking the checked one would change nothing.
        QTest::mouseClick(percent ? static_cast<QWidget*>(w.absolute()) : w.percent(), Qt::LeftButton);
        QCOMPARE(w.unit()->text(), percent ? QStringLiteral("A") : QStringLiteral("%"));
        QTEST(w.load()->maximum(), "maximum"); // the range stays as loaded
        w.clickNext();
        QCOMPARE(dialog.testSetup().evseSimTargetCurrent, flipped);
    }

    // Typed values are stored: kWh as watt-hours, the time in seconds.
    void typedValuesStored()
    {
        u_EvseTestSetup dialog(stored(TestSetup::EvseManInTheMiddle, "MITM"), QStringLiteral("AC"), false,
                               nullptr);
        Wizard w(dialog);
        QVERIFY(showAndActivate(dialog));
        QCOMPARE(w.tests()->currentText(), QStringLiteral("MITM"));
        w.clickNext();
        QVERIFY(w.back()->isHidden());
        QVERIFY(!w.loadRowShown());
        QCOMPARE(w.iterations()->value(), 3);
        QCOMPARE(w.time()->text(), QStringLiteral("1:30:00"));
        QCOMPARE(w.energy()->text(), QStringLiteral("2.500"));

        w.type(w.iterations(), QStringLiteral("12"));
        w.type(w.energy(), QStringLiteral("1.007"));
        // The Up key steps only the current section, so the hour must be selected first. 1:30:00
        // becomes 2:30:00, which is 2 * 3600 + 30 * 60 = 9000 s.
        w.time()->setFocus();
        w.time()->setCurrentSection(QDateTimeEdit::HourSection);
        QTest::keyClick(w.time(), Qt::Key_Up);
        QCOMPARE(w.time()->text(), QStringLiteral("2:30:00"));
        w.clickNext();

        const TestSetup& s = dialog.testSetup();
        QCOMPARE(int(s.testType), int(TestSetup::EvseManInTheMiddle));
        QCOMPARE(s.testIterations, 12);
        // Compared with == because QCOMPARE is fuzzy for doubles and would accept a result a
        // rounding error away from 1007.
        QVERIFY(s.evseSimTargetEnergy == 1007.0);
        // A MITM test keeps its energy and time twice, in the evseSim and in the mt fields, and
        // DONE must fill both with the same values.
        QVERIFY(s.mtTargetEnergyDeliver == 1007.0);
        QCOMPARE(s.evseSimTargetSeconds, 9000.0);
        QCOMPARE(s.mtTargetSeconds, 9000.0);
        QCOMPARE(s.recordKey, qint64(4711));
    }

    // MITM hides the load row and BACK; a later code brings them back.
    void mitmThenSlShowsLoadAndBack()
    {
        u_EvseTestSetup dialog(editorDefault(), QStringLiteral("AC"), false, nullptr);
        Wizard w(dialog);
        QVERIFY(showAndActivate(dialog));
        QVERIFY(w.choose(QStringLiteral("MITM")));
        // BACK is hidden as soon as MITM is chosen, while the list is still the current page.
        QVERIFY(w.back()->isHidden());
        // The way up from MITM passes ADV, which shows the unit choice. SL must hide it again, as
        // the last check of this slot confirms.
        QVERIFY(w.choose(QStringLiteral("SL")));
        QVERIFY(!w.back()->isHidden());
        w.clickNext();
        // isVisible() is stricter than isHidden(): the widget, its page and the window must all be
        // showing, so this is checked only after the set-up page is current.
        QVERIFY(w.back()->isVisible());
        QVERIFY(w.load()->isVisible());
        QCOMPARE(w.unit()->text(), QStringLiteral("A"));
        QVERIFY(!w.absolute()->isVisible());
    }

    // BACK keeps what was typed; choosing a code again resets the page.
    void backKeepsValuesChoosingResets()
    {
        u_EvseTestSetup dialog(editorDefault(), QStringLiteral("AC"), false, nullptr);
        Wizard w(dialog);
        QVERIFY(showAndActivate(dialog));
        w.clickNext();
        // 45 lies within LL's range of 5 to 60 and differs from the default 10, so the box accepts
        // it and a reset would be noticed.
        w.type(w.load(), QStringLiteral("45"));
        QTest::mouseClick(w.back(), Qt::LeftButton);
        QCOMPARE(w.stack()->currentWidget()->objectName(), QStringLiteral("testListPage"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Select Test Type"));
        QCOMPARE(w.next()->text(), QStringLiteral("NEXT"));
        QVERIFY(!w.back()->isEnabled());
        QCOMPARE(QApplication::focusWidget(), w.tests());
        w.clickNext();
        QCOMPARE(w.load()->value(), 45.0);

        QTest::mouseClick(w.back(), Qt::LeftButton);
        // LL is already selected, so another code must be chosen in between; without a change of
        // row the page would not be reset.
        QVERIFY(w.choose(QStringLiteral("FL")));
        QVERIFY(w.choose(QStringLiteral("LL")));
        w.clickNext();
        QCOMPARE(w.load()->value(), 10.0);
    }

    // NEXT is the only default button: Return moves on from the combo box
    // and finishes from a spin box, never steps back.
    void returnPressesNext()
    {
        u_EvseTestSetup dialog(editorDefault(), QStringLiteral("AC"), false, nullptr);
        Wizard w(dialog);
        QVERIFY(showAndActivate(dialog));
        QTest::keyClick(w.tests(), Qt::Key_Return);
        QCOMPARE(w.stack()->currentWidget()->objectName(), QStringLiteral("loadTestPage"));
        QCOMPARE(QApplication::focusWidget(), w.iterations());
        // Typed without selecting first: the count is already selected on arrival, so the 2
        // replaces the 1 instead of making 12 or 21.
        QTest::keyClicks(w.iterations(), QStringLiteral("2"));
        QTest::keyClick(w.iterations(), Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.testSetup().testIterations, 2);
    }

    void escapeRejectsAndKeepsTheGivenSetup()
    {
        const TestSetup given = stored(TestSetup::EvseSimulation, "FL", -80.0);
        u_EvseTestSetup dialog(given, QStringLiteral("AC"), false, nullptr);
        Wizard w(dialog);
        QVERIFY(showAndActivate(dialog));
        // Leaves a pending choice behind, so the check after Escape shows that it was thrown away.
        QVERIFY(w.choose(QStringLiteral("GFCI")));
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(dialog.testSetup() == given);
    }

    // Read-only: nothing can be chosen, NEXT and DONE still work and return
    // the set-up as shown.
    void readOnlyWalk()
    {
        const TestSetup given = stored(TestSetup::EvseSimulation, "FL", -80.0);
        u_EvseTestSetup dialog(given, QStringLiteral("AC"), true, nullptr);
        Wizard w(dialog);
        QVERIFY(showAndActivate(dialog));
        // Disabling the stack disables everything on both pages. The focus therefore has to rest
        // on NEXT, which still takes clicks, and stays there after the page turns.
        QVERIFY(!w.stack()->isEnabled());
        QCOMPARE(QApplication::focusWidget(), w.next());
        w.clickNext();
        QCOMPARE(QApplication::focusWidget(), w.next());
        QCOMPARE(w.load()->value(), 80.0);
        w.clickNext();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const TestSetup& s = dialog.testSetup();
        // DONE rebuilds the set-up from the disabled page, and it must match what was stored: 80
        // with % goes back to -80, and the count stays 3 instead of falling to the default 1.
        QCOMPARE(s.evseSimTestName, QStringLiteral("FL"));
        QCOMPARE(s.evseSimTargetCurrent, -80.0);
        QCOMPARE(s.testIterations, 3);
        QCOMPARE(s.evseSimTargetSeconds, 5400.0);
        QCOMPARE(s.evseSimTargetEnergy, 2500.0);
    }

    // The form's texts and the run-time ones come from the application's
    // translation; the codes and long names stay as they are.
    void frenchTexts()
    {
        QTranslator french;
        QVERIFY(french.load(QStringLiteral(":/resources/translation/Translation_fr.qm")));
        QCoreApplication::installTranslator(&french);
        u_EvseTestSetup dialog(editorDefault(), QStringLiteral("AC"), false, nullptr);
        // The form's texts are set during construction and stay French after the translator is
        // gone. Texts set later, such as the button's after a choice, are looked up at that
        // moment, so the translator is installed again below.
        QCoreApplication::removeTranslator(&french);
        Wizard w(dialog);
        QVERIFY(showAndActivate(dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Choisir le type de test"));
        QCOMPARE(w.next()->text(), QStringLiteral("SUIVANT"));
        QCOMPARE(w.back()->text(), QStringLiteral("RETOUR"));
        QCOMPARE(w.tests()->currentText(), QStringLiteral("LL"));
        QCOMPARE(w.get<QLabel>("lblTime")->text(), QStringLiteral("Durée :"));
        QCoreApplication::installTranslator(&french);
        QVERIFY(w.choose(QStringLiteral("GFCI")));
        QCOMPARE(w.next()->text(), QStringLiteral("TERMINÉ"));
        QVERIFY(w.choose(QStringLiteral("LL")));
        w.clickNext();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Setup Light Load Test"));
        QCOMPARE(w.next()->text(), QStringLiteral("TERMINÉ"));
        // Keeps the slots that follow in English. If a check fails and returns earlier, the
        // destructor of QTranslator removes it as well.
        QCoreApplication::removeTranslator(&french);
    }

    void foreignTestTypeIsLogged()
    {
        // Must exist before the dialog, because the message is logged while the constructor takes
        // over the set-up. The expected text includes the function's signature, so changing that
        // signature changes the message too.
        LogCapture log;
        TestSetup meter;
        meter.testType = TestSetup::MeterAccuracy;
        u_EvseTestSetup dialog(meter, QStringLiteral("AC"), false, nullptr);
        QCOMPARE(log.count(QStringLiteral("void u_EvseTestSetup::setTestSetup(const TestSetup&) Should not go here!")),
                 1);
        // The foreign set-up is still returned unchanged.
        QVERIFY(dialog.testSetup() == meter);
    }

private:
    // The expected long names come from the same rules the dialog is built on. The LL text is also
    // spelled out in full in several slots.
    static QString longName(const QString& code) { return EvseTestSetupRules::longName(code); }
};

// The dialogs are widgets, so the program needs a full QApplication. The moc file has to be
// included because the Q_OBJECT class is declared in this source file.
KELM_TEST_MAIN_IMPL(QApplication, TestEvseTestSetup)
#include "tst_evsetestsetup.moc"
