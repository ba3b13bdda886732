/*
 * Checks two Qt dialogs, the meter form and the ratio form, through their public widget tree. Each
 * test builds its own dialog, finds the inner widgets by object name and compares their texts,
 * fonts, ranges and sizes, so no state passes from one test to the next. Object names are
 * therefore the contract: renaming a widget in a form breaks the lookup here. The tab order tests
 * also drive real keyboard focus, which needs the dialog shown, exposed and made active before the
 * first key press.
 */
#include "instruments/tables/CurrentRange.h"
#include "support/TestMain.h"
#include "ui/database/u_EditMeter.h"
#include "ui/database/u_EditRatio.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>

namespace {
// Searches the whole tree below w, not only direct children. The result is null when the name is
// missing or the widget is not a T, so a lookup also checks the widget's class.
template <typename T>
T* child(QWidget* w, const QString& name)
{
    return w->findChild<T*>(name);
}

// The named widget that holds the focus (a spin box or combo box for its
// inner line edit).
QString focusedName(const QSet<QString>& names)
{
    // Focus often sits on an unnamed or internally named inner widget, so the walk goes up the
    // parents until a listed name turns up. The result is an empty string if nothing has the focus
    // or no ancestor is listed.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (names.contains(w->objectName()))
            return w->objectName();
    }
    return QString();
}

// The names visited by Tab from the first one, until the chain comes back.
QStringList tabChain(QWidget* first, const QSet<QString>& names, int count)
{
    // The window must already be active, otherwise focusWidget() gives no widget to send the Tab
    // to.
    first->setFocus(Qt::TabFocusReason);
    QStringList visited{focusedName(names)};
    // count includes the starting widget, so count - 1 Tabs are sent. A stop on a widget outside
    // names adds an empty string, which makes the caller's list comparison fail instead of hiding
    // the extra stop.
    for (int i = 1; i < count; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.append(focusedName(names));
    }
    return visited;
}

// w must not be null. A failed check here returns from this helper only: the test is marked as
// failed, but the calling function carries on with its next line.
void checkFont(QWidget* w, bool bold)
{
    // The attribute is set when a widget is given a font itself, so one that merely inherits a 12
    // point font does not pass.
    QVERIFY2(w->testAttribute(Qt::WA_SetFont), qPrintable(w->objectName()));
    // The platform substitutes the family; the form names it.
    QCOMPARE(w->font().pointSize(), 12);
    QCOMPARE(w->font().bold(), bold);
}
} // namespace

// Qt Test runs the private slots as tests in the order of declaration. A slot ending in _data is
// not a test itself but supplies the rows for the slot it is named after.
class TestEditForms : public QObject
{
    Q_OBJECT

private slots:
    void meterFormObjects()
    {
        u_EditMeter dialog(KelmPreferences(), Meter(), false, nullptr);
        QCOMPARE(dialog.objectName(), QString("u_EditMeter"));
        QCOMPARE(dialog.windowTitle(), QString("New Meter Info"));
        QVERIFY(!dialog.styleSheet().isEmpty());
        const QStringList labels{"lblMeterSerial", "lblForm",      "lblBase",  "lblUtilitySerial", "lblKh",
                                 "lblKt",          "lblComSerial", "lblTa",    "lblClass",         "lblManufacturer",
                                 "lblVoltage",     "lblAccClass",  "lblModel", "lblMult",          "lblCatalogNum"};
        const QStringList edits{"txtMtrSerial", "txtMtrUtilSerial", "txtMtrComSerial", "txtMtrModel", "txtMtrCatNo"};
        const QStringList combos{"cmbMtrForm", "cmbMtrBase", "cmbMtrClass", "cmbVoltage", "cmbMtrAccClass"};
        const QStringList spins{"spnMtrKh", "spnMtrKt", "spnMtrTA", "spnMtrMult"};
        const QStringList checks{"chkMtrBidirectional", "chkMtrKYZ", "chkMtrDemand", "chkMtrVecArith"};
        // The 33 widgets with the form font and a fixed size policy.
        QList<QWidget*> fixedOnes;
        for (const QString& n : labels)
            fixedOnes << child<QLabel>(&dialog, n);
        for (const QString& n : edits)
            fixedOnes << child<QLineEdit>(&dialog, n);
        for (const QString& n : combos)
            fixedOnes << child<QComboBox>(&dialog, n);
        for (const QString& n : spins)
            fixedOnes << child<QDoubleSpinBox>(&dialog, n);
        for (const QString& n : checks)
            fixedOnes << child<QCheckBox>(&dialog, n);
        // 15 labels, 5 edits, 5 combos, 4 spins and 4 checks make 33. This guards the name lists
        // only, since a failed lookup is appended as null and still counted; the loop below
        // catches the nulls before using them.
        QCOMPARE(fixedOnes.size(), 33);
        for (QWidget* w : fixedOnes) {
            QVERIFY(w);
            checkFont(w, false);
            QCOMPARE(w->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
            QCOMPARE(w->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        }
        // A combo box despite its txt prefix. It keeps the inherited font, which is why it is not
        // among the 33 above.
        QVERIFY(child<QComboBox>(&dialog, "txtMtrManufacturer")->isEditable());
        QVERIFY(!child<QComboBox>(&dialog, "txtMtrManufacturer")->testAttribute(Qt::WA_SetFont));
        QVERIFY(child<QLineEdit>(&dialog, "txtFunctionalityCode"));
        QCOMPARE(child<QLabel>(&dialog, "lblFunctionalityCode")->text(), QString("Functionality Code:"));
        QCOMPARE(child<QLabel>(&dialog, "labelTestNotes")->text(), QString("Meter Notes:"));
        QVERIFY(child<QComboBox>(&dialog, "cmMeterNote"));
        for (const char* n : {"grpMeterInfo", "groupBox_2", "grpButton"})
            QVERIFY2(child<QGroupBox>(&dialog, n) && child<QGroupBox>(&dialog, n)->title().isEmpty(), n);
        QCOMPARE(child<QLabel>(&dialog, "lblAccClass")->text(), QString("Acc Class:"));
        // Texts are compared exactly, so the trailing space here and the line breaks in the check
        // box texts below are part of what is expected.
        QCOMPARE(child<QLabel>(&dialog, "lblForm")->text(), QString("Form: "));
        QCOMPARE(child<QLineEdit>(&dialog, "txtMtrSerial")->styleSheet(), QString("required"));
        QCOMPARE(child<QCheckBox>(&dialog, "chkMtrDemand")->text(), QString("Demand\nCapable"));
        QCOMPARE(child<QCheckBox>(&dialog, "chkMtrVecArith")->text(), QString("Vectorial\nArithmetic"));
        QCOMPARE(child<QPushButton>(&dialog, "btnCancel")->styleSheet(), QString("clearButton"));
        QCOMPARE(child<QPushButton>(&dialog, "btnCancel")->text(), QString("CANCEL"));
        QCOMPARE(child<QPushButton>(&dialog, "btnContinue")->text(), QString("CONTINUE"));
    }

    void meterFormFieldFormats()
    {
        u_EditMeter dialog(KelmPreferences(), Meter(), false, nullptr);
        QVERIFY(!child<QComboBox>(&dialog, "cmbMtrForm")->isEditable());
        QVERIFY(child<QComboBox>(&dialog, "cmMeterNote")->isEditable());
        auto* kh = child<QDoubleSpinBox>(&dialog, "spnMtrKh");
        kh->setValue(12);
        // text() pads to the spin box's decimals: three for this field, two for the multiplier,
        // where 1 shows as 1.00.
        QCOMPARE(kh->text(), QString("12.000"));
        auto* mult = child<QDoubleSpinBox>(&dialog, "spnMtrMult");
        mult->setValue(1);
        QCOMPARE(mult->text(), QString("1.00"));
        QCOMPARE(kh->alignment(), Qt::AlignCenter);
    }

    void meterFormRanges_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("step");
        QTest::addColumn<int>("decimals");
        // The values of a row must follow the order and types of the columns above.
        QTest::newRow("Kh: the spin box's own maximum") << "spnMtrKh" << 0.0 << 99.99 << 0.001 << 3;
        QTest::newRow("Kt") << "spnMtrKt" << 0.0 << 99.99 << 0.001 << 3;
        // A new meter's test amps go up to the class amperes of its form 2 class.
        const double classAmps = getRangeByName(QString::number(Meter(2).meterClass)).classAmps;
        // The upper limit is looked up from the range table, with the meter class as a string key,
        // so this row follows the table instead of a fixed number.
        QTest::newRow("TA") << "spnMtrTA" << 1.0 << classAmps << 0.01 << 2;
        QTest::newRow("multiplier") << "spnMtrMult" << 0.01 << 9999.99 << 0.01 << 2;
    }

    void meterFormRanges()
    {
        QFETCH(QString, name);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(double, step);
        QFETCH(int, decimals);
        u_EditMeter dialog(KelmPreferences(), Meter(), false, nullptr);
        auto* spin = child<QDoubleSpinBox>(&dialog, name);
        // QCOMPARE allows a tiny relative difference between doubles, which absorbs rounding in
        // steps such as 0.001. Against an expected 0.0 only zero itself passes.
        QCOMPARE(spin->minimum(), minimum);
        QCOMPARE(spin->maximum(), maximum);
        QCOMPARE(spin->singleStep(), step);
        QCOMPARE(spin->decimals(), decimals);
        // setValue() clamps instead of rejecting: for Kh, 1099.99 becomes 99.99 and, below, -1000
        // becomes 0.
        spin->setValue(maximum + 1000);
        QCOMPARE(spin->value(), maximum);
        spin->setValue(minimum - 1000);
        QCOMPARE(spin->value(), minimum);
    }

    void meterFormKeepsItsSize()
    {
        u_EditMeter dialog(KelmPreferences(), Meter(), false, nullptr);
        // A 300 character label makes the layout ask for far more width, so the size check fails
        // if the form is allowed to grow with its content.
        child<QLabel>(&dialog, "lblFunctionalityCode")->setText(QString(300, QLatin1Char('x')));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.size(), QSize(777, 353));
        dialog.resize(1200, 900);
        QCOMPARE(dialog.size(), QSize(777, 353));
    }

    void meterFormTabOrderAndEnter()
    {
        u_EditMeter dialog(KelmPreferences(), Meter(), false, nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QApplication::setActiveWindow(&dialog);
        // The serial rows follow the preferences' order: serial, comm, utility.
        const QStringList order{"txtMtrSerial",   "txtMtrComSerial",     "txtMtrUtilSerial", "txtMtrManufacturer",
                                "txtMtrModel",    "txtMtrCatNo",         "cmbMtrForm",       "cmbMtrBase",
                                "spnMtrKh",       "spnMtrKt",            "spnMtrTA",         "cmbMtrClass",
                                "cmbVoltage",     "cmbMtrAccClass",      "spnMtrMult",       "txtFunctionalityCode",
                                "cmMeterNote",    "chkMtrBidirectional", "chkMtrKYZ",        "chkMtrDemand",
                                "chkMtrVecArith", "btnCancel",           "btnContinue"};
        const QSet<QString> names(order.begin(), order.end());
        // The 23 names plus one give 24 stops, the last being the first field again. This proves
        // that the chain closes and has no stop beyond those listed.
        QCOMPARE(tabChain(child<QWidget>(&dialog, "txtMtrSerial"), names, order.size() + 1),
                 order + QStringList{"txtMtrSerial"});

        // No button is a default one: Enter in a field presses nothing.
        QSignalSpy continued(child<QPushButton>(&dialog, "btnContinue"), &QPushButton::clicked);
        // A spy records only what is emitted after its construction, so both must exist before the
        // key press. finished() is emitted however the dialog ends, so a count of zero shows that
        // Return neither accepted nor rejected it.
        QSignalSpy finished(&dialog, &QDialog::finished);
        auto* serial = child<QLineEdit>(&dialog, "txtMtrSerial");
        serial->setFocus();
        QTest::keyClick(serial, Qt::Key_Return);
        QCOMPARE(continued.count(), 0);
        QCOMPARE(finished.count(), 0);
        // Push buttons inside a QDialog are auto-default unless told otherwise, and Return in a
        // field could then click one. The form has to switch this off for each button.
        QVERIFY(!child<QPushButton>(&dialog, "btnContinue")->autoDefault());
        QVERIFY(!child<QPushButton>(&dialog, "btnCancel")->autoDefault());
    }

    void ratioFormObjects()
    {
        u_EditRatio dialog(nullptr);
        QCOMPARE(dialog.objectName(), QString("u_EditRatio"));
        QCOMPARE(dialog.windowTitle(), QString("Edit Ratio"));
        QVERIFY(!dialog.styleSheet().isEmpty());
        const QList<std::pair<const char*, const char*>> labels{
            {"lblRatio", "Nameplate Ratio:"},       {"lblBurdenRatio", "Max Burden:"},
            {"lblBurdenRatio_2", " Burden Rating"}, {"lblBurdenMin", "Min Burden:"},
            {"lblRatingFactor", "Rating Factor:"},  {"lblAccClass", "Accuracy Class:"},
            {"lblMaxBurden", "Max. Test Burden:"},  {"lblMaxBurdenT", " Max. Test Burden"},
            {"label_31", ":"}};
        for (const auto& l : labels) {
            auto* label = child<QLabel>(&dialog, l.first);
            QVERIFY2(label, l.first);
            QCOMPARE(label->text(), QString(l.second));
            checkFont(label, false);
        }
        for (const char* n : {"cmbBurdenClass", "cmbBurdenMin", "cmbAccClass", "cmbTestMaxBurden"}) {
            auto* combo = child<QComboBox>(&dialog, n);
            QVERIFY2(combo, n);
            // The constructor leaves these lists empty; a form built without further calls has no
            // choices to offer.
            QCOMPARE(combo->count(), 0);
            checkFont(combo, false);
        }
        QVERIFY(child<QGroupBox>(&dialog, "grpRatio")->title().isEmpty());
        QVERIFY(child<QGroupBox>(&dialog, "grpBottomBar")->title().isEmpty());
        auto* cancel = child<QPushButton>(&dialog, "btnCancel");
        auto* save = child<QPushButton>(&dialog, "btnSave");
        QCOMPARE(cancel->text(), QString("Cancel"));
        QCOMPARE(save->text(), QString("Done"));
        QCOMPARE(cancel->styleSheet(), QString("clearButton"));
        QVERIFY(!cancel->autoDefault());
        checkFont(cancel, true);
        checkFont(save, true);
        // Cancel stands first on screen.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // x() is relative to the parent widget, so the comparison relies on both buttons sharing
        // one. The positions are settled only once the layout has run, hence the show() first.
        QVERIFY(cancel->x() < save->x());
    }

    void ratioFormValuesAndRanges()
    {
        u_EditRatio dialog(nullptr);
        auto* pri = child<QSpinBox>(&dialog, "spnPriNom");
        auto* sec = child<QSpinBox>(&dialog, "spnSecNom");
        auto* rf = child<QDoubleSpinBox>(&dialog, "spnRF");
        QCOMPARE(pri->text() + " : " + sec->text(), QString("200 : 5"));
        QCOMPARE(rf->text(), QString("2.00"));
        QCOMPARE(pri->minimum(), 0);
        QCOMPARE(pri->maximum(), 12000);
        QCOMPARE(sec->minimum(), 0);
        QCOMPARE(sec->maximum(), 5000);
        QCOMPARE(rf->minimum(), 1.0);
        QCOMPARE(rf->maximum(), 4.0);
        QCOMPARE(rf->singleStep(), 0.01);
        // The value is rounded to the two decimals on entry, so 2.004 is stored as 2.00 and
        // value() does not return the number that was set.
        rf->setValue(2.004);
        QCOMPARE(rf->value(), 2.0);
        // Equal minimum and maximum pin the height at 28.
        QCOMPARE(pri->minimumHeight(), 28);
        QCOMPARE(pri->maximumHeight(), 28);
    }

    void ratioFormWidthIsBounded()
    {
        u_EditRatio dialog(nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Width is held between 528 and 600 while height may grow: 300 x 600 becomes 528 x 600,
        // and a width of 900 becomes 600.
        dialog.resize(300, 600);
        QCOMPARE(dialog.width(), 528);
        QCOMPARE(dialog.height(), 600);
        dialog.resize(900, 200);
        QCOMPARE(dialog.width(), 600);
    }

    void ratioFormTabOrder()
    {
        u_EditRatio dialog(nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QApplication::setActiveWindow(&dialog);
        const QStringList order{"spnPriNom",   "spnSecNom",        "cmbBurdenClass", "spnRF",
                                "cmbAccClass", "cmbTestMaxBurden", "btnSave",        "btnCancel"};
        QSet<QString> names(order.begin(), order.end());
        // Added to the known names only, not to order, so that a stop there is reported by name
        // instead of as an empty string.
        names.insert(QStringLiteral("cmbBurdenMin"));
        // The minimum burden list is outside the chain and comes last.
        QCOMPARE(tabChain(child<QWidget>(&dialog, "spnPriNom"), names, order.size() + 2),
                 order + QStringList({"cmbBurdenMin", "spnPriNom"}));
    }
};

// Widgets cannot be created without a QApplication, so the application type is named here. The moc
// output is included below because the Q_OBJECT class is defined in a source file, not in a
// header.
KELM_TEST_MAIN_IMPL(QApplication, TestEditForms)
#include "tst_editforms.moc"
