#pragma once

#include "support/OtherWriter.h"
#include "support/ui/HookedPromptService.h"
#include "support/ui/WindowTicks.h"
#include "ui/database/u_DatabaseTable.h"

#include <QDialog>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QtDebug>

#include <optional>

// An editor's save pressed while another program holds its database file.
namespace HeldSave {

// The rows: how the other program holds the file, and whether it begins
// holding it only while the save's question is open.
inline void addRows()
{
    QTest::addColumn<QByteArray>("begin");
    QTest::addColumn<bool>("duringQuestion");
    QTest::newRow("exclusive") << QByteArray("EXCLUSIVE") << false;
    QTest::newRow("immediate") << QByteArray("IMMEDIATE") << false;
    QTest::newRow("held while the question is open") << QByteArray("EXCLUSIVE") << true;
}

// Presses the editor's btnSave with the holder of the row: the save waits
// off the window's thread (btnSave disabled, btnCancel not, lblFileNotice
// saying so, nothing said but the question) and the editor accepts once the
// holder lets go. False where python3 cannot hold the file; the caller asks
// QTest::currentTestFailed() after it.
inline bool press(QDialog* dialog, HookedPromptService& prompts, const QString& path, const QByteArray& begin,
                  bool duringQuestion)
{
    QProcess other;
    const auto finish = qScopeGuard([&other] { OtherWriter::finish(other); });
    if (duringQuestion) {
        prompts.onAsk = [&] {
            OtherWriter::start(other, path, begin.constData(), QStringLiteral("tool"));
            QVERIFY(OtherWriter::held(other));
        };
    } else {
        OtherWriter::start(other, path, begin.constData(), QStringLiteral("tool"));
        if (!OtherWriter::held(other))
            return false;
    }
    auto* button = dialog->findChild<QPushButton*>(QStringLiteral("btnSave"));
    auto* notice = dialog->findChild<QLabel*>(QStringLiteral("lblFileNotice"));
    auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("btnCancel"));
    if (!button || !notice || !cancel) {
        QTest::qFail("no btnSave, btnCancel or lblFileNotice", __FILE__, __LINE__);
        return true;
    }
    std::optional<WindowTicks> ticks;
    ticks.emplace();
    QTest::mouseClick(button, Qt::LeftButton);
    [&] {
        QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), 15000);
        // The test itself waited for the other program to start.
        if (duringQuestion)
            ticks.emplace();
        const int ticksWaiting = ticks->count();
        QTRY_VERIFY(ticks->count() > ticksWaiting + 20);
        QCOMPARE(notice->text(), u_DatabaseTable::lockWaitText());
        QVERIFY(!button->isEnabled());
        QVERIFY(cancel->isEnabled());
        QVERIFY(dialog->isVisible());
        QVERIFY2(prompts.texts().size() == (duringQuestion ? 1 : 0), qPrintable(prompts.texts().join('|')));
        qInfo().noquote() << "longest stall of the window while held:" << ticks->longest() << "ms";
        QVERIFY(ticks->longest() < 1000);

        OtherWriter::finish(other);
        QTRY_COMPARE_WITH_TIMEOUT(dialog->result(), int(QDialog::Accepted), 15000);
        QVERIFY(!notice->isVisible());
        QCOMPARE(prompts.questions().size(), duringQuestion ? 2 : 1);
    }();
    return true;
}

} // namespace HeldSave
