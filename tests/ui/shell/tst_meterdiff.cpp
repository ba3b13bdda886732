/*
 * Checks how a stored meter and a newly entered one are compared, displayed and chosen between in
 * two dialogs, and tests the service check and the choice logic without a window. Records start
 * from one sample and are changed only in the fields a case is about, so a failing mark points at
 * a known difference. Dialog widgets are found by object name, whose ending tells the stored side
 * from the new one. Slots ending in _data supply the rows that Qt Test feeds to the slot of the
 * same name. The test class has no data members, so the slots pass nothing to each other and can
 * run alone.
 */
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"
#include "ui/shell/BulkMeterChoice.h"
#include "ui/shell/MeterFieldComparison.h"
#include "ui/shell/MeterSerialOrder.h"
#include "ui/shell/MeterServiceCheck.h"
#include "ui/shell/u_BulkTestMeterDiff.h"
#include "ui/shell/u_MeterInfoDiff.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionGroupBox>

#include <limits>
#include <memory>

using Mutation = void (*)(Meter&);
// Lets a plain function pointer travel through a test data column and come back out of QFETCH. The
// declaration has to stand at global scope and before the first addColumn<Mutation>, because it
// specializes a Qt template for the type.
Q_DECLARE_METATYPE(Mutation)

namespace {
using F = MeterFieldComparison;

// Searches all descendants, not just direct children, and needs both the type and the object name
// to match. The result is null otherwise: formObjects uses that to prove that a widget exists with
// the right class, or that it is absent.
template <typename T>
T* child(QWidget* w, const QString& name)
{
    return w->findChild<T*>(name);
}

// Returns a fresh record on each call, so two calls give two independent but equal meters. Several
// tests expect texts made from these exact values, such as "1.800" from the Kt of 1.8 and "CAT-1"
// from the catalog number, so a change here has to be carried over to them.
Meter sampleMeter()
{
    Meter m(9);
    m.recordKey = 41;
    m.meterSerial = QStringLiteral("abc123");
    m.meterUtilitySerial = QStringLiteral("U-77");
    m.meterComSerial = QStringLiteral("C-5");
    m.meterBase = QStringLiteral("S");
    m.meterVoltage = 120.0;
    m.meterKh = 1.8;
    m.meterKt = 1.8;
    m.meterTA = 2.5;
    m.meterClass = 20;
    m.meterAccuracyClass = 0.5;
    m.multiplier = 1.0;
    m.meterManufacturer = QStringLiteral("Maker");
    m.meterModel = QStringLiteral("M1");
    m.meterCatalogNum = QStringLiteral("CAT-1");
    m.meterFunctionalityCode = QStringLiteral("F1");
    m.meterNotes = QStringLiteral("note");
    return m;
}

// Varies only what the service tests look at: the form decides whether a service suits, and the
// serial tells afterwards which of the two records was chosen.
Meter withForm(int form, const QString& serial)
{
    Meter m = sampleMeter();
    m.meterForm = form;
    m.meterSerial = serial;
    return m;
}

// The check box of a checkable group box, where a user clicks it.
QPoint checkBoxCentre(QGroupBox* box)
{
    // The style computes the position of the check box from the title, its alignment and the
    // visible parts, so the option has to describe the box as it is drawn. With a part left out,
    // the returned rectangle could lie elsewhere and the click would miss.
    QStyleOptionGroupBox opt;
    opt.initFrom(box);
    opt.text = box->title();
    opt.textAlignment = box->alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxCheckBox | QStyle::SC_GroupBoxLabel;
    opt.state |= box->isChecked() ? QStyle::State_On : QStyle::State_Off;
    return box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxCheckBox, box).center();
}

// A click in the middle of a group box would land among its fields and toggle nothing, so the
// mouse is aimed at the check box itself. Going through a real click also tests that a disabled
// box ignores it.
void clickBox(QGroupBox* box)
{
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, checkBoxCentre(box));
}

// Packs a widget's place in its parent's grid into one number: row 4, column 1, spanning three
// columns gives 413. Row, column and span stay distinct as long as column and span are below ten.
// A parent without a grid layout gives -110, which no expected position equals.
int gridRow(QWidget* w)
{
    auto* grid = qobject_cast<QGridLayout*>(w->parentWidget()->layout());
    int row = -1, col = -1, rowSpan = 0, colSpan = 0;
    if (grid)
        grid->getItemPosition(grid->indexOf(w), &row, &col, &rowSpan, &colSpan);
    return row * 100 + col * 10 + colSpan; // one number to compare
}

// Collects the names of the widgets whose own style sheet is exactly "diff", the mark for a
// differing field. The names are sorted because the expectation lists are written in another order
// than the widget tree; callers pass the expected list through sorted() to match.
QStringList markedNames(QWidget* dialog)
{
    QStringList names;
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        if (w->styleSheet() == QLatin1String("diff"))
            names.append(w->objectName());
    }
    names.sort();
    return names;
}

QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

// Expands base names to the pair of object names in the two group boxes: "txtMtrKh" becomes
// "txtMtrKhDb" and "txtMtrKhNew". The endings are parameters because the multiplier widgets of the
// information dialog end in "_DB" and "_NEW" instead.
QStringList inBothBoxes(const QStringList& bases, const QString& db = QStringLiteral("Db"),
                        const QString& other = QStringLiteral("New"))
{
    QStringList names;
    for (const QString& b : bases)
        names << b + db << b + other;
    return names;
}

KelmPreferences prefsWithOrder(const QStringList& order)
{
    KelmPreferences prefs;
    prefs.meterWidgetsOrder = order;
    return prefs;
}
} // namespace

class TestMeterDiff : public QObject
{
    Q_OBJECT

private slots:
    // Each row changes two equal records and lists the marks expected in either dialog. The lists
    // differ where a dialog shows a field with another kind of widget or does not show it at all.
    void comparisonAndMarks_data()
    {
        QTest::addColumn<Mutation>("storedChange");
        QTest::addColumn<Mutation>("newChange");
        QTest::addColumn<QStringList>("infoMarked");
        QTest::addColumn<QStringList>("bulkMarked");

        // Leaves the record as it is. A lambda without captures converts to a function pointer;
        // the lambdas written inside the rows need the explicit Mutation(...) cast, since the
        // stream operator would otherwise take the lambda's own type, which does not match the
        // column.
        const Mutation none = [](Meter&) {};
        QTest::newRow("equal") << none << none << QStringList() << QStringList();
        // The comparison has to use the stored numbers, not the displayed texts: with two decimals
        // both sides read 120.00, yet 120.0 and 120.004 count as different and are marked.
        QTest::newRow("voltage 120.004 shows as 120.00 but differs")
            << none << Mutation([](Meter& m) { m.meterVoltage = 120.004; })
            << inBothBoxes({"lblMtrVoltage", "txtMtrVoltage"}) << inBothBoxes({"lblMtrVoltage", "txtMtrVoltage"});
        QTest::newRow("Kh NaN on one side")
            << none << Mutation([](Meter& m) { m.meterKh = std::numeric_limits<double>::quiet_NaN(); })
            << inBothBoxes({"lblMtrKh", "txtMtrKh"}) << inBothBoxes({"lblMtrKh", "txtMtrKh"});
        const Mutation nanKh = [](Meter& m) { m.meterKh = std::numeric_limits<double>::quiet_NaN(); };
        // NaN never equals itself, so two records that both hold NaN are still reported as
        // different. Replacing the comparison by one that treats NaN as equal would break this
        // row.
        QTest::newRow("Kh NaN on both sides")
            << nanKh << nanKh << inBothBoxes({"lblMtrKh", "txtMtrKh"}) << inBothBoxes({"lblMtrKh", "txtMtrKh"});
        QTest::newRow("serial differs in letter case")
            << none << Mutation([](Meter& m) { m.meterSerial = QStringLiteral("ABC123"); })
            << inBothBoxes({"lblMtrSerial", "txtMtrSerial"}) << inBothBoxes({"lblMtrSerial", "txtMtrSerial"});
        // A yes/no property has no separate text field: the information dialog marks the label
        // that holds the picture, the bulk-test dialog marks the check box.
        QTest::newRow("KYZ")
            << none << Mutation([](Meter& m) { m.hasKYZ = true; }) << inBothBoxes({"lblMtrKYZ"})
            << inBothBoxes({"chkMtrKYZ"});
        QTest::newRow("form and class")
            << none << Mutation([](Meter& m) { m.meterForm = 16; m.meterClass = 200; })
            << inBothBoxes({"lblMtrForm", "txtMtrForm", "lblMtrClass", "txtMtrClass"})
            << inBothBoxes({"lblMtrForm", "txtMtrForm", "lblMtrClass", "txtMtrClass"});
        // The bulk-test dialog marks nothing here although the records differ, so a difference in
        // these two fields alone stays invisible in it.
        QTest::newRow("notes and multiplier: only the information dialog")
            << none << Mutation([](Meter& m) { m.meterNotes = QStringLiteral("other"); m.multiplier = 2.0; })
            << inBothBoxes({"lblMtrNotes", "txtMtrNotes"}) + inBothBoxes({"lblMult", "spnMtrMult"}, "_DB", "_NEW")
            << QStringList();
        // These fields may differ without a mark in either dialog, so records that look equal here
        // can still be different database entries.
        QTest::newRow("keys, picture, retirement and sequence are not compared")
            << none << Mutation([](Meter& m) {
                   m.recordKey = 99;
                   m.meterImage = QByteArray("png");
                   m.meterRetired = true;
                   m.defaultSequence = QStringLiteral("seq");
                   m.insertedBy = QStringLiteral("someone");
               })
            << QStringList() << QStringList();
    }

    void comparisonAndMarks()
    {
        QFETCH(Mutation, storedChange);
        QFETCH(Mutation, newChange);
        QFETCH(QStringList, infoMarked);
        QFETCH(QStringList, bulkMarked);
        // Both records start equal, so whatever is marked afterwards comes from the row's two
        // changes alone.
        Meter stored = sampleMeter();
        Meter entered = sampleMeter();
        storedChange(stored);
        newChange(entered);

        u_MeterInfoDiff info(KelmPreferences(), stored, entered, nullptr);
        QCOMPARE(markedNames(&info), sorted(infoMarked));
        u_BulkTestMeterDiff bulk(KelmPreferences(), stored, entered, QStringLiteral("Universal"), nullptr);
        QCOMPARE(markedNames(&bulk), sorted(bulkMarked));

        // Short fields of the bulk-test dialog keep "required" unless marked.
        for (const QString& name : inBothBoxes({"txtMtrForm", "txtMtrBase", "txtMtrKh", "txtMtrKt", "txtMtrTa",
                                                "txtMtrClass", "txtMtrVoltage", "txtMtrAccClass"})) {
            auto* edit = child<QLineEdit>(&bulk, name);
            QVERIFY2(edit, qPrintable(name));
            // The mark replaces the "required" style instead of being added to it. For the voltage
            // row, both voltage fields must read "diff" while the form field next to them still
            // reads "required".
            QCOMPARE(edit->styleSheet(), bulkMarked.contains(name) ? QString("diff") : QString("required"));
        }
        // The plain logic agrees with the marks.
        QCOMPARE(F::differingFields(stored, entered, F::informationFields()).isEmpty(), infoMarked.isEmpty());
    }

    // Pins the number format of each field: two decimals for voltage and TA, three for Kh and Kt,
    // and the shortest form for the accuracy class and the multiplier. A changed format would
    // alter what the user compares, even though the marks stay the same.
    void fieldTexts()
    {
        Meter stored = sampleMeter();
        Meter entered = sampleMeter();
        entered.meterVoltage = 120.004;
        entered.meterKh = 7.2;
        entered.meterTA = 30;
        entered.meterAccuracyClass = 0.2;
        entered.multiplier = 1234567.0;
        entered.meterForm = 16;
        u_MeterInfoDiff info(KelmPreferences(), stored, entered, nullptr);
        const auto text = [&](const char* name) { return child<QLineEdit>(&info, name)->text(); };
        QCOMPARE(text("txtMtrVoltageDb"), QString("120.00"));
        QCOMPARE(text("txtMtrVoltageNew"), QString("120.00"));
        QCOMPARE(text("txtMtrKhNew"), QString("7.200"));
        QCOMPARE(text("txtMtrKtDb"), QString("1.800"));
        QCOMPARE(text("txtMtrTaNew"), QString("30.00"));
        QCOMPARE(text("txtMtrAccClassNew"), QString("0.2"));
        QCOMPARE(text("txtMtrFormNew"), QString("16"));
        QCOMPARE(text("txtMtrClassDb"), QString("20"));
        QCOMPARE(text("spnMtrMult_DB"), QString("1"));
        // Six significant digits are kept, so 1234567 turns into exponent notation and loses its
        // last digit, while the stored 1.0 shows as a bare "1".
        QCOMPARE(text("spnMtrMult_NEW"), QString("1.23457e+06"));
        QCOMPARE(text("txtMtrNotesDb"), QString("note"));
        QCOMPARE(text("txtMtrCatNoDb"), QString("CAT-1"));
        for (QLineEdit* edit : info.findChildren<QLineEdit*>())
            QVERIFY2(edit->isReadOnly(), qPrintable(edit->objectName()));

        // "Universal" suits the stored meter, so the database side starts out checked and the new
        // side unchecked. That is why the new serial field below is disabled and the stored one is
        // not.
        u_BulkTestMeterDiff bulk(KelmPreferences(), stored, entered, QStringLiteral("Universal"), nullptr);
        QCOMPARE(child<QLineEdit>(&bulk, "txtMtrVoltageNew")->text(), QString("120.00"));
        QCOMPARE(child<QLineEdit>(&bulk, "txtMtrFuncCodeDb")->text(), QString("F1"));
        QVERIFY(!child<QLineEdit>(&bulk, "txtMtrSerialNew")->isEnabled());
        QVERIFY(child<QLineEdit>(&bulk, "txtMtrSerialDb")->isEnabled());
        // The check box is disabled even on the checked side: it only displays the value and
        // cannot be changed by the user.
        QVERIFY(!child<QCheckBox>(&bulk, "chkMtrKYZDb")->isEnabled());
    }

    void booleanRows()
    {
        Meter stored = sampleMeter();
        Meter entered = sampleMeter();
        entered.hasKYZ = true;
        entered.isBidirectional = true;
        // A rich-text label with a wrong image path raises no error, so the text checks alone
        // would not notice a missing picture. The resource itself is therefore looked up as well,
        // here and for check_0.png below.
        QVERIFY(QFile::exists(QStringLiteral(":/Library/images/checkBox/check_1.png")));

        u_MeterInfoDiff info(KelmPreferences(), stored, entered, nullptr);
        const QString ticked = child<QLabel>(&info, "lblMtrKYZNew")->text();
        QVERIFY(ticked.contains(QLatin1String("<img src=\":/Library/images/checkBox/check_1.png\"/>")));
        QVERIFY(ticked.contains(QLatin1String("&nbsp;&nbsp;KYZ Capable")));
        QVERIFY(child<QLabel>(&info, "lblMtrKYZDb")->text().contains(QLatin1String("check_0.png")));
        QVERIFY(child<QLabel>(&info, "lblMtrVecArithDb")->text().contains(QLatin1String("Vectorial Arithemetic")));
        QVERIFY(QFile::exists(QStringLiteral(":/Library/images/checkBox/check_0.png")));

        u_BulkTestMeterDiff bulk(KelmPreferences(), stored, entered, QStringLiteral("Universal"), nullptr);
        QVERIFY(child<QCheckBox>(&bulk, "chkMtrKYZNew")->isChecked());
        QVERIFY(!child<QCheckBox>(&bulk, "chkMtrKYZDb")->isChecked());
        QVERIFY(child<QCheckBox>(&bulk, "chkMtrBidirectionalNew")->isChecked());
        QVERIFY(!child<QCheckBox>(&bulk, "chkMtrDemandNew")->isChecked());
    }

    // Both sides get the same meter, because only titles, names, sizes and widget classes matter
    // here. The object names are a contract: the other tests reach the widgets through them.
    void formObjects()
    {
        const Meter m = sampleMeter();
        u_MeterInfoDiff info(KelmPreferences(), m, m, nullptr);
        QCOMPARE(info.windowTitle(), QString("Meter Update Information"));
        QCOMPARE(child<QGroupBox>(&info, "grpDbMeter")->title(), QString("Old"));
        QCOMPARE(child<QGroupBox>(&info, "grpNewMeter")->title(), QString("New"));
        QVERIFY(!child<QGroupBox>(&info, "grpDbMeter")->isCheckable());
        QCOMPARE(child<QPushButton>(&info, "btnApprove")->text(), QString("APPROVE"));
        QCOMPARE(child<QPushButton>(&info, "btnCancel")->styleSheet(), QString("clearButton"));
        // For these fields the label and the value share a base name, so both lists can be built
        // in one loop. Names that differ, such as txtMtrManufacturer beside lblMtrMfg, are added
        // by hand afterwards.
        const QStringList fieldBases{"MtrSerial", "MtrUtilSerial", "MtrComSerial", "MtrForm", "MtrBase", "MtrKh",
                                     "MtrKt", "MtrTa", "MtrClass", "MtrVoltage", "MtrAccClass"};
        QStringList edits, labels;
        for (const QString& b : fieldBases) {
            edits << "txt" + b;
            labels << "lbl" + b;
        }
        edits << "txtMtrManufacturer" << "txtMtrModel" << "txtMtrCatNo" << "txtMtrFuncCode" << "txtMtrNotes";
        labels << "lblMtrMfg" << "lblMtrModel" << "lblMtrCatNum" << "lblMtrFuncCode" << "lblMtrNotes"
               << "lblMtrBidirectional" << "lblMtrKYZ" << "lblMtrDemand" << "lblMtrVecArith";
        for (const QString& n : inBothBoxes(edits) + inBothBoxes({"spnMtrMult"}, "_DB", "_NEW"))
            QVERIFY2(child<QLineEdit>(&info, n), qPrintable(n));
        for (const QString& n : inBothBoxes(labels) + inBothBoxes({"lblMult"}, "_DB", "_NEW"))
            QVERIFY2(child<QLabel>(&info, n), qPrintable(n));

        u_BulkTestMeterDiff bulk(KelmPreferences(), m, m, QStringLiteral("Universal"), nullptr);
        QCOMPARE(bulk.windowTitle(), QString("Conflicting meter information"));
        // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
        QCOMPARE(bulk.minimumSize(), QSize(880, 580));
        QCOMPARE(bulk.maximumSize(), QSize(880, 580));
        QVERIFY(child<QLabel>(&bulk, "lblTitle")->wordWrap());
        QCOMPARE(child<QPushButton>(&bulk, "btnContinue")->text(), QString("CONTINUE"));
        // The same lists serve the second dialog once its differences are taken out: it has no
        // notes, and it shows the four yes/no properties as check boxes instead of labels.
        edits.removeAll("txtMtrNotes");
        labels.removeAll("lblMtrNotes");
        for (const char* b : {"lblMtrBidirectional", "lblMtrKYZ", "lblMtrDemand", "lblMtrVecArith"})
            labels.removeAll(b);
        for (const QString& n : inBothBoxes(edits))
            QVERIFY2(child<QLineEdit>(&bulk, n), qPrintable(n));
        for (const QString& n : inBothBoxes(labels))
            QVERIFY2(child<QLabel>(&bulk, n), qPrintable(n));
        for (const QString& n : inBothBoxes({"chkMtrBidirectional", "chkMtrKYZ", "chkMtrDemand", "chkMtrVecArith"}))
            QVERIFY2(child<QCheckBox>(&bulk, n), qPrintable(n));
        QCOMPARE(child<QCheckBox>(&bulk, "chkMtrVecArithDb")->text(), QString("Vectorial Arithmetic"));
        QVERIFY(!child<QWidget>(&bulk, "txtMtrNotesDb"));
    }

    // Each row gives the configured order and the resulting rows from the top. An entry that is
    // neither "Meter SN" nor "Utility Serial", compared with letter case, stands for the comm
    // serial; repeats are dropped, and serials not named follow at the end.
    void serialOrder_data()
    {
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QStringList>("rows"); // value objects from the top
        const QString sn = QStringLiteral("txtMtrSerial"), util = QStringLiteral("txtMtrUtilSerial"),
                      com = QStringLiteral("txtMtrComSerial");
        QTest::newRow("default") << QStringList{"Meter SN", "Comm Serial", "Utility Serial"}
                                 << QStringList{sn, com, util};
        QTest::newRow("utility first") << QStringList{"Utility Serial", "Meter SN", "Comm Serial"}
                                       << QStringList{util, sn, com};
        QTest::newRow("unknown entry names the comm serial")
            << QStringList{"Badge", "Utility Serial", "Meter SN"} << QStringList{com, util, sn};
        // "meter sn" does not match because of its letter case, so it counts as the comm serial
        // and takes the first row. "Meter SN" then takes the second and "Utility Serial" the
        // third.
        QTest::newRow("case matters") << QStringList{"meter sn", "Meter SN", "Utility Serial"}
                                      << QStringList{com, sn, util};
        // The second "Utility Serial" uses up no row: utility and meter serial fill rows 0 and 1,
        // and the comm serial, never named, fills row 2.
        QTest::newRow("named twice, the rest follow")
            << QStringList{"Utility Serial", "Utility Serial", "Meter SN"} << QStringList{util, sn, com};
        QTest::newRow("short list") << QStringList{"Comm Serial"} << QStringList{com, sn, util};
        // Five entries still give three rows: the repeated "Meter SN" is skipped, and "x" would
        // mean the comm serial again, which already has its place.
        QTest::newRow("long list") << QStringList{"Meter SN", "Utility Serial", "Meter SN", "Comm Serial", "x"}
                                   << QStringList{sn, util, com};
    }

    void serialOrder()
    {
        QFETCH(QStringList, order);
        QFETCH(QStringList, rows);
        KelmPreferences prefs = prefsWithOrder(order);
        const Meter m = sampleMeter();
        u_MeterInfoDiff info(prefs, m, m, nullptr);
        u_BulkTestMeterDiff bulk(prefs, m, m, QStringLiteral("Universal"), nullptr);
        // The serials take rows 0 to 2 in the information dialog and rows 4 to 6 in the bulk-test
        // dialog. With "utility first" and n = 1, the meter serial's label is expected at 101 and
        // its field at 113, and in the bulk-test dialog at 501 and 513.
        for (int n = 0; n < 3; ++n) {
            for (const char* box : {"Db", "New"}) {
                const QString field = rows.at(n) + box;
                // A label is named like its field except for the prefix, and it has to move
                // together with the field: txtMtrSerialDb leads to lblMtrSerialDb.
                const QString label = QString(field).replace(QLatin1String("txt"), QLatin1String("lbl"));
                // Label in column 0, field in column 1 spanning three columns.
                QCOMPARE(gridRow(child<QWidget>(&info, label)), n * 100 + 0 + 1);
                QCOMPARE(gridRow(child<QWidget>(&info, field)), n * 100 + 10 + 3);
                QCOMPARE(gridRow(child<QWidget>(&bulk, label)), (n + 4) * 100 + 0 + 1);
                QCOMPARE(gridRow(child<QWidget>(&bulk, field)), (n + 4) * 100 + 10 + 3);
            }
        }
        // The rows below stay where they were.
        QCOMPARE(gridRow(child<QWidget>(&info, "txtMtrFormDb")), 3 * 100 + 10 + 1);
        QCOMPARE(gridRow(child<QWidget>(&bulk, "txtMtrManufacturerNew")), 7 * 100 + 10 + 3);
    }

    // The label texts come from the preferences, with a colon appended, while the object names
    // stay fixed. Only the meter serial differs here, so its label must be marked under its
    // configured name too.
    void serialLabelsFromNomenclature()
    {
        KelmPreferences prefs;
        prefs.nomMeterSN = QStringLiteral("Badge");
        prefs.nomUtilitySerial = QStringLiteral("Asset");
        prefs.nomCommSerial = QStringLiteral("<b>Radio</b>");
        Meter stored = sampleMeter();
        Meter entered = sampleMeter();
        entered.meterSerial = QStringLiteral("other");
        for (bool bulkDialog : {false, true}) {
            std::unique_ptr<Iu_Popup> dialog;
            if (bulkDialog)
                dialog = std::make_unique<u_BulkTestMeterDiff>(prefs, stored, entered, "Universal", nullptr);
            else
                dialog = std::make_unique<u_MeterInfoDiff>(prefs, stored, entered, nullptr);
            for (const char* box : {"Db", "New"}) {
                auto* sn = child<QLabel>(dialog.get(), QStringLiteral("lblMtrSerial") + box);
                QCOMPARE(sn->text(), QString("Badge:"));
                QCOMPARE(sn->styleSheet(), QString("diff"));
                QCOMPARE(child<QLabel>(dialog.get(), QStringLiteral("lblMtrUtilSerial") + box)->text(),
                         QString("Asset:"));
                auto* com = child<QLabel>(dialog.get(), QStringLiteral("lblMtrComSerial") + box);
                QCOMPARE(com->text(), QString("<b>Radio</b>:"));
                // A label left on automatic format would take "<b>Radio</b>" for rich text and
                // show a bold word without the tags. Plain text shows the configured name as it
                // was typed.
                QCOMPARE(com->textFormat(), Qt::PlainText);
            }
        }
    }

    // The first column holds either the object name of a button to click or one of the two special
    // words "close" and "Escape". Every way out except the approve button must count as a
    // rejection.
    void informationAnswers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result");
        QTest::newRow("approve") << "btnApprove" << int(QDialog::Accepted);
        QTest::newRow("cancel") << "btnCancel" << int(QDialog::Rejected);
        QTest::newRow("close button") << "close" << int(QDialog::Rejected);
        QTest::newRow("Escape") << "Escape" << int(QDialog::Rejected);
    }

    void informationAnswers()
    {
        QFETCH(QString, how);
        QFETCH(int, result);
        Meter stored = sampleMeter();
        Meter entered = sampleMeter();
        entered.meterModel = QStringLiteral("M2");
        // Gives the entered record a key other than the sample's 41, so that a returned stored
        // record would be noticed by its key as well as by its model.
        entered.recordKey = 7;
        u_MeterInfoDiff dialog(KelmPreferences(), stored, entered, nullptr);
        QSignalSpy finished(&dialog, &QDialog::finished);
        // The dialog has to be visible before it is closed, because QDialog turns close() into a
        // rejection, and so emits finished, only while it is shown.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        if (how == QLatin1String("close"))
            dialog.close();
        else if (how == QLatin1String("Escape"))
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(child<QPushButton>(&dialog, how), Qt::LeftButton);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), result);
        // The entered meter is returned after a rejection too, so callers have to look at the
        // dialog's result and not at the meter to learn the answer. The key is compared
        // separately, so the check does not depend on which fields the equality of Meter covers.
        QCOMPARE(dialog.getChosenMeter(), entered);
        QCOMPARE(dialog.getChosenMeter().recordKey, entered.recordKey);
    }

    void serviceCheck_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("service");
        QTest::addColumn<bool>("suits");
        QTest::newRow("field service of the form") << 9 << "4-Wire, Wye" << true;
        QTest::newRow("field service not of the form") << 11 << "4-Wire, Wye" << false;
        QTest::newRow("the form's own SP service") << 9 << "SP 4-Wire, Wye" << true;
        QTest::newRow("another SP service") << 2 << "SP 4-Wire, Wye" << false;
        QTest::newRow("residential form, residential SP") << 2 << "SP 3-Wire, Residential" << true;
        QTest::newRow("Universal suits a known form") << 11 << "Universal" << true;
        QTest::newRow("Universal suits an unknown form") << 7 << "Universal" << true;
        QTest::newRow("unknown form") << 7 << "4-Wire, Wye" << false;
        // 265 is 256 + 9, so cutting it down to one byte would give form 9, which does suit this
        // service. The check has to work on the full number or reject it before narrowing.
        QTest::newRow("form beyond a byte does not wrap to form 9") << 265 << "4-Wire, Wye" << false;
        // -247 is 9 - 256, so its low byte is 9 as well; a negative form must not pass as form 9
        // either.
        QTest::newRow("negative form") << -247 << "4-Wire, Wye" << false;
        QTest::newRow("unknown service") << 9 << "5-Wire" << false;
    }

    void serviceCheck()
    {
        QFETCH(int, form);
        QFETCH(QString, service);
        QFETCH(bool, suits);
        QCOMPARE(MeterServiceCheck::suits(withForm(form, "s"), getService(service)), suits);
    }

    // The bulk-test dialog's choices, driven by clicks on its boxes and buttons.
    void bulkChoices_data()
    {
        QTest::addColumn<int>("storedForm");
        QTest::addColumn<int>("enteredForm");
        QTest::addColumn<QString>("service");
        QTest::addColumn<QStringList>("clicks");    // boxes clicked before CONTINUE
        QTest::addColumn<bool>("storedUsable");     // "Use Database" enabled
        QTest::addColumn<QString>("chosen");        // serial of the meter used; empty: refused
        QTest::addColumn<QString>("warningEnd");    // end of the warning when refused

        const QString wye = QStringLiteral("4-Wire, Wye");
        // Form 9 suits the service and form 11 does not, so the database side is preselected and
        // CONTINUE takes it without a warning, although the new meter would be refused.
        QTest::newRow("stored suits, kept") << 9 << 11 << wye << QStringList() << true << "stored" << "";
        QTest::newRow("stored suits, new chosen and suits")
            << 9 << 16 << wye << QStringList{"grpNewMeter"} << true << "entered" << "";
        QTest::newRow("new chosen, does not suit")
            << 9 << 11 << wye << QStringList{"grpNewMeter"} << true << "" << ": 4-Wire, Wye";
        QTest::newRow("new chosen then database again")
            << 9 << 11 << wye << QStringList{"grpNewMeter", "grpDbMeter"} << true << "stored" << "";
        QTest::newRow("checked database box clicked stays checked")
            << 9 << 11 << wye << QStringList{"grpDbMeter"} << true << "stored" << "";
        // The first click selects the new side and the second hits a box that is already checked.
        // A plain checkable group box would now be unchecked, leaving no side selected.
        QTest::newRow("checked new box clicked stays checked")
            << 9 << 16 << wye << QStringList{"grpNewMeter", "grpNewMeter"} << true << "entered" << "";
        QTest::newRow("stored does not suit: new preselected")
            << 11 << 9 << wye << QStringList() << false << "entered" << "";
        // The click must have no effect: the stored form 11 does not suit, its box is disabled,
        // and the preselected new meter stays chosen.
        QTest::newRow("disabled database box takes no click")
            << 11 << 9 << wye << QStringList{"grpDbMeter"} << false << "entered" << "";
        // The new side is preselected because the stored one does not suit, even though it does
        // not suit either. The problem only shows on CONTINUE, as a warning.
        QTest::newRow("neither suits") << 11 << 11 << wye << QStringList() << false << "" << ": 4-Wire, Wye";
        QTest::newRow("SP service named without its prefix")
            << 2 << 9 << "SP 3-Wire, Residential" << QStringList{"grpNewMeter"} << true << ""
            << ": 3-Wire, Residential";
        QTest::newRow("Universal takes the new side") << 11 << 2 << "Universal" << QStringList{"grpNewMeter"}
                                                      << true << "entered" << "";
        QTest::newRow("Universal takes the stored side") << 11 << 2 << "Universal" << QStringList() << true
                                                         << "stored" << "";
    }

    void bulkChoices()
    {
        QFETCH(int, storedForm);
        QFETCH(int, enteredForm);
        QFETCH(QString, service);
        QFETCH(QStringList, clicks);
        QFETCH(bool, storedUsable);
        QFETCH(QString, chosen);
        QFETCH(QString, warningEnd);

        // The dialog is not given this object, yet the warning it raises is recorded here. It
        // therefore has to be created before the click on CONTINUE and outlive it.
        ScriptedPromptService prompts;
        Meter stored = withForm(storedForm, "stored");
        // Key and inserter are set apart from the entered record's, because the comparison ignores
        // both. They prove at the end that the whole chosen record is returned and not a mix of
        // the two sides.
        stored.recordKey = 1234;
        stored.insertedBy = QStringLiteral("earlier");
        const Meter entered = withForm(enteredForm, "entered");
        u_BulkTestMeterDiff dialog(KelmPreferences(), stored, entered, service, nullptr);
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        auto* db = child<QGroupBox>(&dialog, "grpDbMeter");
        auto* other = child<QGroupBox>(&dialog, "grpNewMeter");
        // When the stored meter does not suit the service, its box is disabled, unchecked and
        // explained in its title, and the new side is selected instead. Otherwise the database
        // side is the default.
        QCOMPARE(db->isEnabled(), storedUsable);
        QCOMPARE(db->isChecked(), storedUsable);
        QCOMPARE(other->isChecked(), !storedUsable);
        QCOMPARE(db->title(), storedUsable ? QString("Use Database")
                                           : QString("Use Database - Incompatible with service"));

        for (const QString& name : clicks) {
            clickBox(child<QGroupBox>(&dialog, name));
            QVERIFY(db->isChecked() != other->isChecked()); // a pair of radio buttons
        }
        // An unchecked box shows its fields disabled.
        QCOMPARE(child<QLineEdit>(&dialog, "txtMtrSerialDb")->isEnabled(), db->isChecked());

        QTest::mouseClick(child<QPushButton>(&dialog, "btnContinue"), Qt::LeftButton);
        if (chosen.isEmpty()) {
            // A refusal shows exactly one warning and leaves the dialog open, so the user can pick
            // the other side or cancel. No finished signal may come before the click on the cancel
            // button.
            QCOMPARE(finished.count(), 0);
            QCOMPARE(prompts.questions().size(), 1);
            const PromptQuestion q = prompts.questions().at(0);
            QCOMPARE(q.kind, PromptQuestion::Kind::Warning);
            QCOMPARE(q.title, QString("Error"));
            QCOMPARE(q.text, "The selected meter information is not compatible for the service" + warningEnd);
            QVERIFY(dialog.isVisible());
            QTest::mouseClick(child<QPushButton>(&dialog, "btnCancel"), Qt::LeftButton);
            QCOMPARE(finished.count(), 1);
            QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Rejected));
        } else {
            QCOMPARE(prompts.questions().size(), 0);
            QCOMPARE(finished.count(), 1);
            QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Accepted));
            const Meter expected = chosen == QLatin1String("stored") ? stored : entered;
            const Meter got = dialog.getChosenMeter();
            QCOMPARE(got, expected);
            QCOMPARE(got.recordKey, expected.recordKey);
            QCOMPARE(got.insertedBy, expected.insertedBy);
        }
    }

    // Closing the window rejects even though the preselected meter suits the service; only
    // CONTINUE accepts a choice.
    void bulkCloseButtonRejects()
    {
        const Meter m = withForm(9, "x");
        u_BulkTestMeterDiff dialog(KelmPreferences(), m, m, QStringLiteral("4-Wire, Wye"), nullptr);
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.close();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Rejected));
    }

    // Covers the case that no side is selected, which the clicks in bulkChoices never reach: the
    // result is a default meter and no refusal text. An empty refusal therefore does not by itself
    // mean that a usable meter was chosen.
    void choiceWithoutSide()
    {
        const BulkMeterChoice choice(withForm(11, "stored"), withForm(9, "entered"), QStringLiteral("4-Wire, Wye"));
        QVERIFY(!choice.storedSuits());
        // The stored form 11 does not suit the service, so the choice starts on the entered side,
        // as the preselection in the dialog does.
        QCOMPARE(choice.initialSide(), BulkMeterChoice::EnteredSide);
        QCOMPARE(choice.chosenMeter(BulkMeterChoice::NoSide), Meter());
        QVERIFY(choice.refusal(BulkMeterChoice::NoSide).isEmpty());
        QVERIFY(!choice.refusal(BulkMeterChoice::StoredSide).isEmpty());
        QVERIFY(choice.service() == Service::wire4Wye());
    }

    // A marked field is painted yellow, read-only or disabled, and so is its label.
    void diffLook()
    {
        Meter stored = sampleMeter();
        Meter entered = sampleMeter();
        entered.meterModel = QStringLiteral("M2");
        // "Universal" keeps the database side selected, so the new side's fields are disabled. One
        // dialog thus shows the mark in both states, which a style rule for disabled fields could
        // otherwise paint over.
        u_BulkTestMeterDiff dialog(KelmPreferences(), stored, entered, QStringLiteral("Universal"), nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Right of a field's short text; left of a label's right-aligned one.
        const auto background = [&](const char* name) {
            QWidget* w = child<QWidget>(&dialog, name);
            // The sampled pixel must hit background and not a letter. Fields are probed ten pixels
            // from the right edge, labels two pixels from the left edge, both at half height.
            const int x = qobject_cast<QLabel*>(w) ? 2 : w->width() - 10;
            return w->grab().toImage().pixelColor(x, w->height() / 2);
        };
        QCOMPARE(background("txtMtrModelDb"), QColor(Qt::yellow));  // read-only
        QCOMPARE(background("txtMtrModelNew"), QColor(Qt::yellow)); // disabled
        QCOMPARE(background("lblMtrModelNew"), QColor(Qt::yellow));
        // The manufacturer is equal on both sides, so it keeps the normal look. The named colour
        // "lightgray" is (211, 211, 211), whereas Qt::lightGray is (192, 192, 192), so the
        // constant would not match here.
        QCOMPARE(background("txtMtrManufacturerDb"), QColor("lightgray")); // the sheet's colour name
    }
};

// The dialogs are widgets and need a full QApplication. Because the class with Q_OBJECT is defined
// in a source file, its generated moc code has to be included after it; without that the build
// fails at linking.
KELM_TEST_MAIN_IMPL(QApplication, TestMeterDiff)
#include "tst_meterdiff.moc"
