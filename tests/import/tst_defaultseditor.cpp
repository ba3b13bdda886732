/*
 * Drives the defaults editor through its named child widgets and compares what it shows, stores
 * and asks with the database, the custom-code file and the recorded prompts. The helpers in the
 * unnamed namespace find a widget by object name, let pending reads and writes finish, and then
 * read or act. Form defaults are checked in the test database, HLN codes in CSV files. The two
 * default code tables are written once for the run, while the database is reset and the
 * custom-code file removed before each test function and data row. A test that needs stored data
 * therefore writes it itself, before it builds the dialog.
 */
#include "ImportTestDb.h"

#include "import/DefaultsEditorRules.h"
#include "import/dialogs/u_ComboBoxDelegate.h"
#include "import/dialogs/u_Defaults.h"
#include "import/tables/HlnCodeFiles.h"
#include "import/tables/HlnCodeTable.h"
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"
#include "ui/shell/PopupRegistry.h"
#include "ui/shell/u_MainWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

namespace {

// Digit 1-2 code "AB" (form 12, base K, 208 V, TA 30) and digit 3 code "X".
const QByteArray kChar12 =
    "TEST CODE,FORM,BASE,VOLTS,TA,Kh (Watthours per disk revolution),RR,Phase,Wire,Kt (electronic test pulse value)\n"
    "AB,12,K,208,30,7.2,1.5,1,3,0.6\n";
// The first column is matched with the third character of a code: "ABX" takes its values from the
// AB row above and "Maker X" from here.
const QByteArray kChar3 = "Barcode Character,HLN Internal  Meter Data System Code,Manufacturer Name\n"
                          "X,12,Maker X\n";

// Replaces the whole file; it is closed, and so flushed, when the helper returns. A failed QVERIFY
// in a helper marks the test as failed but returns from the helper only, so the calling test runs
// on.
void writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// A file that cannot be opened gives the same empty array as an empty file, so compare the result
// with non-empty content only.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The header comes from HlnCodeFiles, so the rows must follow its column order. They bring their
// own line ends.
QByteArray customFile(const QByteArray& rows)
{
    return QByteArray(HlnCodeFiles::customHeader()) + '\n' + rows;
}

// A missing widget ends the whole test program through qFatal, so callers may use the result
// without a null check. The type counts too: a widget of the right name but another class is not
// found.
template <typename T>
T* child(QWidget& parent, const char* name)
{
    T* w = parent.findChild<T*>(QLatin1String(name));
    if (!w)
        qFatal("missing %s", name);
    return w;
}

// The editor reads and writes its form defaults off the window's thread:
// what it shows or stored is looked at once they answered.
void settle(QWidget& d)
{
    // qWaitFor keeps the event loop running, so an answer posted to this thread can arrive. Any
    // widget other than the editor passes without a wait.
    if (auto* defaults = qobject_cast<u_Defaults*>(&d))
        QVERIFY(QTest::qWaitFor([defaults] { return !defaults->readsFile(); }));
}

QString text(QWidget& d, const char* combo)
{
    settle(d);
    return child<QComboBox>(d, combo)->currentText();
}

double value(QWidget& d, const char* spin)
{
    settle(d);
    return child<QDoubleSpinBox>(d, spin)->value();
}

// The first wait keeps a late answer from overwriting the selection, the second lets what the
// selection loads arrive. findText matches the whole text with its case, and a missing item fails
// here; an index of -1 would silently clear the box.
void choose(QWidget& d, const char* combo, const QString& item)
{
    settle(d);
    QComboBox* box = child<QComboBox>(d, combo);
    const int index = box->findText(item);
    QVERIFY2(index >= 0, qPrintable(item));
    box->setCurrentIndex(index);
    settle(d);
}

// Waits on both sides: the button acts on loaded fields, and the work it starts is finished before
// the test looks at prompts or records.
void click(QWidget& d, const char* button)
{
    settle(d);
    QTest::mouseClick(child<QAbstractButton>(d, button), Qt::LeftButton);
    settle(d);
}

// Replaces the text key by key, so the editor sees "A" on the way to "AB". An empty code needs the
// Delete key, because keyClicks with no characters would leave the selected text in place. There
// is no wait in here; the reading helpers and click do that.
void typeCode(QWidget& d, const QString& code)
{
    QLineEdit* edit = child<QComboBox>(d, "cmbHLNCode")->lineEdit();
    QVERIFY(edit);
    edit->selectAll();
    if (code.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, code);
}

QString label(QWidget& d, const char* name)
{
    settle(d);
    return child<QLabel>(d, name)->text();
}

} // namespace

// Each test that opens the editor declares its ScriptedPromptService first, so the service is
// there when the dialog is built and outlives it.
class TestDefaultsEditor : public QObject
{
    Q_OBJECT

    ImportTestDb db;

private slots:
    // Opening a file for writing creates no missing folders, so the data folder is made before the
    // files are written.
    void initTestCase()
    {
        // As the program makes it at its start.
        QVERIFY(QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
        QVERIFY(db.makeTemplate());
        writeFile(HlnCodeTable::defaultChar12Path(), kChar12);
        writeFile(HlnCodeTable::defaultChar3Path(), kChar3);
    }

    // Removing a file that does not exist merely returns false, which is fine here. Without the
    // removal, the Q1 row of unlistedCustomValuesSurviveSave would turn up in the exact code lists
    // that customCodeSaveAndDelete expects.
    void init()
    {
        QVERIFY(db.reset());
        QFile::remove(HlnCodeTable::customCodesPath());
    }

    // The first two characters and the third are looked up separately, and both must be known:
    // "ABQ" fails on its third character, "QQX" on its first two. Outer blanks do not count
    // towards the length, so " AB " passes.
    void defaultCodeTest_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("isDefault");
        QTest::newRow("digit 1-2 code") << "AB" << true;
        QTest::newRow("trimmed") << " AB " << true;
        QTest::newRow("case counts") << "ab" << false;
        QTest::newRow("with digit 3 code") << "ABX" << true;
        QTest::newRow("unknown digit 3") << "ABQ" << false;
        QTest::newRow("digit 3 alone") << "QQX" << false;
        QTest::newRow("four characters") << "ABXY" << false;
        QTest::newRow("one character") << "A" << false;
    }

    void defaultCodeTest()
    {
        QFETCH(QString, code);
        const HlnCodeTable table;
        QTEST(DefaultsEditorRules::isDefaultCode(table, code), "isDefault");
    }

    void opensOnTheFirstFormsPreset()
    {
        ScriptedPromptService prompts;
        u_Defaults d(KelmPreferences(), nullptr);
        QCOMPARE(d.windowTitle(), QStringLiteral("Defaults Settings"));
        QCOMPARE(text(d, "cmbFormDefaults"), QStringLiteral("166"));
        QCOMPARE(label(d, "labelSavedFormDefaults"), QStringLiteral("No Set Default"));
        QVERIFY(child<QPushButton>(d, "btnDeleteFormDefault")->isHidden());
        QCOMPARE(text(d, "cmbMtrBase"), QStringLiteral("S"));
        QCOMPARE(text(d, "cmbMtrAccClass"), QStringLiteral("1.0"));

        // Without a custom-code file the code box opens empty, yet the other boxes of this tab
        // still take the values of form 166.
        QCOMPARE(text(d, "cmbHLNCode"), QString());
        QCOMPARE(label(d, "labelSaveHLNDefaults"), QStringLiteral("No Set Default"));
        QCOMPARE(text(d, "cmbForm_CHC"), QStringLiteral("166"));
        QCOMPARE(text(d, "cmbMtrBase_CHC"), QStringLiteral("S"));
        QCOMPARE(text(d, "cmbVoltage_CHC"), QStringLiteral("120.00"));
        QCOMPARE(text(d, "cmbMtrClass_CHC"), QStringLiteral("20"));
        QCOMPARE(text(d, "cmbMtrAccClass_CHC"), QStringLiteral("1.0"));
        QCOMPARE(value(d, "spnMtrTA_CHC"), 2.5);
        QCOMPARE(value(d, "spnMtrKh_CHC"), 1.8);
        QCOMPARE(value(d, "spnMtrKt_CHC"), 1.8);
        QCOMPARE(value(d, "spnMtrMult_CHC"), 1.0);
        // Index 0 holds 600.00 and 480, so a box that fell back to its first item would show these
        // and not the value of a preset.
        QCOMPARE(child<QComboBox>(d, "cmbVoltage")->itemText(0), QStringLiteral("600.00"));
        QCOMPARE(child<QComboBox>(d, "cmbMtrClass")->itemText(0), QStringLiteral("480"));
        QVERIFY(prompts.questions().isEmpty());
    }

    // Selecting a class sets the TA box's maximum and value, whatever was
    // selected before; a form without a stored default brings its preset.
    void cascades_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QString>("taBox");
        QTest::addColumn<double>("taMaximum");
        QTest::addColumn<double>("ta");
        QTest::addColumn<QString>("classShown");

        QTest::newRow("class 2") << "cmbMtrClass" << QStringList{"2"} << "spnMtrTA" << 2.0 << 0.25 << "2";
        // The maximum has to be raised before the value is set: a spin box cuts a value to its
        // range, so 50 set under the old maximum of 2 would end as 2.
        QTest::newRow("2 then 480") << "cmbMtrClass" << QStringList{"2", "480"} << "spnMtrTA" << 480.0 << 50.0 << "480";
        // Going down from 480, the old TA of 50 would merely be cut to 20 by the new maximum. The
        // expected 2.5 shows that the value is set anew.
        QTest::newRow("2, 480, 20") << "cmbMtrClass" << QStringList{"2", "480", "20"} << "spnMtrTA" << 20.0 << 2.5
                                    << "20";
        QTest::newRow("code tab: 2, 480, 20")
            << "cmbMtrClass_CHC" << QStringList{"2", "480", "20"} << "spnMtrTA_CHC" << 20.0 << 2.5 << "20";
        QTest::newRow("code tab: 2") << "cmbMtrClass_CHC" << QStringList{"2"} << "spnMtrTA_CHC" << 2.0 << 0.25 << "2";
        // Choosing a form selects its class as well, so the class cascade applies: form 2 brings
        // class 200 and with it a maximum of 200 and a TA of 30.
        QTest::newRow("form 2 preset") << "cmbFormDefaults" << QStringList{"2"} << "spnMtrTA" << 200.0 << 30.0 << "200";
        QTest::newRow("form 2 then 9") << "cmbFormDefaults" << QStringList{"2", "9"} << "spnMtrTA" << 20.0 << 2.5
                                       << "20";
        QTest::newRow("code tab: form 2") << "cmbForm_CHC" << QStringList{"2"} << "spnMtrTA_CHC" << 200.0 << 30.0
                                          << "200";
    }

    void cascades()
    {
        QFETCH(QString, list);
        QFETCH(QStringList, chosen);
        QFETCH(QString, taBox);
        ScriptedPromptService prompts;
        u_Defaults d(KelmPreferences(), nullptr);
        for (const QString& item : chosen)
            choose(d, qPrintable(list), item);
        QDoubleSpinBox* ta = child<QDoubleSpinBox>(d, qPrintable(taBox));
        QTEST(ta->maximum(), "taMaximum");
        QTEST(ta->value(), "ta");
        // Widgets of the code tab end in "_CHC", so the name of the TA box also tells which class
        // box to read.
        const bool codeTab = taBox.endsWith(QLatin1String("_CHC"));
        QTEST(text(d, codeTab ? "cmbMtrClass_CHC" : "cmbMtrClass"), "classShown");
    }

    // Ticks the box and types a code first. On untouched fields the last two checks would pass
    // even if the preset left them alone.
    void formPresetFields()
    {
        ScriptedPromptService prompts;
        u_Defaults d(KelmPreferences(), nullptr);
        child<QCheckBox>(d, "chkMtrKYZ")->setChecked(true);
        QTest::keyClicks(child<QLineEdit>(d, "txtFunctionalityCode"), "F1");
        choose(d, "cmbFormDefaults", "2");
        QCOMPARE(text(d, "cmbVoltage"), QStringLiteral("240.00"));
        QCOMPARE(value(d, "spnMtrKh"), 7.2);
        QCOMPARE(value(d, "spnMtrKt"), 7.2);
        QVERIFY(!child<QCheckBox>(d, "chkMtrKYZ")->isChecked());
        QVERIFY(child<QLineEdit>(d, "txtFunctionalityCode")->text().isEmpty());
    }

    // Takes one dialog through the whole life of a form default: absent, refused, stored,
    // replaced, kept and deleted. Records are read through a new DatabaseHandle each time, so the
    // checks see the database and not the editor's fields. A recordKey of 0 means that no default
    // is stored. The prompts are cleared between steps, so that texts() holds those of the current
    // step.
    void formDefaultSaveAndDelete()
    {
        ScriptedPromptService prompts;
        u_Defaults d(KelmPreferences(), nullptr);
        choose(d, "cmbFormDefaults", "9");

        // Nothing stored: deleting is refused without a question.
        click(d, "btnDeleteFormDefault");
        QCOMPARE(prompts.texts(), QStringList{"Unable to delete 9 default. Default not in Database."});

        // Form 9 with the record defaults equals an empty default: nothing written.
        prompts.clear();
        click(d, "btnSaveFormDefault");
        // This wording goes with a save that had nothing to write; a save that stores a record
        // reports "Successfully Changed" below.
        QCOMPARE(prompts.texts(), QStringList{"Successfully saved: 9"});
        QCOMPARE(DatabaseHandle(ImportTestDb::kelmDbPath()).getMeterLibraryForm("9").recordKey, qint64(0));

        // A Kt above the Kh fails validation and stores nothing.
        prompts.clear();
        child<QDoubleSpinBox>(d, "spnMtrKt")->setValue(3.6);
        click(d, "btnSaveFormDefault");
        QCOMPARE(prompts.questions().size(), 1);
        QCOMPARE(prompts.questions().at(0).kind, PromptQuestion::Kind::Warning);
        QVERIFY(prompts.texts().at(0).startsWith("Failed to save: 4: "));
        QCOMPARE(DatabaseHandle(ImportTestDb::kelmDbPath()).getMeterLibraryForm("9").recordKey, qint64(0));

        prompts.clear();
        // The Kt box still holds the refused 3.6. Raising the Kh to 3.6 makes the two equal, which
        // passes validation.
        child<QDoubleSpinBox>(d, "spnMtrKh")->setValue(3.6);
        click(d, "btnSaveFormDefault");
        QCOMPARE(prompts.texts(), QStringList{"Successfully Changed: 9"});
        const MeterLibrary first = DatabaseHandle(ImportTestDb::kelmDbPath()).getMeterLibraryForm("9");
        QCOMPARE(first.meterKh, 3.6);
        QCOMPARE(text(d, "cmbFormDefaults"), QStringLiteral("9"));
        QCOMPARE(label(d, "labelSavedFormDefaults"), QStringLiteral("Custom Default"));
        QCOMPARE(child<QComboBox>(d, "cmbFormDefaults")->styleSheet(), u_Defaults::highlightStyle());
        auto* delegate = qobject_cast<u_ComboBoxDelegate*>(child<QComboBox>(d, "cmbFormDefaults")->itemDelegate());
        QVERIFY(delegate);
        QCOMPARE(delegate->highlighted(), QStringList{"9"});

        // A change replaces the stored default: the old one is marked dirty.
        prompts.clear();
        child<QDoubleSpinBox>(d, "spnMtrKh")->setValue(7.2);
        click(d, "btnSaveFormDefault");
        QCOMPARE(prompts.texts(), QStringList{"Successfully Changed: 9"});
        const MeterLibrary second = DatabaseHandle(ImportTestDb::kelmDbPath()).getMeterLibraryForm("9");
        QCOMPARE(second.meterKh, 7.2);
        // A changed default gets a record and key of its own; the stored one is not edited in
        // place.
        QVERIFY(second.recordKey != first.recordKey);

        // "No" keeps it, "Yes" removes it.
        prompts.clear();
        // The answer must be queued before the click, because the question is asked and answered
        // before click returns.
        prompts.scriptNo();
        click(d, "btnDeleteFormDefault");
        QCOMPARE(prompts.texts(), QStringList{"Are you sure you want to delete Form Default 9?"});
        QCOMPARE(DatabaseHandle(ImportTestDb::kelmDbPath()).getMeterLibraryForm("9").recordKey, second.recordKey);
        prompts.scriptYes();
        click(d, "btnDeleteFormDefault");
        QCOMPARE(DatabaseHandle(ImportTestDb::kelmDbPath()).getMeterLibraryForm("9").recordKey, qint64(0));
        QCOMPARE(text(d, "cmbFormDefaults"), QStringLiteral("9"));
        QCOMPARE(label(d, "labelSavedFormDefaults"), QStringLiteral("No Set Default"));
    }

    // A stored voltage missing from the list is shown as such and saved back
    // unchanged (never as the first item, 600 V).
    void unlistedStoredVoltageSurvivesSave()
    {
        // No form is set, yet the record is found under "9" below: that is the form a new
        // MeterLibrary carries.
        MeterLibrary stored;
        stored.recordKey = DatabaseHandle::generateRecordKey();
        stored.meterVoltage = 208.0;
        QCOMPARE(DatabaseHandle(ImportTestDb::kelmDbPath()).saveMeterLibraryForm(stored).errorCode, 0);

        ScriptedPromptService prompts;
        u_Defaults d(KelmPreferences(), nullptr);
        choose(d, "cmbFormDefaults", "9");
        QCOMPARE(text(d, "cmbVoltage"), QStringLiteral("208.00"));
        // The missing voltage becomes a list item of its own, here at index 4, so it can be
        // selected and saved like the others.
        QCOMPARE(child<QComboBox>(d, "cmbVoltage")->itemText(4), QStringLiteral("208.00"));
        // Changing another field gives the save something to write. The new key then proves that
        // 208 V went through the dialog into a second record and was not just read back from the
        // first.
        child<QCheckBox>(d, "chkMtrKYZ")->setChecked(true);
        click(d, "btnSaveFormDefault");
        QCOMPARE(prompts.texts(), QStringList{"Successfully Changed: 9"});
        const MeterLibrary saved = DatabaseHandle(ImportTestDb::kelmDbPath()).getMeterLibraryForm("9");
        QVERIFY(saved.recordKey != stored.recordKey);
        QVERIFY(saved.hasKYZ);
        QCOMPARE(saved.meterVoltage, 208.0);
    }

    void unlistedCustomValuesSurviveSave()
    {
        // The file must exist before the dialog is built, since its code is shown on opening. In
        // this row 2.500000 is the TA, 30 the class, 208.000000 the voltage and 0.300000 the
        // accuracy class.
        writeFile(HlnCodeTable::customCodesPath(),
                  customFile("Q1,9,S,1.800000,1.800000,2.500000,30,208.000000,0.300000,1,,,,0,0,0,0\n"));
        ScriptedPromptService prompts;
        u_Defaults d(KelmPreferences(), nullptr);
        QCOMPARE(text(d, "cmbHLNCode"), QStringLiteral("Q1"));
        QCOMPARE(label(d, "labelSaveHLNDefaults"), QStringLiteral("Custom HLN Code: "));
        QCOMPARE(text(d, "cmbVoltage_CHC"), QStringLiteral("208.00"));
        QCOMPARE(text(d, "cmbMtrAccClass_CHC"), QStringLiteral("0.3"));
        QCOMPARE(text(d, "cmbMtrClass_CHC"), QStringLiteral("30"));
        // Selecting a class also sets a TA, so the stored 2.5 must survive the class box being
        // filled with 30.
        QCOMPARE(value(d, "spnMtrTA_CHC"), 2.5);
        QTest::keyClicks(child<QLineEdit>(d, "txtModel_CHC"), "M-7");
        click(d, "btnSaveCodeDefault_CHC");
        QCOMPARE(prompts.texts(), QStringList{"Successfully saved: Q1"});

        // A new table shows what the save stored, independent of the values the dialog still
        // holds.
        HlnCodeTable table;
        HlnCodeRecord r;
        QVERIFY(table.findCustomCode("Q1", &r));
        QCOMPARE(r.model, QStringLiteral("M-7"));
        QCOMPARE(r.voltage, 208.0);
        QCOMPARE(r.accuracyClass, 0.3);
        QCOMPARE(r.meterClass, 30);
        QCOMPARE(r.testAmps, 2.5);
    }

    // The label tells the state of the typed code: in neither table, default only, custom only, or
    // a custom code that overrides a default. The steps below pass through these states in one
    // dialog, so their order matters.
    void customCodeSaveAndDelete()
    {
        ScriptedPromptService prompts;
        u_Defaults d(KelmPreferences(), nullptr);
        // The default tables have no accuracy class column. Choosing 0.5 in place of the 1.0 shown
        // on opening makes it visible below whether typing a code resets the box.
        choose(d, "cmbMtrAccClass_CHC", "0.5");

        // A default code shows the default table's values; the accuracy class stays.
        typeCode(d, "AB");
        QCOMPARE(label(d, "labelSaveHLNDefaults"), QStringLiteral("Default HLN Code: "));
        QCOMPARE(text(d, "cmbForm_CHC"), QStringLiteral("12"));
        QCOMPARE(text(d, "cmbMtrBase_CHC"), QStringLiteral("K"));
        QCOMPARE(text(d, "cmbVoltage_CHC"), QStringLiteral("208.00"));
        QCOMPARE(value(d, "spnMtrTA_CHC"), 30.0);
        QCOMPARE(value(d, "spnMtrKt_CHC"), 0.6);
        QCOMPARE(text(d, "cmbMtrAccClass_CHC"), QStringLiteral("0.5"));
        QVERIFY(child<QPushButton>(d, "btnDeleteCodeDefault_CHC")->isHidden());
        typeCode(d, "ABX");
        QCOMPARE(text(d, "cmbManufacturer_CHC"), QStringLiteral("Maker X"));

        // A code without a manufacturer empties the box.
        typeCode(d, "AB");
        QCOMPARE(text(d, "cmbManufacturer_CHC"), QString());
        click(d, "btnSaveCodeDefault_CHC");
        QCOMPARE(prompts.texts(), QStringList{"Successfully saved: AB"});
        QCOMPARE(label(d, "labelSaveHLNDefaults"), QStringLiteral("Custom Override of Default: "));
        QCOMPARE(child<QComboBox>(d, "cmbHLNCode")->styleSheet(), u_Defaults::highlightStyle());
        auto* delegate = qobject_cast<u_ComboBoxDelegate*>(child<QComboBox>(d, "cmbHLNCode")->itemDelegate());
        QVERIFY(delegate);
        // Only the override is highlighted in the list; ABXY, saved further down, has no default
        // behind it and leaves the box in its plain style.
        QCOMPARE(delegate->highlighted(), QStringList{"AB"});
        QVERIFY(!child<QPushButton>(d, "btnDeleteCodeDefault_CHC")->isHidden());

        // A four-character custom code is never a default code.
        prompts.clear();
        typeCode(d, "ABXY");
        click(d, "btnSaveCodeDefault_CHC");
        QCOMPARE(label(d, "labelSaveHLNDefaults"), QStringLiteral("Custom HLN Code: "));
        QCOMPARE(child<QComboBox>(d, "cmbHLNCode")->styleSheet(), u_Defaults::plainStyle());
        QCOMPARE(HlnCodeTable().customCodes(), (QStringList{"AB", "ABXY"}));

        // Custom codes are found whatever their case (the default tables are
        // matched as typed); deleting a code typed in lower case removes it.
        prompts.clear();
        typeCode(d, "ab");
        // "ab" finds the stored AB, but it is no default code because of its case, so the label
        // does not speak of an override as it did for "AB".
        QCOMPARE(label(d, "labelSaveHLNDefaults"), QStringLiteral("Custom HLN Code: "));
        prompts.scriptYes();
        click(d, "btnDeleteCodeDefault_CHC");
        QCOMPARE(prompts.texts(), QStringList{"Are you sure you want to delete Custom HLN Code ab?"});
        QCOMPARE(HlnCodeTable().customCodes(), QStringList{"ABXY"});
        // With the custom row gone, "ab" matches nothing at all. Typed as "AB" the code would
        // again be a default one.
        QCOMPARE(label(d, "labelSaveHLNDefaults"), QStringLiteral("No Set Default"));
        QVERIFY(child<QPushButton>(d, "btnDeleteCodeDefault_CHC")->isHidden());

        prompts.clear();
        typeCode(d, QString());
        click(d, "btnSaveCodeDefault_CHC");
        QCOMPARE(prompts.texts(), QStringList{"HLN Code is empty."});
    }

    // A custom-code file that cannot be read is reported and never rewritten
    // from the rows read before the fault.
    void unreadableCustomFileRefusesChanges_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("error");
        // K1 reads well and K2 ends after three columns, so the fault comes after one good row. A
        // save built on the rows read so far would drop K2 from the file.
        QTest::newRow("short row") << customFile("K1,9,S,1.8,1.8,2.5,20,120,1.0,1,,,,0,0,0,0\nK2,9,S\n")
                                   << "4: Custom HLN CSV row has fewer columns than header.";
        QTest::newRow("no code column") << QByteArray("Code,Form\nK1,9\n")
                                        << "4: Custom HLN CSV header missing 'Custom HLN Code'.";
    }

    void unreadableCustomFileRefusesChanges()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, error);
        writeFile(HlnCodeTable::customCodesPath(), file);
        ScriptedPromptService prompts;
        u_Defaults d(KelmPreferences(), nullptr);
        // K9 would be a new row and K1 a changed one; both ways of saving must stop with the same
        // message and leave every byte of the file as it was.
        typeCode(d, "K9");
        click(d, "btnSaveCodeDefault_CHC");
        typeCode(d, "K1");
        click(d, "btnSaveCodeDefault_CHC");
        QCOMPARE(prompts.texts(), (QStringList{"Failed to save: " + error, "Failed to save: " + error}));
        QCOMPARE(readFile(HlnCodeTable::customCodesPath()), file);

        // DELETE is refused before its question (the button shows only for
        // a code read before the fault).
        prompts.clear();
        prompts.scriptYes();
        // click() also works on a hidden button, which a mouse click by a user could not reach.
        // The scripted "Yes" would let a wrongly asked question go on to the delete, and the
        // checks below would show it.
        child<QPushButton>(d, "btnDeleteCodeDefault_CHC")->click();
        QCOMPARE(prompts.texts(), QStringList{"Failed to delete: " + error});
        QCOMPARE(readFile(HlnCodeTable::customCodesPath()), file);
    }

    void mainWindowOpensTheEditor()
    {
        ScriptedPromptService prompts;
        u_Defaults::registerWithMainWindow();
        u_MainWindow window;
        QAction* action = window.findChild<QAction*>("actDefaults");
        QVERIFY(action);
        QVERIFY(action->isEnabled());
        bool seen = false;
        // trigger() does not return while the modal dialog is open, so the check is queued
        // beforehand and runs in the dialog's own event loop. Clicking Cancel there ends that
        // loop; without it the test would hang. Capturing seen by reference is sound because the
        // timer fires while this function is still waiting in trigger().
        QTimer::singleShot(0, this, [&seen] {
            auto* dialog = qobject_cast<u_Defaults*>(QApplication::activeModalWidget());
            seen = dialog && !dialog->parent();
            if (dialog)
                child<QPushButton>(*dialog, "btnCancel")->click();
        });
        action->trigger();
        QVERIFY(seen);
    }
};

// The tests build widgets and therefore need a full QApplication. The moc include below belongs to
// the Q_OBJECT class, which is defined in this source file and not in a header.
KELM_TEST_MAIN_IMPL(QApplication, TestDefaultsEditor)
#include "tst_defaultseditor.moc"
