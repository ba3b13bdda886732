#pragma once

#include "support/ui/EditorSaveBesideLock.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

// An editor's save pressed while another program holds its database file.
namespace HeldSave {

// The rows: how the other program holds the file, and whether it begins
// holding it only once the save's question was answered.
inline void addRows()
{
    QTest::addColumn<QByteArray>("begin");
    QTest::addColumn<bool>("duringQuestion");
    QTest::newRow("exclusive") << QByteArray("EXCLUSIVE") << false;
    QTest::newRow("immediate") << QByteArray("IMMEDIATE") << false;
    QTest::newRow("held once the question is answered") << QByteArray("EXCLUSIVE") << true;
}

// Presses the editor's btnSave with the holder of the row: the save waits
// off the window's thread (EditorSaveBesideLock; btnCancel stays enabled,
// nothing is said but the question) and the editor accepts once the holder
// lets go, the question asked once. False where python3 cannot hold the
// file; the caller asks QTest::currentTestFailed() after it.
inline bool press(QDialog* dialog, PromptsWithHook& prompts, const QString& path, const QByteArray& begin,
                  bool duringQuestion)
{
    const EditorSaveBesideLock::Pick anyQuestion = [](const PromptQuestion&) { return true; };
    EditorSaveBesideLock lock(prompts, path, begin, duringQuestion ? anyQuestion : EditorSaveBesideLock::Pick());
    auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("btnCancel"));
    [&] {
        QVERIFY(cancel);
        lock.press(*dialog, dialog->findChild<QPushButton*>(QStringLiteral("btnSave")),
                   dialog->findChild<QLabel*>(QStringLiteral("lblFileNotice")));
        if (!lock.held() || QTest::currentTestFailed())
            return;
        QVERIFY(cancel->isEnabled());
        QVERIFY2(prompts.texts().size() == (duringQuestion ? 1 : 0), qPrintable(prompts.texts().join('|')));
        lock.letGo();
        // The question once, and that the save landed.
        QCOMPARE(prompts.questions().size(), duringQuestion ? 2 : 1);
    }();
    return lock.held() || QTest::currentTestFailed();
}

} // namespace HeldSave
