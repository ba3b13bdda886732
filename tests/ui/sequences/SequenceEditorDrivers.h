#pragma once

#include "database/DatabaseHandle.h"
#include "instruments/tables/Service.h"
#include "records/Sequence.h"
#include "ui/sequences/SequenceEditorBase.h"

#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>
#include <memory>

// One driver per sequence editor, so that the same table of cases runs
// over every editor: how to open it, which widgets hold the service, what
// a new sequence starts with, a stored fixture and the texts that differ.
struct SequenceEditorDriver
{
    QString family;
    Sequence::SEQUENCE_DEVICE_TYPE deviceType = Sequence::Cat7281;
    std::function<SequenceEditorBase*(const QString& name)> open;
    QString serviceCombo;            // object name of the service / charger combo
    QStringList defaultRows;         // rowKey() of the new sequence's rows, in order
    double newTolerance = 0.5;       // what a new sequence shows
    QString fixtureService;
    // Stored tests of the fixture, deliberately with index gaps, and their
    // rowKey() in index order.
    std::function<QVector<TestSetup>()> fixtureTests;
    QStringList fixtureRows;
    // A service choice that marks the fixture's row at markedRow.
    QString refusingService;
    int markedRow = -1;
    bool duplicates = true;
    bool closesOldName = false;      // Trennic: a closing revision on rename
    bool keepsUntouchedTolerance = true;
    QString saveFailed;              // before the database's text
    QString saved;                   // before the name and "]"
};

// What a row shows in the tables of the tests: the tag of a meter test,
// the test name of an EVSE test, else "T" and the test type.
inline QString rowKey(const TestSetup& t)
{
    if (t.testType >= TestSetup::EvseSimulation && t.testType <= TestSetup::EvseDiode)
        return t.evseSimTestName;
    return t.mtTag.isEmpty() ? QStringLiteral("T%1").arg(int(t.testType)) : t.mtTag;
}

inline TestSetup meterAccuracy(const QString& load, int index)
{
    TestSetup t;
    t.testType = TestSetup::MeterAccuracy;
    t.wfgSetupName = load;
    t.testIndex = index;
    t.mtTag = t.getDefaultTag();
    return t;
}

inline TestSetup advAccuracy(const QString& service, int index)
{
    TestSetup t = meterAccuracy(QStringLiteral("ADV"), index);
    t.wfgSetup = WfgSetup(getService(service));
    return t;
}

inline TestSetup evseTest(const QString& name, double current, int index)
{
    TestSetup t;
    t.testType = TestSetup::EvseSimulation;
    t.evseSimTestName = name;
    t.evseSimTargetCurrent = current;
    t.testIndex = index;
    return t;
}

// The fixture stored as a complete revision of the driver's family.
inline Sequence storedSequence(const SequenceEditorDriver& d, const QString& name, const QDateTime& stamp)
{
    Sequence s;
    s.recordKey = DatabaseHandle::generateRecordKey();
    s.insertedBy = QStringLiteral("fixture");
    s.insertedDateTime = stamp;
    s.sequenceName = name;
    s.deviceType = d.deviceType;
    s.service = d.fixtureService;
    s.tolerance = 0.75;
    s.sequenceReason = QStringLiteral("stored note");
    s.setups = d.fixtureTests();
    for (TestSetup& t : s.setups) {
        t.recordKey = DatabaseHandle::generateRecordKey();
        t.sequenceKey = s.recordKey;
        t.insertedBy = s.insertedBy;
        t.insertedDateTime = stamp;
        if (t.wfgSetupName == QLatin1String("ADV")) {
            t.wfgSetup.recordKey = DatabaseHandle::generateRecordKey();
            t.wfgSetup.insertedDateTime = stamp;
        }
    }
    return s;
}

// The rows of an editor in layout order.
inline QList<QWidget*> editorRows(QDialog* editor)
{
    QList<QWidget*> rows;
    auto* box = editor->findChild<QVBoxLayout*>(QStringLiteral("verticalLayout"));
    if (!box)
        return rows;
    for (int i = 0; i < box->count(); ++i) {
        if (QWidget* w = box->itemAt(i)->widget())
            rows.append(w);
    }
    return rows;
}

inline void clickRowButton(QWidget* row, const char* button)
{
    auto* b = row->findChild<QPushButton*>(QLatin1String(button));
    QVERIFY2(b, button);
    QTest::mouseClick(b, Qt::LeftButton);
}

inline void clickButton(QWidget* parent, const char* button)
{
    auto* b = parent->findChild<QPushButton*>(QLatin1String(button));
    QVERIFY2(b, button);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Finishes a test-setup wizard the way a user keeps pressing NEXT / DONE.
inline void finishWizard(QDialog* wizard)
{
    auto* next = wizard->findChild<QPushButton*>(QStringLiteral("btnNext"));
    for (int i = 0; next && i < 12 && wizard->isVisible(); ++i)
        QTest::mouseClick(next, Qt::LeftButton);
}
