/*
 * Runs the u_Ombrel3TestSetup dialog as a user would, with mouse clicks and key presses on widgets
 * looked up by object name, and checks what it shows and what it returns. Wizard owns one shown
 * dialog and offers the input helpers; storedTest supplies the TestSetup it opens with. The
 * table-driven slots cover both directions, from pages to stored fields and from stored fields to
 * pages, while the others walk the pages for navigation, the default button and value resets. Each
 * test builds its own Wizard, so the default locale set in initTestCase is the only state they
 * share.
 */
#include "records/TestSetup.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "ui/sequences/u_Ombrel3TestSetup.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>

namespace {

// Finds the wizard's widgets by their form names.
struct Wizard
{
    // The dialog works on the TestSetup given here, and the result is read back later from its
    // testSetup member.
    explicit Wizard(const TestSetup& start)
        : w(start, false, KelmPreferences(), nullptr)
    {
        w.show();
        // setFocus in choose and type only takes effect in an active window, so the dialog is
        // activated before a test touches it.
        QApplication::setActiveWindow(&w);
    }
    template <class T>
    T* get(const char* name)
    {
        T* child = w.findChild<T*>(QLatin1String(name));
        // qFatal ends the whole run, so callers can use the returned pointer without a null check.
        // A widget that exists under the name but has another type ends here too.
        if (!child)
            qFatal("no widget %s", name);
        return child;
    }
    QPushButton* next() { return get<QPushButton>("btnNext"); }
    QPushButton* back() { return get<QPushButton>("btnBack"); }
    QComboBox* ctType() { return get<QComboBox>("cmbCtTestType"); }
    QComboBox* loadType() { return get<QComboBox>("cmbLoadType"); }
    // The box is a QComboBox despite its spn prefix; asking for a spin box under this name would
    // end in qFatal.
    QComboBox* unit() { return get<QComboBox>("spnUnitAcc"); }
    QComboBox* burden() { return get<QComboBox>("cmbBurdenTypeAcc"); }
    QDoubleSpinBox* actual() { return get<QDoubleSpinBox>("spnActualAcc"); }
    QSpinBox* iterations() { return get<QSpinBox>("spnTestItAcc"); }
    // Identifies the page by the object name of the stack's current widget, so tests don't depend
    // on page indices.
    QString page() { return get<QStackedWidget>("stackedWidget")->currentWidget()->objectName(); }
    void clickNext() { QTest::mouseClick(next(), Qt::LeftButton); }
    void clickBack() { QTest::mouseClick(back(), Qt::LeftButton); }
    // Chooses an entry the way a user does: keyboard on the focused box.
    static void choose(QComboBox* box, const QString& text)
    {
        // findText gives -1 for a missing entry. QVERIFY2 then records the failure and returns
        // from this helper only; the calling test runs on to its next check.
        const int at = box->findText(text);
        QVERIFY2(at >= 0, qPrintable(text));
        box->setFocus();
        // At most one of the two loops runs. The box passes through every entry between the old
        // and the new one, so its change handlers see those too, and the loops end only when the
        // keys have really moved the index to the target. If the entry is already current, no key
        // is sent and nothing changes.
        while (box->currentIndex() < at)
            QTest::keyClick(box, Qt::Key_Down);
        while (box->currentIndex() > at)
            QTest::keyClick(box, Qt::Key_Up);
    }
    // Replaces the text of a spin box by keys, in the box's own locale.
    static void type(QAbstractSpinBox* box, const QString& text)
    {
        box->setFocus();
        // A spin box selects its number without prefix or suffix, so Delete clears the digits and
        // leaves a "%" suffix in place.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }

    // Held by value, so the dialog and the testSetup read from it last exactly as long as the
    // Wizard. Tests also pass its address to isVisibleTo.
    u_Ombrel3TestSetup w;
};

// Fills every field the tests follow. The keys, index, weight and inserter are distinctive values
// that must come through the dialog unchanged, while "old tag" and "ADV" must not survive a
// finished run.
TestSetup storedTest(int type, double target, const QString& burden, int iterations)
{
    TestSetup t;
    // The tables hold the type as a plain number: 22 goes with the "Ratio w/ Burden" entry and 23
    // with "Demagnetization".
    t.testType = static_cast<TestSetup::TestType>(type);
    t.xfrmTargetSec = target;
    t.xfrmTargetBurden = burden;
    t.testIterations = iterations;
    t.recordKey = 4711;
    t.sequenceKey = 815;
    t.testIndex = 3;
    t.mtTag = QStringLiteral("old tag");
    t.wfgSetupName = QStringLiteral("ADV");
    t.mtWeight = 2.5;
    t.insertedBy = QStringLiteral("ann");
    return t;
}

} // namespace

class TestOmbrel3TestSetup : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the other slots, so every dialog here is built under the
    // German locale and expects 2.5 to be typed as "2,5".
    void initTestCase()
    {
        // Decimal comma in the boxes; the tags keep a point.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    // The whole run through the real pages: the result's encoding and tag.
    void builtTest_data()
    {
        // The columns up to iterations are the input, the rest is the expected result. An empty
        // unit or burden means that box is left alone, and type also tells whether the load page
        // is expected on the way.
        QTest::addColumn<QString>("ctType");
        QTest::addColumn<QString>("load");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("burden");
        QTest::addColumn<int>("iterations");
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("target");
        QTest::addColumn<QString>("storedBurden");
        QTest::addColumn<QString>("tag");
        const QString ratio = QStringLiteral("Ratio w/ Burden");
        QTest::newRow("FL") << ratio << "FL" << "" << 0.0 << "B-0.5" << 2 << 22 << -1.0 << "B-0.5" << "FL @B-0.5 x2";
        QTest::newRow("LL") << ratio << "LL" << "" << 0.0 << "B-0.5" << 2 << 22 << -0.1 << "B-0.5" << "LL @B-0.5 x2";
        QTest::newRow("RF") << ratio << "RF" << "" << 0.0 << "B-1" << 1 << 22 << -99.0 << "B-1" << "RF @B-1 x1";
        QTest::newRow("2.5A") << ratio << "Custom" << "Amps" << 2.5 << "E-0.2" << 1 << 22 << 2.5 << "E-0.2"
                              << "2.5A @E-0.2 x1";
        // Percent is stored negative and divided by 100, so 37.5 becomes -0.375, and the tag turns
        // it back into "37.5%FS".
        QTest::newRow("37.5%FS") << ratio << "Custom" << "% Full Scale" << 37.5 << "SPECMIN" << 3 << 22 << -0.375
                                 << "SPECMIN" << "37.5%FS @SPECMIN x3";
        // 100 % gives -100 / 100 = -1.0, the same code the FL row stores, so the tag reads "FL"
        // and the choice of Custom is not kept.
        QTest::newRow("100% is FL") << ratio << "Custom" << "% Full Scale" << 100.0 << "E-0.04" << 1 << 22 << -1.0
                                    << "E-0.04" << "FL @E-0.04 x1";
        QTest::newRow("10% is LL") << ratio << "Custom" << "% Full Scale" << 10.0 << "E-0.04" << 1 << 22 << -0.1
                                   << "E-0.04" << "LL @E-0.04 x1";
        // BYP is stored as the burden but leaves its place in the tag empty, hence "@" followed
        // directly by a space.
        QTest::newRow("BYP") << ratio << "FL" << "" << 0.0 << "BYP" << 1 << 22 << -1.0 << "BYP" << "FL @ x1";
        // The starting test has burden E-0.04, so the empty burden expected here shows that a
        // demagnetization clears it.
        QTest::newRow("demag") << "Demagnetization" << "" << "" << 0.0 << "" << 3 << 23 << -1.0 << ""
                               << "DEMAG x3";
    }

    void builtTest()
    {
        QFETCH(QString, ctType);
        QFETCH(QString, load);
        QFETCH(QString, unit);
        QFETCH(double, value);
        QFETCH(QString, burden);
        QFETCH(int, iterations);
        QFETCH(int, type);
        QFETCH(double, target);
        QFETCH(QString, storedBurden);
        QFETCH(QString, tag);

        // All rows start from the same FL test with burden E-0.04 and one iteration, so any other
        // value in the result comes from the pages.
        const TestSetup start = storedTest(22, -1.0, QStringLiteral("E-0.04"), 1);
        Wizard wz(start);
        wz.clickNext();
        Wizard::choose(wz.ctType(), ctType);
        wz.clickNext();
        // Only a ratio test passes the load page; a demagnetization goes from the type page
        // straight to the last one.
        if (type == 22) {
            QCOMPARE(wz.page(), QStringLiteral("wdLoadType"));
            Wizard::choose(wz.loadType(), load);
            wz.clickNext();
        }
        QCOMPARE(wz.page(), QStringLiteral("wdBurdenTest"));
        QCOMPARE(wz.next()->text(), QStringLiteral("DONE"));
        // isVisibleTo asks whether the widget would show when the dialog does, so the answer comes
        // from the dialog's own hiding and not from the screen. For a demagnetization load is
        // empty and the value box must be hidden.
        QCOMPARE(wz.actual()->isVisibleTo(&wz.w), load == QLatin1String("Custom"));
        QCOMPARE(wz.burden()->isVisibleTo(&wz.w), type == 22);
        // The unit has to be chosen before the value is typed, because changing the unit resets
        // the value. Typing 37.5 first and then choosing "% Full Scale" would leave 50.
        if (!unit.isEmpty()) {
            Wizard::choose(wz.unit(), unit);
            // Formats with the same default locale the box reads with, so 37.5 is typed as "37,5".
            Wizard::type(wz.actual(), QLocale().toString(value));
        }
        if (!burden.isEmpty())
            Wizard::choose(wz.burden(), burden);
        Wizard::type(wz.iterations(), QString::number(iterations));
        // Return commits the typed value and presses the default button.
        QTest::keyClick(wz.iterations(), Qt::Key_Return);

        QCOMPARE(wz.w.result(), int(QDialog::Accepted));
        const TestSetup& r = wz.w.testSetup;
        QCOMPARE(int(r.testType), type);
        // QCOMPARE compares doubles with a small relative tolerance, so a computed -0.1 need not
        // match the literal bit for bit.
        QCOMPARE(r.xfrmTargetSec, target);
        QCOMPARE(r.xfrmTargetBurden, storedBurden);
        QCOMPARE(r.testIterations, iterations);
        QCOMPARE(r.mtTag, tag);
        // The starting test carries "ADV" here, so an empty name shows that the dialog clears it.
        QVERIFY(r.wfgSetupName.isEmpty());
        // Everything else passes through.
        QCOMPARE(r.recordKey, start.recordKey);
        QCOMPARE(r.sequenceKey, start.sequenceKey);
        QCOMPARE(r.testIndex, start.testIndex);
        QCOMPARE(r.mtWeight, start.mtWeight);
        QCOMPARE(r.insertedBy, start.insertedBy);
    }

    // A stored test reopened: what the pages show.
    void reopened_data()
    {
        // The first four columns are the stored test, the others what the boxes must show for it.
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("target");
        QTest::addColumn<QString>("burden");
        QTest::addColumn<int>("iterations");
        QTest::addColumn<QString>("ctType");
        QTest::addColumn<QString>("load");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shownBurden");
        QTest::addColumn<int>("shownIterations");
        QTest::newRow("amps") << 22 << 2.5 << "E-0.04" << 1 << "Ratio w/ Burden" << "Custom" << "Amps" << 2.5
                              << "E-0.04" << 1;
        QTest::newRow("percent") << 22 << -0.375 << "B-2" << 5 << "Ratio w/ Burden" << "Custom" << "% Full Scale"
                                 << 37.5 << "B-2" << 5;
        // A named load leaves the hidden unit and value at their starting state, Amps and 2.5.
        QTest::newRow("-1 shows FL") << 22 << -1.0 << "B-8" << 1 << "Ratio w/ Burden" << "FL" << "Amps" << 2.5
                                     << "B-8" << 1;
        // The burden is matched by case: "b-8" is not the listed "B-8", so the box falls back to
        // E-0.04. Zero iterations are raised to 1.
        QTest::newRow("unknown burden") << 22 << -0.1 << "b-8" << 0 << "Ratio w/ Burden" << "LL" << "Amps" << 2.5
                                        << "E-0.04" << 1;
        // 20000 iterations are cut to 9999, and the empty burden shows as E-0.04.
        QTest::newRow("demag, too many") << 23 << -1.0 << "" << 20000 << "Demagnetization" << "FL" << "Amps"
                                         << 2.5 << "E-0.04" << 9999;
    }

    void reopened()
    {
        QFETCH(int, type);
        QFETCH(double, target);
        QFETCH(QString, burden);
        QFETCH(int, iterations);
        QFETCH(QString, ctType);
        QFETCH(QString, load);
        QFETCH(QString, unit);
        QFETCH(double, value);
        QFETCH(QString, shownBurden);
        QFETCH(int, shownIterations);
        // No page is turned before the checks, so the boxes of the later pages must already be
        // filled when the dialog opens. The lookup finds them on hidden pages as well.
        Wizard wz(storedTest(type, target, burden, iterations));
        QCOMPARE(wz.page(), QStringLiteral("wdTestCategory"));
        QVERIFY(!wz.back()->isEnabled());
        QCOMPARE(wz.ctType()->currentText(), ctType);
        QCOMPARE(wz.loadType()->currentText(), load);
        QCOMPARE(wz.unit()->currentText(), unit);
        QCOMPARE(wz.actual()->value(), value);
        QCOMPARE(wz.burden()->currentText(), shownBurden);
        QCOMPARE(wz.iterations()->value(), shownIterations);
    }

    void backRetracesVisitedPages()
    {
        Wizard wz(storedTest(22, -1.0, QStringLiteral("B-1"), 1));
        wz.clickNext();
        wz.clickNext();
        QCOMPARE(wz.page(), QStringLiteral("wdLoadType"));
        wz.clickNext();
        QCOMPARE(wz.page(), QStringLiteral("wdBurdenTest"));
        wz.clickBack();
        QCOMPARE(wz.page(), QStringLiteral("wdLoadType"));
        // The button read DONE on the last page and has to change back when that page is left.
        QCOMPARE(wz.next()->text(), QStringLiteral("NEXT"));
        wz.clickBack();
        QCOMPARE(wz.page(), QStringLiteral("wdCTTestType"));
        // A demagnetization skips the load page both ways.
        Wizard::choose(wz.ctType(), QStringLiteral("Demagnetization"));
        wz.clickNext();
        QCOMPARE(wz.page(), QStringLiteral("wdBurdenTest"));
        QVERIFY(!wz.burden()->isVisibleTo(&wz.w));
        QVERIFY(!wz.actual()->isVisibleTo(&wz.w));
        wz.clickBack();
        QCOMPARE(wz.page(), QStringLiteral("wdCTTestType"));
        wz.clickBack();
        QCOMPARE(wz.page(), QStringLiteral("wdTestCategory"));
        QVERIFY(!wz.back()->isEnabled());
        // A QDialog's result is Rejected until something accepts it, so this shows that no click
        // on the way finished the dialog.
        QCOMPARE(wz.w.result(), int(QDialog::Rejected));
    }

    // Return on a page goes on: NEXT is the default button, not BACK.
    void returnGoesNext()
    {
        Wizard wz(storedTest(22, -1.0, QStringLiteral("B-1"), 1));
        QVERIFY(wz.next()->isDefault());
        QVERIFY(!wz.back()->isDefault());
        wz.clickNext();
        // The key goes to the combo box, not to a button, so the page can only change if the
        // dialog hands Return to its default button.
        QTest::keyClick(wz.ctType(), Qt::Key_Return);
        QCOMPARE(wz.page(), QStringLiteral("wdLoadType"));
    }

    void loadAndUnitChangesResetTheActualValue()
    {
        // -0.375 opens as Custom with 37.5 %, a value that differs from both reset values, 2.5 A
        // and 50 %, so each reset can be seen.
        Wizard wz(storedTest(22, -0.375, QStringLiteral("B-1"), 1));
        QCOMPARE(wz.actual()->value(), 37.5);
        wz.clickNext();
        wz.clickNext();
        // Leaving Custom keeps the hidden value; choosing it again starts at 2.5 A.
        Wizard::choose(wz.loadType(), QStringLiteral("LL"));
        QCOMPARE(wz.actual()->value(), 37.5);
        Wizard::choose(wz.loadType(), QStringLiteral("Custom"));
        QCOMPARE(wz.unit()->currentText(), QStringLiteral("Amps"));
        QCOMPARE(wz.actual()->value(), 2.5);
        Wizard::choose(wz.unit(), QStringLiteral("% Full Scale"));
        QCOMPARE(wz.actual()->value(), 50.0);
        QCOMPARE(wz.actual()->suffix(), QStringLiteral("%"));
        Wizard::choose(wz.unit(), QStringLiteral("Amps"));
        QCOMPARE(wz.actual()->value(), 2.5);
        // The limit belongs to the unit: after the switch back from percent, the box must stop at
        // 20 A again.
        QCOMPARE(wz.actual()->maximum(), 20.0);
    }
};

// The dialog needs a QApplication. The moc file is included below because the Q_OBJECT class is
// declared in a .cpp file.
KELM_TEST_MAIN_IMPL(QApplication, TestOmbrel3TestSetup)
#include "tst_ombrel3testsetup.moc"
