/*
 * Feeds JobQuestion::follow() with status values and counts the answers it signals. With a sixth
 * argument the question opens a progress popup that answers true without a click; without it a
 * plain yes/no popup opens, which the second test withdraws by calling follow() with false.
 */
#include "calibration/common/ui/JobQuestion.h"
#include "support/TestMain.h"
#include "ui/shell/u_ProgressYesNoPopup.h"
#include "ui/shell/u_YesNoPopup.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

// The job question with the application's own popups: one popup for as long
// as the status asks, and exactly one answer per popup.
class TestJobQuestion : public QObject
{
    Q_OBJECT

private slots:
    void timedQuestionAcceptsItself()
    {
        QWidget dialog;
        dialog.show();
        JobQuestion question(&dialog);
        QSignalSpy answers(&question, &JobQuestion::answered);
        question.follow(true, QStringLiteral("EVSE"), QStringLiteral("Waiting for the supplies"), QStringLiteral("Yes"),
                        QStringLiteral("No"), 100);
        QVERIFY(question.isOpen());
        QCOMPARE(dialog.findChildren<u_ProgressYesNoPopup*>().size(), 1);
        // Still asking: the same popup stays.
        question.follow(true, QStringLiteral("EVSE"), QStringLiteral("other"), QStringLiteral("Yes"),
                        QStringLiteral("No"), 100);
        QCOMPARE(dialog.findChildren<u_ProgressYesNoPopup*>().size(), 1);
        // Nothing is clicked: the event loop that runs during this polling lets the popup reach
        // its end.
        QTRY_COMPARE(answers.size(), 1);
        QCOMPARE(answers.first().first().toBool(), true);
        QVERIFY(!question.isOpen());
    }

    void withdrawnQuestionClosesAndAnswersNo()
    {
        QWidget dialog;
        dialog.show();
        JobQuestion question(&dialog);
        QSignalSpy answers(&question, &JobQuestion::answered);
        question.follow(true, QStringLiteral("Fluke"), QStringLiteral("Connect current to 80 Amp output."),
                        QStringLiteral("Ok"), QStringLiteral("Cancel"));
        // A QPointer turns null if the popup is deleted on closing, so the later check accepts
        // either a deleted or a hidden popup.
        QPointer<u_YesNoPopup> popup = dialog.findChild<u_YesNoPopup*>();
        QVERIFY(popup);
        QVERIFY(popup->isVisible());
        question.follow(false, QString(), QString(), QString(), QString());
        // The answer is there when follow() returns, before any turn of the event loop.
        QCOMPARE(answers.size(), 1);
        QCOMPARE(answers.first().first().toBool(), false);
        QTRY_VERIFY(!popup || !popup->isVisible());
        // Nothing more once the popup's own end comes through.
        QTest::qWait(20);
        QCOMPARE(answers.size(), 1);
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestJobQuestion)
#include "tst_jobquestion.moc"
