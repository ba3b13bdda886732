#pragma once

#include "database/DatabaseHandle.h"
#include "records/SynthWaveform.h"
#include "ui/wizards/u_VorelTestSetup.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QtTest>

// Drives the Vorel wizard through its widgets the way a user does, on a
// local database seeded with library waveforms.
namespace VorelWizardDriver {

inline QString databasePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("kelm.db"));
}

inline SynthWaveform harmonicWaveform(const QString& name, SynthWaveform::ChannelType type)
{
    SynthWaveform wave;
    wave.recordKey = DatabaseHandle::generateRecordKey();
    wave.waveformName = name;
    wave.waveformDataType = SynthWaveform::Harmonic;
    wave.waveformChannelType = type;
    wave.waveformHarmonics[1] = Complex(100.0, 0.0);
    wave.waveformHarmonics[3] = Complex(20.0, 30.0);
    return wave;
}

// A fresh kelm.db with the library waveforms "lib volt" (voltage), "lib amp"
// and "Bob's wave" (current), "Mixed_I.lib" (a voltage waveform whose name
// carries the current marker) and "Quad_I.ansi" stored as a voltage
// waveform. Returns false on any failure.
inline bool seedDatabase()
{
    QFile::remove(databasePath());
    if (!QDir().mkpath(QFileInfo(databasePath()).path()))
        return false;
    DatabaseHandle db(databasePath());
    if (db.initDatabase().errorCode != 0)
        return false;
    QVector<SynthWaveform> waves{
        harmonicWaveform(QStringLiteral("lib volt"), SynthWaveform::Voltage),
        harmonicWaveform(QStringLiteral("lib amp"), SynthWaveform::Current),
        harmonicWaveform(QStringLiteral("Bob's wave"), SynthWaveform::Current),
        harmonicWaveform(QStringLiteral("Mixed_I.lib"), SynthWaveform::Voltage),
        harmonicWaveform(QStringLiteral("Quad_I.ansi"), SynthWaveform::Voltage),
    };
    // Saved a second apart, in this order, so the library lists them so.
    const QDateTime first(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
    for (int i = 0; i < waves.size(); ++i) {
        waves[i].insertedDateTime = first.addSecs(i);
        if (db.saveSynthWaveform(waves[i]).errorCode != 0)
            return false;
    }
    return true;
}

template <typename T>
T* child(const QWidget* wizard, const char* name)
{
    return wizard->findChild<T*>(QString::fromLatin1(name));
}

inline int page(const QWidget* wizard)
{
    return child<QStackedWidget>(wizard, "stackedWidget")->currentIndex();
}

inline QString nextText(const QWidget* wizard)
{
    return child<QPushButton>(wizard, "btnNext")->text();
}

inline void next(QWidget* wizard)
{
    QTest::mouseClick(child<QPushButton>(wizard, "btnNext"), Qt::LeftButton);
}

inline void back(QWidget* wizard)
{
    QTest::mouseClick(child<QPushButton>(wizard, "btnBack"), Qt::LeftButton);
}

// Chooses an item with the keyboard (Home, then Down), as a user does; false
// when the combo box does not list the text.
inline bool choose(QComboBox* box, const QString& text)
{
    const int index = box->findText(text);
    if (index < 0)
        return false;
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(box, Qt::Key_Down);
    return box->currentIndex() == index;
}

inline bool choose(const QWidget* wizard, const char* name, const QString& text)
{
    return choose(child<QComboBox>(wizard, name), text);
}

// Selects the box's text, types a new one and finishes with Return; time
// edits are typed from their first section.
inline void type(QAbstractSpinBox* box, const QString& text)
{
    box->selectAll();
    if (box->inherits("QDateTimeEdit"))
        QTest::keyClick(box, Qt::Key_Home);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

inline void type(const QWidget* wizard, const char* name, const QString& text)
{
    type(child<QAbstractSpinBox>(wizard, name), text);
}

// The editor's default new test: Accuracy at "FL", 5 pulses, weight 3.
inline TestSetup newEditorTest()
{
    TestSetup setup;
    setup.testType = TestSetup::MeterAccuracy;
    setup.wfgSetupName = QStringLiteral("FL");
    setup.mtTargetPulses = 5;
    setup.mtWeight = 3.0;
    setup.testIterations = 1;
    setup.mtTolerance = 0.5;
    setup.mtMeasureType = TestSetup::Wh;
    return setup;
}

} // namespace VorelWizardDriver
