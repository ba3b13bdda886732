/*
 * Drives the popup through its own widgets, finding them by object name and using key presses and
 * clicks, then reads the result from its public members. Sequences, a library form and two meters
 * are saved once at the start, and the sequences are read back so that their keys can be compared
 * later. Because the popup loads its lists in the background, a case opens it through open(),
 * which waits until CONFIRM is enabled, and has to wait again after a step that starts new reads.
 * Accepting the popup writes its members; cancelling has to leave them as they were passed in.
 */
#include "database/DatabaseHandle.h"
#include "instruments/tables/MeterFormPreset.h"
#include "records/MeterLibrary.h"
#include "support/TestMain.h"
#include "support/ui/NextModalDialog.h"
#include "support/ui/ScriptedPromptService.h"
#include "ui/sequences/u_EditVorelSeq.h"
#include "ui/testing/u_MeterParams.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QStandardPaths>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

const QString kReason = QStringLiteral("Annual check");

// A fixed time in UTC, so the stored records depend neither on the clock nor on the local time
// zone. The day has to exist in that month, or the date is invalid.
QDateTime at(int day)
{
    return QDateTime(QDate(2024, 5, day), QTime(9, 0), Qt::UTC);
}

// Builds a sequence with one drive setup, ready to be saved. The record key is generated first
// because the setup stores it as its sequenceKey, which ties the two together.
Sequence sequence(const QString& name, Sequence::SEQUENCE_DEVICE_TYPE type, const QString& service)
{
    Sequence s;
    s.recordKey = DatabaseHandle::generateRecordKey();
    s.sequenceName = name;
    s.deviceType = type;
    s.service = service;
    s.testReason = kReason;
    s.insertedBy = QStringLiteral("Ann");
    s.insertedDateTime = at(1);
    TestSetup t;
    t.recordKey = DatabaseHandle::generateRecordKey();
    t.sequenceKey = s.recordKey;
    t.testIndex = 0;
    t.testType = TestSetup::MeterDrive;
    t.wfgSetupName = QStringLiteral("FL");
    t.mtTag = t.getDefaultTag();
    s.setups.append(t);
    return s;
}

// Serials are derived from the form, for instance MP-9 and U-9 for form 9, so two meters of one
// form get the same serial unless the caller changes it.
Meter meter(int form, double voltage, int meterClass, double testAmps)
{
    Meter m;
    m.recordKey = DatabaseHandle::generateRecordKey();
    m.meterSerial = QStringLiteral("MP-%1").arg(form);
    m.meterUtilitySerial = QStringLiteral("U-%1").arg(form);
    m.meterNotes = QStringLiteral("shelf 3");
    m.meterForm = form;
    m.meterVoltage = voltage;
    m.meterClass = meterClass;
    m.meterTA = testAmps;
    m.meterKh = 7.2;
    m.meterKt = 0.6;
    m.meterAccuracyClass = 0.2;
    m.multiplier = 2.0;
    m.meterManufacturer = QStringLiteral("Acme");
    m.meterModel = QStringLiteral("A1");
    m.meterCatalogNum = QStringLiteral("CAT-1");
    m.meterFunctionalityCode = QStringLiteral("FC1");
    // Both flags are switched on so that the form-change case can see them being cleared.
    m.hasKYZ = true;
    m.vectorialArithmatic = true;
    return m;
}

// Walks to the wanted item with arrow keys instead of calling setCurrentIndex, because only user
// input makes a QComboBox emit its activated signal. Returns false if the text is not listed.
bool chooseByKeys(QComboBox* combo, const QString& text)
{
    const int wanted = combo->findText(text);
    if (wanted < 0)
        return false;
    combo->setFocus();
    while (combo->currentIndex() != wanted) {
        const int before = combo->currentIndex();
        QTest::keyClick(combo, before < wanted ? Qt::Key_Down : Qt::Key_Up);
        // A key press that moves nothing, for example on a disabled combo, would otherwise keep
        // the loop running for ever.
        if (combo->currentIndex() == before)
            return false;
    }
    return true;
}

// Sends real key events rather than calling setText, so the field emits textEdited as it does for
// a user. The old text is selected and deleted first, or the new one would be added to it; blanks
// in the text are typed as they are.
void retype(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

QStringList texts(const QComboBox* combo)
{
    QStringList shown;
    for (int i = 0; i < combo->count(); ++i)
        shown.append(combo->itemText(i));
    return shown;
}

// The template database brings sequences of its own: a sequence list is
// checked against the seeded ones it must and must not hold, and its order.
bool listsSequences(const QStringList& shown, const QStringList& held, const QStringList& notHeld)
{
    // Sorting uses QString's own order, which is case-sensitive and puts digits before letters, so
    // "3P Res" comes before "SP Res A".
    QStringList sorted = shown;
    std::sort(sorted.begin(), sorted.end());
    // A repeated name makes the set smaller than the list: three entries with one repeated leave 2
    // against 3.
    if (sorted != shown || QSet<QString>(shown.begin(), shown.end()).size() != shown.size()) {
        qWarning("unsorted or repeated: %s", qPrintable(shown.join(QLatin1String(" | "))));
        return false;
    }
    for (const QString& name : held) {
        if (!shown.contains(name)) {
            qWarning("%s missing from %s", qPrintable(name), qPrintable(shown.join(QLatin1String(" | "))));
            return false;
        }
    }
    // The warnings name the offending entry and the whole list, since the caller's QVERIFY reports
    // nothing beyond a false result.
    for (const QString& name : notHeld) {
        if (shown.contains(name)) {
            qWarning("%s listed in %s", qPrintable(name), qPrintable(shown.join(QLatin1String(" | "))));
            return false;
        }
    }
    return true;
}

} // namespace

// The meter parameters popup on a temporary kelm.db: what an unedited
// CONFIRM gives back, form and class changes, what CONFIRM stores, CANCEL,
// and new sequences through the sequence editor.
//
// Sequences (all with the test reason "Annual check"):
// - series-parallel: "SP Res A" ("SP 3-Wire, Residential"), "SP Wye"
//   ("SP 4-Wire, Wye"), "SP Univ" ("Universal");
// - three-phase: "3P Res" ("3-Wire, 1 Ph"), "3P Delta" ("4-Wire, Delta"),
//   "3P Wye" ("4-Wire, Wye"), "3P Univ" ("Universal").
// Meter library: form 9 made by "LibCo", model "L9", 277 V, class 200.
// Stored meters name the makers "Acme" and "Zeta".
class TestMeterParams : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScriptedPromptService> prompts;
    // Sequences as the database returned them, by name. One map serves both device types, so names
    // have to be unique across the two.
    QMap<QString, Sequence> stored;

    // A name that was not seeded yields a default Sequence without any error, so a misspelt name
    // shows up only in a later comparison.
    Sequence storedSequence(const QString& name) const { return stored.value(name); }

    // Creates the popup, shows it and returns once its first reads are in. Service names are given
    // in full, including the "SP " that the series-parallel combo leaves out. The caller owns the
    // popup, which has no parent.
    std::unique_ptr<u_MeterParams> open(const Meter& m, const QString& spService, const QString& tpService,
                                        const QString& spSequence, const QString& tpSequence)
    {
        auto popup = std::make_unique<u_MeterParams>(m, getService(spService), getService(tpService),
                                                     storedSequence(spSequence), storedSequence(tpSequence),
                                                     KelmPreferences(), nullptr);
        popup->show();
        settled(popup.get());
        return popup;
    }

    // The popup's reads run off the window's thread: CONFIRM waits for them.
    static void settled(u_MeterParams* popup)
    {
        // On a timeout QTRY_VERIFY records the failure and returns from this helper; it does not
        // by itself end the test function that called it.
        QTRY_VERIFY(child<QPushButton>(popup, "btnConfirm")->isEnabled());
    }

    // Looks for a descendant of exactly this name and of type T, so asking for txtMfg as a
    // QLineEdit finds nothing, as it is a combo box. A miss aborts the run with the name instead
    // of handing out a null pointer.
    template <typename T>
    static T* child(QWidget* popup, const char* name)
    {
        T* found = popup->findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no child %s", name);
        return found;
    }

    // Waits before clicking, because a disabled button ignores the click, and polls the result
    // afterwards, because the dialog need not be accepted by the time the click returns.
    static void confirm(u_MeterParams* popup)
    {
        settled(popup);
        QTest::mouseClick(child<QPushButton>(popup, "btnConfirm"), Qt::LeftButton);
        QTRY_COMPARE(popup->result(), int(QDialog::Accepted));
    }

private slots:
    void initTestCase()
    {
        // The popup is given no database path by open(), so the seed is written as kelm.db in the
        // application's data folder, which is created first if it is not there.
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QVERIFY(QDir().mkpath(folder));
        DatabaseHandle db(QDir(folder).filePath(QStringLiteral("kelm.db")));
        QCOMPARE(db.initDatabase().errorCode, 0);
        const QVector<Sequence> sequences{
            sequence(QStringLiteral("SP Res A"), Sequence::VorelSeriesParallel, QStringLiteral("SP 3-Wire, Residential")),
            sequence(QStringLiteral("SP Wye"), Sequence::VorelSeriesParallel, QStringLiteral("SP 4-Wire, Wye")),
            sequence(QStringLiteral("SP Univ"), Sequence::VorelSeriesParallel, QStringLiteral("Universal")),
            sequence(QStringLiteral("3P Res"), Sequence::VorelThreePhase, QStringLiteral("3-Wire, 1 Ph")),
            sequence(QStringLiteral("3P Delta"), Sequence::VorelThreePhase, QStringLiteral("4-Wire, Delta")),
            sequence(QStringLiteral("3P Wye"), Sequence::VorelThreePhase, QStringLiteral("4-Wire, Wye")),
            sequence(QStringLiteral("3P Univ"), Sequence::VorelThreePhase, QStringLiteral("Universal"))};
        // Each sequence is read back after saving, and the stored copy is what the cases pass in
        // and compare with. A nonzero key proves that the read found it rather than returning an
        // empty Sequence.
        for (const Sequence& s : sequences) {
            QCOMPARE(db.saveSequence(s).errorCode, 0);
            stored.insert(s.sequenceName, db.getSequence(s.sequenceName, s.deviceType));
            QVERIFY(stored.value(s.sequenceName).recordKey != 0);
        }

        // Voltage, maker, model, Kh and accuracy class differ from those of meter(), so a case can
        // tell the library's values from ones left over from the meter it opened with.
        MeterLibrary form9;
        form9.recordKey = DatabaseHandle::generateRecordKey();
        form9.insertedBy = QStringLiteral("Ann");
        form9.insertedDateTime = at(1);
        form9.meterForm = 9;
        form9.meterBase = QStringLiteral("A");
        form9.meterVoltage = 277;
        form9.meterClass = 200;
        form9.meterTA = 30;
        form9.meterKh = 3.6;
        form9.meterKt = 0.6;
        form9.meterAccuracyClass = 0.5;
        form9.meterManufacturer = QStringLiteral("LibCo");
        form9.meterModel = QStringLiteral("L9");
        form9.meterCatalogNum = QStringLiteral("LC-9");
        form9.meterFunctionalityCode = QStringLiteral("F9LIB");
        form9.hasDemand = true;
        QCOMPARE(db.saveMeterLibraryForm(form9).errorCode, 0);

        // Saved in reverse alphabetical order, so that finding "Acme" before "Zeta" in the maker
        // list shows that the list is sorted rather than in order of saving.
        for (const QString& maker : {QStringLiteral("Zeta"), QStringLiteral("Acme")}) {
            Meter m = meter(2, 240, 200, 30);
            // Both meters are built for form 2 and would share the serial MP-2; the maker's name
            // keeps them apart.
            m.meterSerial = QStringLiteral("MK-") + maker;
            m.meterManufacturer = maker;
            m.insertedBy = QStringLiteral("Ann");
            m.insertedDateTime = at(2);
            QCOMPARE(db.saveMeter(m).errorCode, 0);
        }
        prompts = std::make_unique<ScriptedPromptService>();
    }

    void cleanupTestCase() { prompts.reset(); }

    // The rows cover values that a combo could easily lose. If the popup fell back to a first or
    // nearest entry, CONFIRM without any edit would already change the meter, its services or its
    // sequences.
    void confirmedUneditedGivesBackWhatItGot_data()
    {
        QTest::addColumn<Meter>("given");
        QTest::addColumn<QString>("spService");
        QTest::addColumn<QString>("tpService");
        QTest::addColumn<QString>("spSequence");
        QTest::addColumn<QString>("tpSequence");

        QTest::newRow("form 2") << meter(2, 240, 200, 30) << "SP 3-Wire, Residential" << "3-Wire, 1 Ph"
                                << "SP Res A" << "3P Res";
        // The second three-phase service of the form, and a sequence that is
        // not the first of its list.
        QTest::newRow("form 9, second services") << meter(9, 120, 20, 2.5) << "SP 4-Wire, Wye" << "4-Wire, Delta"
                                                 << "SP Wye" << "3P Univ";
        // 208 V, class 50 and accuracy 0.3 have to come back unchanged even where the popup's
        // usual choices do not include them.
        Meter odd = meter(9, 208, 50, 5);
        odd.meterAccuracyClass = 0.3;
        QTest::newRow("208 V, class 50, accuracy 0.3") << odd << "SP 4-Wire, Wye" << "4-Wire, Wye"
                                                      << "SP Univ" << "3P Wye";
        // Form 7 and base "X" must be returned as given and not be replaced by a form or base that
        // the popup does know.
        Meter unknown = meter(7, 120, 20, 2.5);
        unknown.meterBase = QStringLiteral("X");
        QTest::newRow("unknown form and base") << unknown << "SP 4-Wire, Wye" << "4-Wire, Wye"
                                               << "SP Wye" << "3P Wye";
        // "Universal" is a series-parallel service name without the "SP " in front, so the popup
        // must not count on finding that prefix.
        QTest::newRow("universal single-phase service") << meter(2, 240, 200, 30) << "Universal" << "3-Wire, 1 Ph"
                                                        << "SP Univ" << "3P Res";
    }

    void confirmedUneditedGivesBackWhatItGot()
    {
        QFETCH(Meter, given);
        QFETCH(QString, spService);
        QFETCH(QString, tpService);
        QFETCH(QString, spSequence);
        QFETCH(QString, tpSequence);

        auto popup = open(given, spService, tpService, spSequence, tpSequence);
        confirm(popup.get());
        // Compares the whole meter, which also covers fields such as the record key and serial
        // that nobody edits here.
        QCOMPARE(popup->meter, given);
        QCOMPARE(popup->spService.name, spService);
        // The name alone is not enough: the full service has to equal the one looked up by that
        // name.
        QVERIFY(popup->spService == getService(spService));
        QCOMPARE(popup->tpService.name, tpService);
        QCOMPARE(popup->spSequence.recordKey, storedSequence(spSequence).recordKey);
        QCOMPARE(popup->tpSequence.recordKey, storedSequence(tpSequence).recordKey);
        // One setup shows that the sequence came back with its contents, and not just with a name
        // and key.
        QCOMPARE(popup->spSequence.setups.size(), 1);
        QCOMPARE(popup->spSequence.testReason, kReason);
        QCOMPARE(popup->tpSequence.testReason, kReason);
    }

    void opensOnTheMetersOwnForm()
    {
        auto popup = open(meter(2, 240, 200, 30), QStringLiteral("SP 3-Wire, Residential"),
                          QStringLiteral("3-Wire, 1 Ph"), QStringLiteral("SP Res A"), QStringLiteral("3P Res"));
        QCOMPARE(child<QComboBox>(popup.get(), "cmbForm")->currentText(), QStringLiteral("2"));
        // The series-parallel combo shows the service without its leading "SP ", while
        // popup->spService keeps the full name.
        QCOMPARE(texts(child<QComboBox>(popup.get(), "cmbSpService")), QStringList{"3-Wire, Residential"});
        QCOMPARE(texts(child<QComboBox>(popup.get(), "cmbTpService")), QStringList{"3-Wire, 1 Ph"});
        // A sequence is listed if its service is that of the form or "Universal", and only for its
        // own device type: "3P Univ" is universal but must stay out of the series-parallel list.
        QVERIFY(listsSequences(texts(child<QComboBox>(popup.get(), "cmbSpSequence")), {"SP Res A", "SP Univ"},
                               {"SP Wye", "3P Res", "3P Univ"}));
        QVERIFY(listsSequences(texts(child<QComboBox>(popup.get(), "cmbTpSequence")), {"3P Res", "3P Univ"},
                               {"3P Wye", "3P Delta", "SP Univ"}));
        // Read off the window's thread.
        QTRY_COMPARE(texts(child<QComboBox>(popup.get(), "txtMfg")), (QStringList{"Acme", "Zeta"}));
        QCOMPARE(child<QComboBox>(popup.get(), "cmbVoltage")->itemText(0), QStringLiteral("600.00"));
        QCOMPARE(child<QComboBox>(popup.get(), "cmbClass")->itemText(0), QStringLiteral("480"));
        QCOMPARE(child<QComboBox>(popup.get(), "cmbAccClass")->itemText(0), QStringLiteral("2.0"));
        QCOMPARE(child<QLineEdit>(popup.get(), "txtTestReasonNote")->text(), kReason);
        QCOMPARE(popup->windowTitle(), QStringLiteral("View/Edit Meter Parameters"));
    }

    // Each row starts from form 2. For form 9 both "SP Wye" and "SP Univ" are expected; for form 5
    // neither "SP Res A" nor "SP Wye" may be listed, which leaves the universal one of the three.
    void formChangeRebuildsEverything_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("maker");
        QTest::addColumn<double>("voltage");
        QTest::addColumn<QStringList>("spSequences");
        QTest::addColumn<QStringList>("notListed");

        // From the library entry of form 9.
        QTest::newRow("library entry") << 9 << "LibCo" << 277.0 << QStringList{"SP Univ", "SP Wye"}
                                       << QStringList{"SP Res A"};
        // From the built-in preset of form 5: blank maker data.
        QTest::newRow("preset") << 5 << "" << getMeterFormPreset(5).voltage << QStringList{"SP Univ"}
                                << QStringList{"SP Res A", "SP Wye"};
    }

    void formChangeRebuildsEverything()
    {
        QFETCH(int, form);
        QFETCH(QString, maker);
        QFETCH(double, voltage);
        QFETCH(QStringList, spSequences);
        QFETCH(QStringList, notListed);

        const Meter given = meter(2, 240, 200, 30);
        auto popup = open(given, QStringLiteral("SP 3-Wire, Residential"), QStringLiteral("3-Wire, 1 Ph"),
                          QStringLiteral("SP Res A"), QStringLiteral("3P Res"));
        QVERIFY(chooseByKeys(child<QComboBox>(popup.get(), "cmbForm"), QString::number(form)));
        // Changing the form starts new reads, so the lists are compared only after CONFIRM is
        // enabled again.
        settled(popup.get());

        const MeterFormPreset preset = getMeterFormPreset(quint8(form));
        QStringList tpNames;
        for (const Service& s : preset.services)
            tpNames.append(s.name);
        // mid(3) drops the three characters "SP ", turning for example "SP 4-Wire, Wye" into
        // "4-Wire, Wye". It relies on the preset's service name having that prefix.
        QCOMPARE(texts(child<QComboBox>(popup.get(), "cmbSpService")), QStringList{preset.service.name.mid(3)});
        QCOMPARE(texts(child<QComboBox>(popup.get(), "cmbTpService")), tpNames);
        auto* sequences = child<QComboBox>(popup.get(), "cmbSpSequence");
        QVERIFY(listsSequences(texts(sequences), spSequences, notListed));
        // The member's sequence is not in the new list: the first entry stands.
        const QString firstSequence = sequences->itemText(0);
        QCOMPARE(child<QComboBox>(popup.get(), "txtMfg")->currentText(), maker);
        // The meter was opened with KYZ on, so an unchecked box means that the form change reset
        // it.
        QVERIFY(!child<QCheckBox>(popup.get(), "chkKYZ")->isChecked());

        confirm(popup.get());
        QCOMPARE(popup->meter.meterForm, form);
        QCOMPARE(popup->meter.meterVoltage, voltage);
        QCOMPARE(popup->meter.meterManufacturer, maker);
        QCOMPARE(popup->meter.hasKYZ, false);
        QCOMPARE(popup->meter.vectorialArithmatic, false);
        // Serial and notes belong to the individual meter, not to its form, and have to survive
        // the change.
        QCOMPARE(popup->meter.meterSerial, given.meterSerial);
        QCOMPARE(popup->meter.meterNotes, given.meterNotes);
        QCOMPARE(popup->spService.name, preset.service.name);
        // The first service of the form is taken. value(0) gives an empty string for a form
        // without services, where indexing would be out of range.
        QCOMPARE(popup->tpService.name, tpNames.value(0));
        QCOMPARE(popup->spSequence.sequenceName, firstSequence);
    }

    // The class sets both numbers: its own value becomes the upper limit of the test amps, and the
    // amps move to the value paired with it, 30 for class 200 and 0.25 for class 2.
    void classChangeSetsTestAmps_data()
    {
        QTest::addColumn<int>("fromClass");
        QTest::addColumn<double>("fromAmps");
        QTest::addColumn<QString>("toClass");
        QTest::addColumn<double>("amps");
        QTest::addColumn<double>("maximum");
        QTest::newRow("20 to 200") << 20 << 2.5 << "200" << 30.0 << 200.0;
        QTest::newRow("200 to 2") << 200 << 30.0 << "2" << 0.25 << 2.0;
    }

    void classChangeSetsTestAmps()
    {
        QFETCH(int, fromClass);
        QFETCH(double, fromAmps);
        QFETCH(QString, toClass);
        QFETCH(double, amps);
        QFETCH(double, maximum);

        auto popup = open(meter(9, 120, fromClass, fromAmps), QStringLiteral("SP 4-Wire, Wye"),
                          QStringLiteral("4-Wire, Wye"), QStringLiteral("SP Wye"), QStringLiteral("3P Wye"));
        auto* testAmps = child<QDoubleSpinBox>(popup.get(), "dblSpBxTA");
        QCOMPARE(testAmps->maximum(), double(fromClass));
        QVERIFY(chooseByKeys(child<QComboBox>(popup.get(), "cmbClass"), toClass));
        // The limit has to change before the value is set. Going from class 20 to 200, a 30 set
        // under the old maximum of 20 would be clamped to 20.
        QCOMPARE(testAmps->maximum(), maximum);
        QCOMPARE(testAmps->value(), amps);
        confirm(popup.get());
        QCOMPARE(popup->meter.meterClass, toClass.toInt());
        QCOMPARE(popup->meter.meterTA, amps);
    }

    // Edits every kind of field before one CONFIRM: typed texts, a check box, a value combo and a
    // sequence combo. The blanks put around the texts show which of them are trimmed.
    void confirmStoresTrimmedTextsAndTheNote()
    {
        auto popup = open(meter(2, 240, 200, 30), QStringLiteral("SP 3-Wire, Residential"),
                          QStringLiteral("3-Wire, 1 Ph"), QStringLiteral("SP Res A"), QStringLiteral("3P Res"));
        // The maker is an editable combo, so the typing goes to its inner line edit. "Zeta Meters"
        // is not among the stored makers and must still be accepted.
        retype(child<QComboBox>(popup.get(), "txtMfg")->lineEdit(), QStringLiteral("  Zeta Meters "));
        retype(child<QLineEdit>(popup.get(), "txtModel"), QStringLiteral(" Z2 "));
        retype(child<QLineEdit>(popup.get(), "txtCatNum"), QStringLiteral("CAT-9  "));
        retype(child<QLineEdit>(popup.get(), "txtFunctionalityCode"), QStringLiteral("  FC7"));
        retype(child<QLineEdit>(popup.get(), "txtTestReasonNote"), QStringLiteral(" Recheck after repair "));
        QTest::mouseClick(child<QCheckBox>(popup.get(), "chkDemand"), Qt::LeftButton);
        QVERIFY(chooseByKeys(child<QComboBox>(popup.get(), "cmbVoltage"), QStringLiteral("480.00")));
        QVERIFY(chooseByKeys(child<QComboBox>(popup.get(), "cmbTpSequence"), QStringLiteral("3P Univ")));

        confirm(popup.get());
        QCOMPARE(popup->meter.meterManufacturer, QStringLiteral("Zeta Meters"));
        QCOMPARE(popup->meter.meterModel, QStringLiteral("Z2"));
        QCOMPARE(popup->meter.meterCatalogNum, QStringLiteral("CAT-9"));
        QCOMPARE(popup->meter.meterFunctionalityCode, QStringLiteral("FC7"));
        QCOMPARE(popup->meter.hasDemand, true);
        QCOMPARE(popup->meter.meterVoltage, 480.0);
        QCOMPARE(popup->tpSequence.sequenceName, QStringLiteral("3P Univ"));
        // The reason note keeps its blanks, unlike the meter's texts, and the one note is written
        // to both sequences.
        QCOMPARE(popup->spSequence.testReason, QStringLiteral(" Recheck after repair "));
        QCOMPARE(popup->tpSequence.testReason, QStringLiteral(" Recheck after repair "));
    }

    // Form, model and note are changed first, so a popup that wrote its members during editing,
    // and not just on CONFIRM, would be caught by the comparisons after CANCEL.
    void cancelLeavesTheMembers()
    {
        const Meter given = meter(2, 240, 200, 30);
        auto popup = open(given, QStringLiteral("SP 3-Wire, Residential"), QStringLiteral("3-Wire, 1 Ph"),
                          QStringLiteral("SP Res A"), QStringLiteral("3P Res"));
        QVERIFY(chooseByKeys(child<QComboBox>(popup.get(), "cmbForm"), QStringLiteral("9")));
        retype(child<QLineEdit>(popup.get(), "txtModel"), QStringLiteral("Z2"));
        retype(child<QLineEdit>(popup.get(), "txtTestReasonNote"), QStringLiteral("Other"));
        QTest::mouseClick(child<QPushButton>(popup.get(), "btnCancel"), Qt::LeftButton);
        // Checked without waiting: unlike CONFIRM, CANCEL has to close the popup within the click
        // itself.
        QCOMPARE(popup->result(), int(QDialog::Rejected));
        QVERIFY(!popup->isVisible());
        QCOMPARE(popup->meter, given);
        QCOMPARE(popup->spService.name, QStringLiteral("SP 3-Wire, Residential"));
        QCOMPARE(popup->tpService.name, QStringLiteral("3-Wire, 1 Ph"));
        QCOMPARE(popup->spSequence.recordKey, storedSequence(QStringLiteral("SP Res A")).recordKey);
        QCOMPARE(popup->tpSequence.testReason, kReason);
    }

    void newSequenceIsSelected_data()
    {
        QTest::addColumn<bool>("threePhase");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("service");
        // The editor gets the entry's text: no "SP " for series-parallel.
        QTest::newRow("series-parallel") << false << "SP Fresh" << "3-Wire, Residential";
        QTest::newRow("three-phase") << true << "3P Fresh" << "3-Wire, 1 Ph";
    }

    // Creates a sequence through the editor opened from the popup and checks that it ends up
    // selected in the matching combo and, after CONFIRM, in the matching member.
    void newSequenceIsSelected()
    {
        QFETCH(bool, threePhase);
        QFETCH(QString, name);
        QFETCH(QString, service);

        auto popup = open(meter(2, 240, 200, 30), QStringLiteral("SP 3-Wire, Residential"),
                          QStringLiteral("3-Wire, 1 Ph"), QStringLiteral("SP Res A"), QStringLiteral("3P Res"));
        QString editorService;
        NextModalDialog next;
        // Registered before the click because the editor is modal: the handler has to work on it
        // while the click is still being processed. It may capture locals by reference, as they
        // outlive that click.
        next.expect<u_EditVorelSeq>([&](u_EditVorelSeq* editor) {
            editorService = child<QComboBox>(editor, "cmbService")->currentText();
            QTest::keyClicks(child<QLineEdit>(editor, "txtSeqName"), name);
            QTest::mouseClick(child<QPushButton>(editor, "btnSave"), Qt::LeftButton);
            // The save lands once a look off the window's thread found the
            // file writable.
            QTRY_VERIFY_WITH_TIMEOUT(!editor->isVisible(), 10000);
            if (editor->isVisible())
                editor->reject();
        });
        QTest::mouseClick(child<QPushButton>(popup.get(), threePhase ? "btnNewTpSequence" : "btnNewSpSequence"),
                          Qt::LeftButton);
        // Guards against the editor not having opened, in which case none of the handler's steps
        // would have taken place.
        QVERIFY(next.ran());
        // The popup may be reading its lists again after the editor closes, so the selection is
        // compared only once it has settled.
        settled(popup.get());
        QCOMPARE(editorService, service);
        auto* box = child<QComboBox>(popup.get(), threePhase ? "cmbTpSequence" : "cmbSpSequence");
        QCOMPARE(box->currentText(), name);

        confirm(popup.get());
        const Sequence& chosen = threePhase ? popup->tpSequence : popup->spSequence;
        QCOMPARE(chosen.sequenceName, name);
        // A nonzero key shows that the popup hands back the stored record and not just the name
        // that was typed.
        QVERIFY(chosen.recordKey != 0);
    }

    // The three-phase edit button has to open the sequence selected in its own combo, not the
    // series-parallel one. Rejecting the editor must leave that selection unchanged.
    void editOpensTheChosenSequence()
    {
        auto popup = open(meter(9, 120, 20, 2.5), QStringLiteral("SP 4-Wire, Wye"), QStringLiteral("4-Wire, Delta"),
                          QStringLiteral("SP Wye"), QStringLiteral("3P Delta"));
        QString opened;
        NextModalDialog next;
        next.expect<u_EditVorelSeq>([&](u_EditVorelSeq* editor) {
            // Read inside the handler, while the editor is still open, and kept in a local for the
            // comparison after the click has returned.
            opened = child<QLineEdit>(editor, "txtSeqName")->text();
            editor->reject();
        });
        QTest::mouseClick(child<QPushButton>(popup.get(), "btnEditTpSequence"), Qt::LeftButton);
        QVERIFY(next.ran());
        QCOMPARE(opened, QStringLiteral("3P Delta"));
        QCOMPARE(child<QComboBox>(popup.get(), "cmbTpSequence")->currentText(), QStringLiteral("3P Delta"));
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestMeterParams)
#include "tst_meterparams.moc"
