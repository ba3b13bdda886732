/*
 * Checks that the ratio dialog gives back what it was given, except where the user changed a
 * field. Each case builds a CT or VT ratio, opens a dialog of its own on it, works the widgets by
 * object name, presses Done and compares the returned ratio. The cases lean on values the widgets
 * cannot show exactly, since those are lost if the dialog simply reads its fields back. Refused
 * input is seen through the recorded prompts and through the dialog staying open.
 */
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"
#include "ui/database/u_EditRatio.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSpinBox>

namespace {
// Yields null when no child has both this name and this type, so a renamed widget or a changed
// widget class shows up here.
template <typename T>
T* child(QWidget& w, const char* name)
{
    return w.findChild<T*>(QLatin1String(name));
}

// A CT tap with the fixture's burden range B-0.5 to B-2.
CtRatio storedCtRatio()
{
    // The values are picked to be told apart: burdenClass differs from maxBurdenClass, and key and
    // index are not zero, so a field that is dropped or mixed up on the way through the dialog
    // breaks the comparison.
    CtRatio r;
    r.ctKey = 4711;
    r.ctRatioIndex = 2;
    r.priNoml = 600.0;
    r.secNoml = 5.0;
    r.accClass = "0.3";
    r.burdenClass = "0.2";
    r.minBurdenClass = "B-0.5";
    r.maxBurdenClass = "B-2";
    r.ratingFactor = 2.0;
    r.maxTestBurden = 1.0;
    return r;
}

// Selects by text as a user would, which also sends the combo's change signal if the entry was not
// already current. A failed check leaves only this helper: the failure is recorded, but the
// calling test goes on.
void choose(QWidget& dialog, const char* combo, const QString& text)
{
    auto* box = child<QComboBox>(dialog, combo);
    QVERIFY(box);
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
}

// The click is handled before this returns, so result() and the returned ratio can be read
// straight after.
void pressDone(QDialog& dialog)
{
    QTest::mouseClick(child<QPushButton>(dialog, "btnSave"), Qt::LeftButton);
}
} // namespace

class TestEditRatio : public QObject
{
    Q_OBJECT

private slots:
    void ctListsAndShownValues()
    {
        u_EditRatio dialog(storedCtRatio(), false, nullptr);
        QStringList acc;
        for (int i = 0; i < child<QComboBox>(dialog, "cmbAccClass")->count(); ++i)
            acc << child<QComboBox>(dialog, "cmbAccClass")->itemText(i);
        // Compares the order too, not just which classes are offered.
        QCOMPARE(acc, (QStringList{"0.15E", "0.15S", "0.15", "0.3E", "0.3S", "0.3", "0.6", "1.2", "2.4"}));
        QCOMPARE(child<QComboBox>(dialog, "cmbBurdenClass")->itemText(0), QString("B-8"));
        // The field shows the maximum, B-2, and not the stored burdenClass, 0.2, which no check
        // here finds on the form.
        QCOMPARE(child<QComboBox>(dialog, "cmbBurdenClass")->currentText(), QString("B-2"));
        QCOMPARE(child<QComboBox>(dialog, "cmbBurdenMin")->currentText(), QString("B-0.5"));
        QCOMPARE(child<QComboBox>(dialog, "cmbTestMaxBurden")->currentText(), QString("1.00"));
        QCOMPARE(child<QComboBox>(dialog, "cmbTestMaxBurden")->count(), 10);
        QVERIFY(!child<QSpinBox>(dialog, "spnSecNom")->isEnabled());
        // Accepted unchanged: the tap comes back whole, key and index included.
        pressDone(dialog);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // burdenClass must still be 0.2 here, although the form showed B-2: it follows the maximum
        // only once that is changed.
        QCOMPARE(dialog.getCtRatio(), storedCtRatio());
    }

    // Stored values the fields cannot show come back unless the user changes them.
    void unshowableValuesAreKept_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("shown");
        // A negative number means the field is left alone.
        QTest::addColumn<double>("typed");
        QTest::addColumn<double>("returned");
        // A whole-number field shows 7 for 7.9. Reading it back would return 7, so the dialog has
        // to notice that nobody touched it and return 7.9.
        QTest::newRow("fractional primary") << "pri" << 7.9 << "7" << -1.0 << 7.9;
        // The field stops at 12000, so 14400 is shown as 12000 but must come back as 14400.
        QTest::newRow("primary above range") << "pri" << 14400.0 << "12000" << -1.0 << 14400.0;
        QTest::newRow("primary changed") << "pri" << 14400.0 << "12000" << 100.0 << 100.0;
        QTest::newRow("rating factor below range") << "rf" << 0.5 << "1.00" << -1.0 << 0.5;
        QTest::newRow("rating factor changed") << "rf" << 0.5 << "1.00" << 2.5 << 2.5;
        // 0.3 is not one of the usual choices, yet it has to appear as 0.30 and return as 0.3.
        QTest::newRow("test burden not listed") << "burden" << 0.3 << "0.30" << -1.0 << 0.3;
        QTest::newRow("test burden chosen") << "burden" << 0.3 << "0.30" << 2.0 << 2.0;
    }
    void unshowableValuesAreKept()
    {
        QFETCH(QString, field);
        QFETCH(double, stored);
        QFETCH(QString, shown);
        QFETCH(double, typed);
        QFETCH(double, returned);
        CtRatio ratio = storedCtRatio();
        if (field == "pri")
            ratio.priNoml = stored;
        else if (field == "rf")
            ratio.ratingFactor = stored;
        else
            ratio.maxTestBurden = stored;
        u_EditRatio dialog(ratio, false, nullptr);
        auto* pri = child<QSpinBox>(dialog, "spnPriNom");
        auto* rf = child<QDoubleSpinBox>(dialog, "spnRF");
        auto* burden = child<QComboBox>(dialog, "cmbTestMaxBurden");
        const QString text = field == "pri" ? pri->text() : field == "rf" ? rf->text() : burden->currentText();
        QCOMPARE(text, shown);
        // Entries of the burden list are texts with two decimals, so a typed 2.0 is looked up as
        // "2.00".
        if (typed >= 0) {
            if (field == "pri")
                pri->setValue(int(typed));
            else if (field == "rf")
                rf->setValue(typed);
            else
                choose(dialog, "cmbTestMaxBurden", QString::number(typed, 'f', 2));
        }
        pressDone(dialog);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const CtRatio back = dialog.getCtRatio();
        // QCOMPARE allows doubles a tiny relative difference, far smaller than the gap between 7.9
        // and 7.
        QCOMPARE(field == "pri" ? back.priNoml : field == "rf" ? back.ratingFactor : back.maxTestBurden, returned);
    }

    void classesNotListedAreAddedAndKept()
    {
        CtRatio ratio = storedCtRatio();
        ratio.accClass = "0.3";
        // Neither 0.5 nor 2.0 has the letter prefix of the listed classes, so the dialog must add
        // both texts to show them.
        ratio.minBurdenClass = "0.5";
        ratio.maxBurdenClass = "2.0";
        ratio.burdenClass = "1.0";
        u_EditRatio dialog(ratio, false, nullptr);
        QCOMPARE(child<QComboBox>(dialog, "cmbBurdenClass")->currentText(), QString("2.0"));
        QCOMPARE(child<QComboBox>(dialog, "cmbBurdenMin")->currentText(), QString("0.5"));
        pressDone(dialog);
        // burdenClass returns as 1.0 while the form shows 2.0, because the maximum has not been
        // touched yet.
        QCOMPARE(dialog.getCtRatio(), ratio);
        // A new maximum takes the hidden burden class with it.
        choose(dialog, "cmbBurdenMin", "B-0.5");
        // The ratio follows the fields at the time of the call, so these changes count without a
        // second press of Done.
        choose(dialog, "cmbBurdenClass", "B-1");
        QCOMPARE(dialog.getCtRatio().burdenClass, QString("B-1"));
        QCOMPARE(dialog.getCtRatio().maxBurdenClass, QString("B-1"));
    }

    void doneRefusesInvalidRatios_data()
    {
        QTest::addColumn<QString>("minBurden");
        QTest::addColumn<QString>("maxBurden");
        QTest::addColumn<int>("primary");
        QTest::addColumn<bool>("requireNonZero");
        QTest::addColumn<QString>("title");
        // An empty warning marks a row that must be accepted without a prompt.
        QTest::addColumn<QString>("warning");
        // Burden 2 as minimum against 0.5 as maximum is the wrong way round, so Done has to refuse
        // it.
        QTest::newRow("min above max") << "B-2" << "B-0.5" << 600 << false << "KELM CT Check"
                                       << "Invalid CT ratio: Min. burden class should be less than max. burden class";
        QTest::newRow("min below max") << "B-0.5" << "B-2" << 600 << false << "" << "";
        QTest::newRow("E below B") << "E-0.2" << "B-1" << 600 << false << "" << "";
        // This row and the next differ only in requireNonZero: the same zero primary is refused
        // with it and accepted without it.
        QTest::newRow("zero primary required") << "B-0.5" << "B-2" << 0 << true << "KELM"
                                               << "Please set a non-zero primary nominal value first!";
        QTest::newRow("zero primary allowed") << "B-0.5" << "B-2" << 0 << false << "" << "";
    }
    void doneRefusesInvalidRatios()
    {
        QFETCH(QString, minBurden);
        QFETCH(QString, maxBurden);
        QFETCH(int, primary);
        QFETCH(bool, requireNonZero);
        QFETCH(QString, title);
        QFETCH(QString, warning);
        ScriptedPromptService prompts;
        u_EditRatio dialog(storedCtRatio(), false, requireNonZero, nullptr);
        // Shown on purpose: the visibility check at the end can tell a refused Done only if the
        // dialog was visible before.
        dialog.show();
        choose(dialog, "cmbBurdenMin", minBurden);
        choose(dialog, "cmbBurdenClass", maxBurden);
        child<QSpinBox>(dialog, "spnPriNom")->setValue(primary);
        pressDone(dialog);
        if (warning.isEmpty()) {
            QCOMPARE(prompts.questions().size(), 0);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            return;
        }
        QCOMPARE(prompts.questions().size(), 1);
        QCOMPARE(prompts.questions().first().kind, PromptQuestion::Kind::Warning);
        QCOMPARE(prompts.questions().first().title, title);
        QCOMPARE(prompts.questions().first().text, warning);
        QVERIFY(dialog.isVisible());
        // Rejected is also the value a QDialog starts with, so this proves only that Done did not
        // accept; the check above shows that the dialog is still open.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void vtModeShowsOnlyVtFields()
    {
        VtRatio ratio;
        ratio.vtKey = 99;
        ratio.vtRatioIndex = 1;
        ratio.priNoml = 14400.0;
        ratio.secNoml = 120.0;
        ratio.accClass = "0.6";
        ratio.burdenClass = "ZZ";
        u_EditRatio dialog(ratio, false, nullptr);
        // A child of a hidden dialog counts as invisible too, so without this the loop below would
        // pass whatever the mode hides.
        dialog.show();
        for (const char* hidden : {"spnRF", "cmbBurdenMin", "cmbTestMaxBurden", "lblRatingFactor", "lblBurdenMin",
                                   "lblMaxBurden", "lblMaxBurdenT"})
            QVERIFY2(!child<QWidget>(dialog, hidden)->isVisible(), hidden);
        // The VT list begins at 0.3, while the CT list begins at 0.15E.
        QCOMPARE(child<QComboBox>(dialog, "cmbAccClass")->itemText(0), QString("0.3"));
        QCOMPARE(child<QComboBox>(dialog, "cmbBurdenClass")->itemText(0), QString("ZZ"));
        QCOMPARE(child<QComboBox>(dialog, "cmbBurdenMin")->count(), 0);
        pressDone(dialog);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.getVtRatio(), ratio);
        // Changing one class must leave the other values as stored, here the primary of 14400.
        choose(dialog, "cmbAccClass", "1.2");
        QCOMPARE(dialog.getVtRatio().accClass, QString("1.2"));
        QCOMPARE(dialog.getVtRatio().priNoml, 14400.0);
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestEditRatio)
#include "tst_editratio.moc"
