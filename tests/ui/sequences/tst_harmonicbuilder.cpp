/*
 * Drives the harmonic builder dialog through its visible widgets and compares the waveform record
 * it hands back. A small wrapper opens the dialog and finds cells by harmonic number, so the tests
 * speak of harmonics while the table counts rows from zero. Input goes in as key and mouse events;
 * results come from getHarmonicFromUI for the current widgets, or from getHarmonic after a save.
 * Tests that may raise a message create the scripted prompts before the dialog, so the prompts
 * outlive it.
 */
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"
#include "ui/sequences/u_HarmonicBuilder.h"

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QWheelEvent>

namespace {

// The builder shown and active, with its cells found the way a user sees them.
struct Builder
{
    // The window is made active because the tests depend on keyboard focus: setFocus takes effect
    // only in the active window, and leaving the name field by Tab needs it.
    explicit Builder(const SynthWaveform& harm = SynthWaveform())
        : b(KelmPreferences(), harm, nullptr)
    {
        b.show();
        QApplication::setActiveWindow(&b);
    }
    QTableWidget* table() { return b.findChild<QTableWidget*>("tblHarm"); }
    // Harmonic n is table row n - 1.
    QDoubleSpinBox* amplitude(int n) { return qobject_cast<QDoubleSpinBox*>(table()->cellWidget(n - 1, 0)); }
    QDoubleSpinBox* phase(int n) { return qobject_cast<QDoubleSpinBox*>(table()->cellWidget(n - 1, 1)); }
    QPushButton* clear(int n) { return qobject_cast<QPushButton*>(table()->cellWidget(n - 1, 2)); }
    QLineEdit* name() { return b.findChild<QLineEdit*>("txtName"); }
    // A row counts as set when its clear button carries exactly this style text, so changing even
    // a space in the dialog's style sheet makes this return false.
    bool rowSet(int n) { return clear(n)->styleSheet() == QLatin1String("background : blue; color : white;"); }
    void type(QAbstractSpinBox* box, const QString& text)
    {
        // Delete empties the box before the digits arrive. The typed text is therefore an edit
        // even when it equals the value held before.
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }
    void typeName(const QString& text)
    {
        // The first typed key replaces the selection; an empty text would leave the old name in
        // place.
        name()->setFocus();
        name()->selectAll();
        QTest::keyClicks(name(), text);
    }
    void save() { QTest::mouseClick(b.findChild<QPushButton*>("btnSave"), Qt::LeftButton); }

    u_HarmonicBuilder b;
};

} // namespace

class TestHarmonicBuilder : public QObject
{
    Q_OBJECT

private slots:
    void newBuilderHoldsOnlyTheFundamental()
    {
        Builder w;
        QCOMPARE(w.amplitude(1)->value(), 100.0);
        QVERIFY(!w.phase(1)->isEnabled());
        QVERIFY(!w.rowSet(1));
        QVERIFY(w.amplitude(2)->cleanText().isEmpty());
        QVERIFY(!w.rowSet(2));
        QVERIFY(w.b.findChild<QRadioButton*>("radVoltage")->isChecked());
        // Rows 0 to 49 stand for harmonics 1 to 50.
        QCOMPARE(w.table()->rowCount(), 50);
    }

    // A typed value the empty box already holds (1 amplitude, 0 phase) sets
    // the row all the same; the other box is filled in.
    void typedValuesSetTheRow_data()
    {
        // The first two columns say which box gets which text; the last two are the expected pair
        // after the untouched box is filled in. Typing phase 45 alone expects amplitude 10, and
        // typing amplitude 25 alone expects phase 0.
        QTest::addColumn<bool>("amplitudeBox");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("amplitude");
        QTest::addColumn<double>("phase");
        QTest::newRow("amplitude 25") << true << "25" << 25.0 << 0.0;
        QTest::newRow("amplitude 1, the box minimum") << true << "1" << 1.0 << 0.0;
        QTest::newRow("phase 45") << false << "45" << 10.0 << 45.0;
        QTest::newRow("phase 0") << false << "0" << 10.0 << 0.0;
    }

    void typedValuesSetTheRow()
    {
        QFETCH(bool, amplitudeBox);
        QFETCH(QString, typed);
        QFETCH(double, amplitude);
        QFETCH(double, phase);
        ScriptedPromptService prompts;
        Builder w;
        w.type(amplitudeBox ? w.amplitude(4) : w.phase(4), typed);
        QVERIFY(w.rowSet(4));
        QVERIFY(!w.amplitude(4)->cleanText().isEmpty());
        QVERIFY(!w.phase(4)->cleanText().isEmpty());
        w.typeName("H");
        w.save();
        QCOMPARE(w.b.result(), int(QDialog::Accepted));
        QVERIFY(prompts.questions().isEmpty());
        const SynthWaveform r = w.b.getHarmonic();
        // The record is indexed by harmonic number, not by table row: the boxes of harmonic 4 sit
        // in row 3, yet their values land at index 4. Harmonic 2 was never touched and stays a
        // default Complex.
        QCOMPARE(r.waveformHarmonics[4], Complex(amplitude, phase));
        QCOMPARE(r.waveformHarmonics[1], Complex(100.0, 0.0));
        QCOMPARE(r.waveformHarmonics[2], Complex());
    }

    void clearEmptiesTheRow()
    {
        ScriptedPromptService prompts;
        Builder w;
        w.type(w.amplitude(3), "25");
        QVERIFY(w.rowSet(3));
        QTest::mouseClick(w.clear(3), Qt::LeftButton);
        QVERIFY(!w.rowSet(3));
        QVERIFY(w.amplitude(3)->cleanText().isEmpty());
        QVERIFY(w.phase(3)->cleanText().isEmpty());
        QCOMPARE(w.amplitude(3)->styleSheet(), QStringLiteral("background : transparent"));
        // Clicking the clear button also makes its row current; harmonic 3 is row 2.
        QCOMPARE(w.table()->currentRow(), 2);
        QCOMPARE(w.b.getHarmonicFromUI().waveformHarmonics[3], Complex());
        // Clear on the fundamental's row changes nothing.
        QTest::mouseClick(w.clear(1), Qt::LeftButton);
        QCOMPARE(w.amplitude(1)->value(), 100.0);
        QCOMPARE(w.b.getHarmonicFromUI().waveformHarmonics[1], Complex(100.0, 0.0));
        // A row typed again after a Clear counts, at the box minimum too.
        w.type(w.amplitude(3), "1");
        QVERIFY(w.rowSet(3));
    }

    void saveRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("nameTaken");
        QTest::addColumn<bool>("addHarmonic");
        QTest::addColumn<QString>("message");
        // Each refused case breaks one condition only, so the message can be tied to it. An empty
        // message marks the case that must be accepted.
        QTest::newRow("blank name") << "   " << false << true << "Please enter harmonic name first!";
        QTest::newRow("name rejected") << "Taken" << true << true << "Please enter a valid harmonic name first!";
        QTest::newRow("only the fundamental") << "H" << false << false << "Please add at least 2 indices!";
        QTest::newRow("saved, name trimmed") << "  H 1 " << false << true << "";
    }

    void saveRefusals()
    {
        QFETCH(QString, name);
        QFETCH(bool, nameTaken);
        QFETCH(bool, addHarmonic);
        QFETCH(QString, message);
        ScriptedPromptService prompts;
        Builder w;
        QStringList asked;
        // The answer comes back through the bool reference, so the slot has to run directly within
        // the emit; it clears the flag to reject and otherwise leaves it as the dialog set it.
        connect(&w.b, &u_HarmonicBuilder::validateName, this, [&asked, nameTaken](QString n, bool& valid) {
            asked << n;
            if (nameTaken)
                valid = false;
        });
        // A phase alone is enough to set the row, which gives the second harmonic that saving
        // requires.
        if (addHarmonic)
            w.type(w.phase(7), "90");
        w.typeName(name);
        w.save();
        if (message.isEmpty()) {
            QCOMPARE(w.b.result(), int(QDialog::Accepted));
            QCOMPARE(w.b.getHarmonic().waveformName, name.trimmed());
            // The name offered for checking is the trimmed one: "  H 1 " is asked about as "H 1".
            QVERIFY(asked.contains(name.trimmed()));
            QCOMPARE(w.b.getHarmonic().waveformDataType, SynthWaveform::Harmonic);
            QCOMPARE(w.b.getHarmonic().waveformChannelType, SynthWaveform::Voltage);
            return;
        }
        // Comparing the whole list proves that exactly one message appeared.
        QCOMPARE(prompts.texts(), QStringList{message});
        QCOMPARE(prompts.questions().first().title, QStringLiteral("Harmonics Builder"));
        QVERIFY(w.b.isVisible());
        // After a refusal the dialog stays open and the typed name has not reached the result
        // record.
        QCOMPARE(w.b.getHarmonic().waveformName, QString());
    }

    // The record's own name is never asked about; emptying hides the mark.
    void ownNameIsNotChecked()
    {
        // The name check is skipped for the name the record was loaded with, so the builder starts
        // from a stored record called "A".
        SynthWaveform stored;
        stored.recordKey = 9;
        stored.waveformName = "A";
        stored.waveformDataType = SynthWaveform::Harmonic;
        stored.waveformChannelType = SynthWaveform::Current;
        stored.waveformHarmonics[1] = Complex(100.0, 0.0);
        stored.waveformHarmonics[2] = Complex(5.0, 0.0);
        Builder w(stored);
        int asked = 0;
        connect(&w.b, &u_HarmonicBuilder::validateName, this, [&asked](QString, bool& valid) {
            ++asked;
            valid = false;
        });
        w.name()->setFocus();
        // Tab moves the focus away, and leaving the field is what triggers the name check. With
        // "A" unchanged the count stays 0; after typing "B" it becomes 1.
        QTest::keyClick(w.name(), Qt::Key_Tab);
        QCOMPARE(asked, 0);
        w.typeName("B");
        QTest::keyClick(w.name(), Qt::Key_Tab);
        QCOMPARE(asked, 1);
        // The mark is the first action of the line edit, shown here because the slot rejected "B".
        QVERIFY(w.name()->actions().first()->isVisible());
        w.name()->setFocus();
        w.name()->selectAll();
        QTest::keyClick(w.name(), Qt::Key_Backspace);
        QTest::keyClick(w.name(), Qt::Key_Tab);
        QVERIFY(!w.name()->actions().first()->isVisible());
    }

    // Loading: entries with amplitude 0 stay empty, entries at a box's own
    // value still count, a Wave record comes back as Harmonic without samples.
    void loadedRecord()
    {
        // Harmonic 2 has amplitude 1, the box minimum, and must still count. Harmonic 7 has a
        // phase of 30 but amplitude 0, so its row stays empty and the phase is dropped on reading
        // back.
        SynthWaveform wave;
        wave.recordKey = 5;
        wave.waveformName = "W";
        wave.waveformDataType = SynthWaveform::Wave;
        wave.waveformChannelType = SynthWaveform::ChannelTypeUnknown;
        wave.waveformData = QVector<double>(512, 0.5);
        wave.waveformHarmonics[1] = Complex(120.0, 0.0);
        wave.waveformHarmonics[2] = Complex(1.0, 0.0);
        wave.waveformHarmonics[7] = Complex(0.0, 30.0);
        Builder w(wave);
        // A record with an unknown channel type opens with the current button checked, and is read
        // back as Current below.
        QVERIFY(w.b.findChild<QRadioButton*>("radCurrent")->isChecked());
        QVERIFY(w.rowSet(2));
        QVERIFY(!w.rowSet(7));
        const SynthWaveform r = w.b.getHarmonicFromUI();
        QCOMPARE(r.recordKey, qint64(5));
        QCOMPARE(r.waveformDataType, SynthWaveform::Harmonic);
        QCOMPARE(r.waveformChannelType, SynthWaveform::Current);
        QVERIFY(r.waveformData.isEmpty());
        // The stored amplitude of the fundamental is kept rather than reset to the 100 of a new
        // builder.
        QCOMPARE(r.waveformHarmonics[1], Complex(120.0, 0.0));
        QCOMPARE(r.waveformHarmonics[2], Complex(1.0, 0.0));
        QCOMPARE(r.waveformHarmonics[7], Complex());
        QCOMPARE(r.validate(true).errorCode, 0);
    }

    void wheelChangesNothing()
    {
        Builder w;
        w.type(w.amplitude(30), "40");
        QDoubleSpinBox* box = w.amplitude(30);
        // Taken after typing, because giving focus to a box in row 29 may itself scroll the table.
        const int scrolled = w.table()->verticalScrollBar()->value();
        const QPoint at = box->rect().center();
        // One notch down. Qt passes an ignored wheel event on to the parent widgets, so the box
        // must neither step nor let the event reach the table, which would scroll.
        QWheelEvent wheel(at, box->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &wheel);
        QWheelEvent onEdit(at, box->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                           Qt::NoScrollPhase, false);
        // The box's inner line edit covers most of it and receives real wheel events first, so it
        // is tested separately, with a notch up.
        QApplication::sendEvent(box->findChild<QLineEdit*>(), &onEdit);
        QCOMPARE(box->value(), 40.0);
        QCOMPARE(w.table()->verticalScrollBar()->value(), scrolled);
    }
};

// The .moc file is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
KELM_TEST_MAIN_IMPL(QApplication, TestHarmonicBuilder)
#include "tst_harmonicbuilder.moc"
