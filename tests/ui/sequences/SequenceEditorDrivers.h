#pragma once

#include "database/DatabaseHandle.h"
#include "instruments/tables/Service.h"
#include "records/Sequence.h"
#include "app/KelmPreferences_1_0_3.h"
#include "support/ui/ScriptedPromptService.h"
#include "ui/devices/u_SeqEvseTestItem.h"
#include "ui/devices/u_SeqTestItem.h"
#include "ui/sequences/SequenceEditorBase.h"

#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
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
    // A save runs once a look off the window's thread finds the file
    // writable: SAVE is disabled until then.
    if (qstrcmp(button, "btnSave") == 0)
        QTRY_VERIFY_WITH_TIMEOUT(b->isEnabled(), 20000);
}

// Finishes a test-setup wizard the way a user keeps pressing NEXT / DONE.
inline void finishWizard(QDialog* wizard)
{
    auto* next = wizard->findChild<QPushButton*>(QStringLiteral("btnNext"));
    for (int i = 0; next && i < 12 && wizard->isVisible(); ++i)
        QTest::mouseClick(next, Qt::LeftButton);
}

inline QString editorDbPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath("kelm.db");
}

inline KelmPreferences editorPreferences()
{
    KelmPreferences p;
    p.userName = QStringLiteral("tester");
    return p;
}

inline int sequenceRows()
{
    DatabaseHandle db(editorDbPath());
    return db.getNumTableRecords(QStringLiteral("Sequence"));
}

inline TestSetup testOf(QWidget* row)
{
    if (auto* meterRow = qobject_cast<u_SeqTestItem*>(row))
        return meterRow->getTestSetup();
    if (auto* evseRow = qobject_cast<u_SeqEvseTestItem*>(row))
        return evseRow->getTestSetup();
    return TestSetup();
}

// Row i of the layout holds test index i and shows number i + 1.
inline void checkRowInvariant(QDialog* editor, const QStringList& expected)
{
    QCoreApplication::processEvents();
    const QList<QWidget*> rows = editorRows(editor);
    QStringList keys;
    for (int i = 0; i < rows.size(); ++i) {
        const TestSetup test = testOf(rows[i]);
        QCOMPARE(test.testIndex, i);
        QCOMPARE(rows[i]->findChild<QLabel*>(QStringLiteral("lblIndex"))->text(), QString::number(i + 1));
        keys.append(rowKey(test));
    }
    QCOMPARE(keys, expected);
}

inline void typeName(QDialog* editor, const QString& name)
{
    auto* field = editor->findChild<QLineEdit*>(QStringLiteral("txtSeqName"));
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, name);
}

inline void typeNote(QDialog* editor, const QString& note)
{
    auto* notes = editor->findChild<QComboBox*>(QStringLiteral("cmbTestNoteSeq"));
    notes->lineEdit()->selectAll();
    QTest::keyClicks(notes->lineEdit(), note);
}

// What every editor test starts from: a kelm.db made once and copied fresh
// before each test, the scripted prompts and the open editor.
class SequenceEditorFixture
{
protected:
    QDialog* openEditor(const SequenceEditorDriver& d, const QString& name)
    {
        editor.reset(d.open(name));
        editor->show();
        QCoreApplication::processEvents();
        return editor.get();
    }

    void makeTemplate()
    {
        templatePath = QFileInfo(editorDbPath()).dir().filePath("template.db");
        QVERIFY(QDir().mkpath(QFileInfo(templatePath).path()));
        DatabaseHandle db(templatePath);
        QCOMPARE(db.initDatabase().errorCode, 0);
    }

    void freshDatabase()
    {
        QFile::remove(editorDbPath());
        QVERIFY(QFile::copy(templatePath, editorDbPath()));
        QFile::setPermissions(editorDbPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        prompts = std::make_unique<ScriptedPromptService>();
    }

    void closeEditor()
    {
        editor.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        prompts.reset();
    }

    QString templatePath;
    std::unique_ptr<ScriptedPromptService> prompts;
    std::unique_ptr<QDialog> editor;
};
