#include "support/TestMain.h"
#include "ui/database/GivenAnswers.h"

#include "records/Meter.h"

#include <QtTest>

#include <utility>

// The answers of one action: a question asked again about the same content
// takes the answer given; another content, another kind or a new action
// asks.
class TestGivenAnswers : public QObject
{
    Q_OBJECT

private slots:
    void asksOncePerContent()
    {
        Meter stored;
        stored.meterSerial = QStringLiteral("M1");
        Meter edited = stored;
        edited.meterModel = QStringLiteral("T7");
        GivenAnswers answers;
        int asked = 0;
        const auto approve = [&] {
            ++asked;
            return asked == 1;
        };
        QVERIFY(answers.ask(QStringLiteral("update"), std::make_pair(stored, edited), approve));
        // Run again: the same stored and edited meter.
        QVERIFY(answers.ask(QStringLiteral("update"), std::make_pair(stored, edited), approve));
        QCOMPARE(asked, 1);
        // Another kind of question about the same meters.
        answers.ask(QStringLiteral("reason"), std::make_pair(stored, edited), approve);
        QCOMPARE(asked, 2);

        // The stored meter changed meanwhile: asked again, and that answer kept.
        Meter changed = stored;
        changed.modificationNum += 1;
        QVERIFY(!answers.ask(QStringLiteral("update"), std::make_pair(changed, edited), approve));
        QVERIFY(!answers.ask(QStringLiteral("update"), std::make_pair(changed, edited), approve));
        QCOMPARE(asked, 3);

        // A new action.
        answers.clear();
        answers.ask(QStringLiteral("update"), std::make_pair(changed, edited), approve);
        QCOMPARE(asked, 4);
    }
};

KELM_TEST_GUILESS_MAIN(TestGivenAnswers)
#include "tst_givenanswers.moc"
