/*
 * Runs a BoardRequestChain against requests that record their name and hold back the reply, so the
 * test decides when each step ends and with which code. A successful reply lets the chain send the
 * next request, while a failing one ends it with a warning that the scripted prompt service
 * records instead of showing. The tests read the order of sent names, the chain's in-flight state
 * and its finished signal after each reply. One test answers from inside the request itself, and
 * another answers after the chain was abandoned or its page destroyed.
 */
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"
#include "ui/testing/BoardRequestChain.h"

#include <QApplication>
#include <QSignalSpy>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace {

// A board whose requests wait for the test to answer them.
struct PendingBoard
{
    // Entry i here belongs to entry i of replies, because a request appends to both. A test finds
    // the index to answer by counting the requests sent so far.
    QStringList sent;
    QVector<eLambda> replies;

    BoardRequestChain::Request request(const QString& name)
    {
        // The closure takes the name by value but the board by pointer, so the board has to stay
        // in place for as long as the chain may send.
        return [this, name](const eLambda& reply) {
            sent << name;
            replies << reply;
        };
    }
    // The reply stays in the list after it is called, so a test can answer the same index twice to
    // imitate a duplicate. The index must belong to a request already sent. Code 0 is success.
    void answer(int index, int code = 0, const QString& text = QString())
    {
        replies.at(index)(ErrorCodeString(code, text));
    }
};

} // namespace

// The request chain of the board pages: one step per reply, a failure's
// popup and the end of the chain, and the "in flight" guard.
class TestBoardRequestChain : public QObject
{
    Q_OBJECT

private slots:
    void stepsFollowSuccessfulReplies()
    {
        ScriptedPromptService prompts;
        QWidget page;
        auto* chain = new BoardRequestChain(&page);
        QSignalSpy finished(chain, &BoardRequestChain::finished);
        PendingBoard board;
        QStringList done;
        QVERIFY(chain->start({{board.request("prefs"), "P: ", [&]() { done << "prefs"; }},
                              {board.request("meters"), "M: ", nullptr},
                              {board.request("run"), "R: ", [&]() { done << "run"; }}}));
        // start() sends the first request before it returns; the second has to wait for answer(0).
        QCOMPARE(board.sent, QStringList{"prefs"});
        QVERIFY(chain->inFlight());
        board.answer(0);
        QCOMPARE(board.sent, (QStringList{"prefs", "meters"}));
        board.answer(1);
        QCOMPARE(board.sent, (QStringList{"prefs", "meters", "run"}));
        QVERIFY(chain->inFlight());
        board.answer(2);
        // The "meters" step was given no callback, so it leaves no entry, yet the chain still went
        // on to "run".
        QCOMPARE(done, (QStringList{"prefs", "run"}));
        QVERIFY(!chain->inFlight());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        QVERIFY(prompts.questions().isEmpty());
    }

    void failureStopsWithItsPopup()
    {
        ScriptedPromptService prompts;
        QWidget page;
        auto* chain = new BoardRequestChain(&page);
        QSignalSpy finished(chain, &BoardRequestChain::finished);
        PendingBoard board;
        bool laterRan = false;
        QVERIFY(chain->start({{board.request("prefs"), QString(), nullptr},
                              {board.request("meters"), "Failed to set meter info with message: ",
                               [&]() { laterRan = true; }},
                              {board.request("run"), QString(), nullptr}}));
        board.answer(0);
        // Code 7 with "device busy" becomes "7: device busy", and the step's own prefix goes in
        // front of it in the popup.
        board.answer(1, 7, "device busy");
        QCOMPARE(board.sent, (QStringList{"prefs", "meters"}));
        QVERIFY(!laterRan);
        QVERIFY(!chain->inFlight());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        QCOMPARE(prompts.questions().size(), 1);
        QCOMPARE(prompts.questions().at(0).kind, PromptQuestion::Kind::Warning);
        QCOMPARE(prompts.questions().at(0).title, QStringLiteral("Error"));
        QCOMPARE(prompts.questions().at(0).text, QStringLiteral("Failed to set meter info with message: 7: device busy"));
        // A late duplicate reply changes nothing.
        board.answer(1, 0);
        // The late reply reports success for "meters". Had the chain still listened, it would have
        // sent "run" and the count would be 3.
        QCOMPARE(board.sent.size(), 2);
        // The page may start again.
        QVERIFY(chain->start({{board.request("cancel"), QString(), nullptr}}));
        QCOMPARE(board.sent.last(), QStringLiteral("cancel"));
    }

    void secondStartIgnoredWhileInFlight()
    {
        ScriptedPromptService prompts;
        QWidget page;
        auto* chain = new BoardRequestChain(&page);
        PendingBoard board;
        QVERIFY(chain->start({{board.request("a"), QString(), nullptr}, {board.request("b"), QString(), nullptr}}));
        QVERIFY(!chain->start({{board.request("again"), QString(), nullptr}}));
        board.answer(0);
        // The guard also holds between steps: "a" has been answered, but "b" is still waiting.
        QVERIFY(!chain->start({{board.request("again"), QString(), nullptr}}));
        QCOMPARE(board.sent, (QStringList{"a", "b"}));
        board.answer(1);
        QVERIFY(!chain->inFlight());
        // An empty list is refused even when nothing is in flight.
        QVERIFY(!chain->start({}));
    }

    void replyAnsweredAtOnce()
    {
        // A core that calls back before the emit returns.
        ScriptedPromptService prompts;
        QWidget page;
        auto* chain = new BoardRequestChain(&page);
        QStringList sent;
        const auto immediate = [&](const QString& name, int code) {
            // The reply is called inside the request, so the whole chain runs nested within
            // start(). The name and code are copied because the closure outlives the call that
            // made it.
            return [&sent, name, code](const eLambda& reply) {
                sent << name;
                reply(ErrorCodeString(code, "x"));
            };
        };
        // start() returns true because the chain was accepted, although its last step has already
        // failed by then.
        QVERIFY(chain->start({{immediate("a", 0), QString(), nullptr},
                              {immediate("b", 0), QString(), nullptr},
                              {immediate("c", 3), "C: ", nullptr}}));
        QCOMPARE(sent, (QStringList{"a", "b", "c"}));
        QVERIFY(!chain->inFlight());
        QCOMPARE(prompts.texts(), QStringList{"C: 3: x"});
    }

    void repliesAfterAbandonOrPageGone()
    {
        ScriptedPromptService prompts;
        PendingBoard board;
        auto page = std::make_unique<QWidget>();
        auto* chain = new BoardRequestChain(page.get());
        QVERIFY(chain->start({{board.request("a"), QString(), nullptr}, {board.request("b"), QString(), nullptr}}));
        chain->abandon();
        QVERIFY(!chain->inFlight());
        // An abandoned chain ignores even a failing reply: no popup appears and "b" is not sent.
        board.answer(0, 5, "late");
        QCOMPARE(board.sent, QStringList{"a"});
        QVERIFY(prompts.questions().isEmpty());

        // The same chain can start again after abandon(). Its first request, "c", is the second
        // one this board recorded, so its reply has index 1.
        QVERIFY(chain->start({{board.request("c"), QString(), nullptr}, {board.request("d"), QString(), nullptr}}));
        // The board still holds the reply closures after the page is destroyed. Calling them, with
        // success or with an error, must neither send "d" nor raise a prompt.
        page.reset();
        board.answer(1, 0);
        board.answer(1, 4, "gone");
        QCOMPARE(board.sent, (QStringList{"a", "c"}));
        QVERIFY(prompts.questions().isEmpty());
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestBoardRequestChain)
#include "tst_boardrequestchain.moc"
