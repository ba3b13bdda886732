#pragma once

#include "support/OtherWriter.h"
#include "support/ui/PromptsWithHook.h"
#include "support/ui/WindowTicks.h"
#include "ui/database/u_DatabaseTable.h"

#include <QDebug>
#include <QDialog>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

// An editor's save beside another program that holds its file (OtherWriter
// with `begin`): it takes the file as OK is pressed, or, with `at`, once the
// prompt service answered the question `at` picks (the step that asked goes
// on to meet the lock). press() checks the wait: the window keeps ticking,
// OK is disabled, the notice tells the wait text and the dialog stays open.
// letGo() lets the other program commit and checks that the dialog accepts.
// After either, the caller returns when QTest::currentTestFailed().
class EditorSaveBesideLock
{
public:
    using Pick = std::function<bool(const PromptQuestion&)>;

    EditorSaveBesideLock(PromptsWithHook& prompts, const QString& path, const QByteArray& begin, const Pick& at)
        : path(path)
        , begin(begin)
        , at(at)
    {
        if (at) {
            prompts.afterAsk = [this](const PromptQuestion& question) {
                if (!started && this->at(question))
                    start();
            };
        }
    }
    ~EditorSaveBesideLock() { OtherWriter::finish(other); }

    // False when python3 could not hold the file: the caller skips.
    bool held() const { return holds; }
    // Takes the file now: from a dialog of the step's own, which the prompt
    // service does not open (with an `at` that picks no question).
    void takeFile()
    {
        if (!started)
            start();
    }

    void press(QDialog& dialog, QPushButton* ok, QLabel* notice)
    {
        QVERIFY(ok);
        QVERIFY(notice);
        shownNotice = notice;
        finished = std::make_unique<QSignalSpy>(&dialog, &QDialog::finished);
        if (!at)
            start();
        QTest::mouseClick(ok, Qt::LeftButton);
        QTRY_VERIFY(started);
        if (!holds)
            return;
        const int ticked = ticks->count();
        QTRY_VERIFY(ticks->count() > ticked);
        qInfo().noquote() << QTest::currentDataTag() << "longest stall of the window through OK:" << ticks->longest()
                          << "ms";

        QVERIFY(!ok->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(notice->text(), u_DatabaseTable::lockWaitText(), 15000);
        QTRY_VERIFY(!notice->isHidden());
        const int ticksAsked = ticks->count();
        QTRY_VERIFY(ticks->count() > ticksAsked + 20);
        QVERIFY(!ok->isEnabled());
        QCOMPARE(finished->count(), 0);
        qInfo().noquote() << QTest::currentDataTag() << "longest stall of the window while held:" << ticks->longest()
                          << "ms";
        QVERIFY(ticks->longest() < 1000);
    }

    void letGo()
    {
        OtherWriter::finish(other);
        QTRY_COMPARE_WITH_TIMEOUT(finished->count(), 1, 15000);
        QCOMPARE(finished->at(0).at(0).toInt(), int(QDialog::Accepted));
        QVERIFY(shownNotice->isHidden());
    }

private:
    void start()
    {
        started = true;
        OtherWriter::start(other, path, begin.constData(), QStringLiteral("tool"));
        holds = OtherWriter::held(other);
        ticks.emplace();
    }

    const QString path;
    const QByteArray begin;
    const Pick at;
    QProcess other;
    bool started = false;
    bool holds = false;
    std::optional<WindowTicks> ticks;
    std::unique_ptr<QSignalSpy> finished;
    QLabel* shownNotice = nullptr;
};
