/*
 * Tests the widget-backed prompt service, then the scripted double that stands in for it. Blocking
 * questions are answered from inside their own event loop: a polling timer is armed first, finds
 * the modal popup and presses keys or buttons, and the answer is compared once the call returns.
 * Questions put with open() return a ticket at once, so those tests hold on to the ticket, act on
 * its popup and watch its signal with a spy. The last test swaps the shared service instance for
 * the double and checks that the earlier one comes back.
 */
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"
#include "ui/shell/PopupPromptService.h"
#include "ui/shell/PromptTicket.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimer>

#include <functional>

// Lets Kind travel through a QVariant, which addColumn and QFETCH rely on. It has to stand at
// global scope and ahead of its first use in a data table.
Q_DECLARE_METATYPE(PromptQuestion::Kind)

namespace {
using Kind = PromptQuestion::Kind;

// Runs action on the modal popup as soon as it is up.
void whenModal(std::function<void(QWidget*)> action)
{
    // Call this before the blocking question, which does not return until its popup has ended. The
    // timer has no parent because it outlives this function; it deletes itself once it has found a
    // popup.
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action] {
        QWidget* popup = QApplication::activeModalWidget();
        // A dialog can already be the active modal widget before it is on screen, so an early tick
        // just waits for the next one.
        if (!popup || !popup->isVisible())
            return;
        // Stopping comes before the action because simulated input can process events, and another
        // tick would run the action twice. Deletion is deferred since this lambda is still running
        // from the timer's own signal.
        poll->stop();
        poll->deleteLater();
        action(popup);
    });
    poll->start();
}

void click(QWidget* popup, const QString& name)
{
    // Buttons are found by object name, so renaming one in a popup breaks the tables below.
    // QVERIFY2 returns from this helper alone; the caller carries on after a failure.
    auto* button = popup->findChild<QPushButton*>(name);
    QVERIFY2(button, qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}
} // namespace

// Qt Test runs the private slots in order of declaration. A slot ending in _data fills the table
// for the slot of the same name, which then runs once per row.
class TestPromptService : public QObject
{
    Q_OBJECT

private slots:
    void askAnswersFromThePopup_data()
    {
        // Rows must stream their cells in this column order and with these types, and QFETCH looks
        // them up by these names.
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("action"); // button name, "Escape", "Return" or "type:<text>"
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QVariant>("value");

        QTest::newRow("message OK") << Kind::Message << "btnOk" << true << QVariant();
        // Dismissing a message with Escape counts as not accepted, even though it asks nothing.
        // The invalid QVariant means that no value came with the answer.
        QTest::newRow("message Escape") << Kind::Message << "Escape" << false << QVariant();
        QTest::newRow("warning OK") << Kind::Warning << "pushButton" << true << QVariant();
        QTest::newRow("yes") << Kind::YesNo << "btnYes" << true << QVariant();
        QTest::newRow("no") << Kind::YesNo << "btnNo" << false << QVariant();
        QTest::newRow("yes/no Escape") << Kind::YesNo << "Escape" << false << QVariant();
        // The first button in the form, "no", is the default.
        QTest::newRow("yes/no Return") << Kind::YesNo << "Return" << false << QVariant();
        QTest::newRow("timed yes") << Kind::TimedYesNo << "btnYes" << true << QVariant();
        QTest::newRow("timed no") << Kind::TimedYesNo << "btnNo" << false << QVariant();
        // A typed answer comes back as the matching type, here the int -42, so the minus sign has
        // to get through the field as well.
        QTest::newRow("int typed") << Kind::IntValue << "type:-42" << true << QVariant(-42);
        QTest::newRow("double typed") << Kind::DoubleValue << "type:2.5" << true << QVariant(2.5);
        // The spaces on both sides are deliberate: the text must come back untrimmed.
        QTest::newRow("text typed") << Kind::TextValue << "type: a b " << true << QVariant(" a b ");
        QTest::newRow("text cancelled") << Kind::TextValue << "btnCancel" << false << QVariant();
        QTest::newRow("text Escape") << Kind::TextValue << "Escape" << false << QVariant();
    }

    void askAnswersFromThePopup()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, action);
        QFETCH(bool, accepted);
        QFETCH(QVariant, value);

        // The yes/no factory merely supplies texts for all rows; the kind is overwritten next, so
        // one question serves every popup type.
        PromptQuestion q = PromptQuestion::yesNo(QStringLiteral("T"), QStringLiteral("Q"), QStringLiteral("Y"),
                                                 QStringLiteral("N"));
        q.kind = kind;
        // A minute is far longer than the 5 ms poll needs, so the timed rows end by the click and
        // not by running out.
        q.timeoutMs = 60000;
        whenModal([action](QWidget* popup) {
            if (action == QLatin1String("Escape")) {
                QTest::keyClick(popup, Qt::Key_Escape);
            } else if (action == QLatin1String("Return")) {
                QTest::keyClick(popup, Qt::Key_Return);
            } else if (action.startsWith(QLatin1String("type:"))) {
                // Typing goes to whatever has the focus, which also checks that the popup puts the
                // cursor in its field when it opens.
                QWidget* field = popup->focusWidget();
                QVERIFY(field);
                // A spin box starts out holding a number. Selecting it makes the typed digits
                // replace that number instead of joining it; the base class covers int and double
                // boxes alike.
                if (auto* spin = qobject_cast<QAbstractSpinBox*>(field))
                    spin->selectAll();
                // Five characters are dropped for the prefix, so "type:-42" types "-42".
                QTest::keyClicks(field, action.mid(5));
                // Return inside the field accepts the popup, unlike the yes/no rows, where it
                // takes the default "no".
                QTest::keyClick(field, Qt::Key_Return);
            } else {
                click(popup, action);
            }
        });

        PopupPromptService service;
        // Blocks until the timer callback above has ended the popup.
        const PromptAnswer answer = service.ask(q, nullptr);
        QCOMPARE(answer.accepted, accepted);
        QCOMPARE(answer.value, value);
    }

    // Each popup shows its text as written, markup and all, unless the
    // question asks for rich text: then the markup is drawn.
    void richTextOnlyWhenAsked_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("label");
        QTest::newRow("message") << Kind::Message << "lblMessage";
        QTest::newRow("warning") << Kind::Warning << "lblWarning";
        QTest::newRow("yes/no") << Kind::YesNo << "lblQuestion";
        QTest::newRow("timed yes/no") << Kind::TimedYesNo << "lblQuestion";
        QTest::newRow("int") << Kind::IntValue << "lblMsg";
        QTest::newRow("double") << Kind::DoubleValue << "lblMsg";
        QTest::newRow("text") << Kind::TextValue << "lblMsg";
    }

    void richTextOnlyWhenAsked()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, label);
        const QString text = QStringLiteral("Add one <br/>by <b>Management</b>");
        PromptQuestion q = PromptQuestion::yesNo(QStringLiteral("T"), text, QStringLiteral("Y"), QStringLiteral("N"));
        q.kind = kind;
        q.timeoutMs = 60000;
        // Both modes run on the same question, so the format has to follow the flag and not the
        // markup found in the text.
        for (const bool rich : {false, true}) {
            auto value = std::make_shared<QVariant>();
            // The popup is inspected without being shown, so no event loop is needed, and the
            // unique_ptr frees it even when a check returns early.
            std::unique_ptr<QDialog> popup(
                PopupPromptService::makePopup(rich ? q.asRichText() : q, nullptr, value));
            auto* shown = popup->findChild<QLabel*>(label);
            QVERIFY(shown);
            QCOMPARE(shown->textFormat(), rich ? Qt::RichText : Qt::PlainText);
            // QLabel hands back its source string in either mode, so the markup must arrive
            // unaltered; the difference lies in the format alone.
            QCOMPARE(shown->text(), text);
        }
    }

    void threeWayAnswers_data()
    {
        QTest::addColumn<QString>("yesText");
        QTest::addColumn<QString>("action"); // button name or "Escape" / "Return"
        QTest::addColumn<int>("choice");
        // The choices are stored as plain ints, which spares this enum a metatype declaration.
        const int yes = int(PromptService::ThreeWayChoice::Yes);
        const int alt = int(PromptService::ThreeWayChoice::Alternative);
        const int cancel = int(PromptService::ThreeWayChoice::Cancel);
        QTest::newRow("save") << "Save" << "btnYes" << yes;
        QTest::newRow("discard") << "Save" << "btnAlt" << alt;
        QTest::newRow("cancel") << "Save" << "btnNo" << cancel;
        QTest::newRow("Escape") << "Save" << "Escape" << cancel;
        QTest::newRow("Return takes the default, cancel") << "Save" << "Return" << cancel;
        // With an empty yes text the popup has no btnYes at all, which leaves two buttons.
        QTest::newRow("two buttons, discard") << "" << "btnAlt" << alt;
    }

    void threeWayAnswers()
    {
        QFETCH(QString, yesText);
        QFETCH(QString, action);
        QFETCH(int, choice);
        whenModal([yesText, action](QWidget* popup) {
            // Ties the button's presence to its text: "Save" must produce btnYes and an empty text
            // must leave it out.
            QCOMPARE(popup->findChild<QPushButton*>(QStringLiteral("btnYes")) != nullptr, !yesText.isEmpty());
            QCOMPARE(popup->findChild<QPushButton*>(QStringLiteral("btnAlt"))->text(), QStringLiteral("Discard"));
            if (action == QLatin1String("Escape"))
                QTest::keyClick(popup, Qt::Key_Escape);
            else if (action == QLatin1String("Return"))
                QTest::keyClick(popup, Qt::Key_Return);
            else
                click(popup, action);
        });
        PopupPromptService service;
        const PromptService::ThreeWayChoice got =
            service.askThreeWay(nullptr, QStringLiteral("T"), QStringLiteral("Save first?"), yesText,
                                QStringLiteral("Discard"), QStringLiteral("Cancel"));
        QCOMPARE(int(got), choice);
    }

    // A three-way question with a check box: the text follows the box and
    // the answer carries its state, whichever button ends it.
    void threeWayCheckBox_data()
    {
        QTest::addColumn<bool>("check");
        QTest::addColumn<QString>("button");
        QTest::newRow("checked, yes") << true << "btnYes";
        QTest::newRow("unchecked, yes") << false << "btnYes";
        QTest::newRow("checked, no") << true << "btnNo";
    }

    void threeWayCheckBox()
    {
        QFETCH(bool, check);
        QFETCH(QString, button);
        // Captured by reference below, which works because ask() keeps this frame alive until the
        // popup has ended.
        QStringList texts;
        whenModal([&texts, check, button](QWidget* popup) {
            auto* box = qobject_cast<QMessageBox*>(popup);
            QVERIFY(box && box->checkBox());
            QCOMPARE(box->checkBox()->text(), QStringLiteral("All of them"));
            texts << box->text();
            // The click lands 5 pixels from the left edge at half height, on the box itself,
            // because the middle of a wide check box may lie outside the area that reacts.
            if (check)
                QTest::mouseClick(box->checkBox(), Qt::LeftButton, {}, QPoint(5, box->checkBox()->height() / 2));
            texts << box->text();
            click(popup, button);
        });
        PromptQuestion q = PromptQuestion::threeWay(QStringLiteral("T"), QStringLiteral("Some"), QStringLiteral("Go"),
                                                    QString(), QStringLiteral("OK"));
        q.checkText = QStringLiteral("All of them");
        q.checkedText = QStringLiteral("Every one");
        PopupPromptService service;
        const PromptAnswer answer = service.ask(q, nullptr);
        QCOMPARE(answer.accepted, button == QLatin1String("btnYes"));
        // The box state is delivered even with a refusal: "checked, no" gives accepted false and
        // value true.
        QCOMPARE(answer.value, QVariant(check));
        // The text is read before and after the click. A checked row gives "Some" then "Every
        // one"; an unchecked row gives "Some" twice.
        QCOMPARE(texts, (QStringList{QStringLiteral("Some"), check ? QStringLiteral("Every one") : QStringLiteral("Some")}));
    }

    void openDeliversOnceAndWithdrawClosesThePopup()
    {
        QWidget owner;
        owner.show();
        PopupPromptService service;

        PromptTicket* answeredTicket =
            service.open(PromptQuestion::yesNo(QString(), QStringLiteral("Sure?"), QStringLiteral("Yes"),
                                               QStringLiteral("No")),
                         &owner);
        // Attached before the click, because the answer is emitted while the click is being
        // handled and is counted right after it.
        QSignalSpy answered(answeredTicket, &PromptTicket::answered);
        QPointer<PromptTicket> guard = answeredTicket;
        QVERIFY(answeredTicket->popup()->isVisible());
        QCOMPARE(answeredTicket->popup()->windowModality(), Qt::WindowModal);
        QTest::mouseClick(answeredTicket->popup()->findChild<QPushButton*>(QStringLiteral("btnYes")),
                          Qt::LeftButton);
        QCOMPARE(answered.count(), 1);
        QVERIFY(answered.at(0).at(0).value<PromptAnswer>().accepted);
        QTRY_VERIFY(!guard); // the ticket goes away after answering

        PromptTicket* withdrawn = service.open(PromptQuestion::message(QString(), QStringLiteral("Busy")), &owner);
        QSignalSpy never(withdrawn, &PromptTicket::answered);
        // Fetched while the ticket still exists; the QPointer then tells a hidden popup from a
        // destroyed one.
        QPointer<QWidget> popup = withdrawn->popup();
        // Deleting an unanswered ticket is how a question is withdrawn. The popup is hidden at
        // once, but the object itself goes later, from the event loop, hence the two separate
        // checks.
        delete withdrawn;
        QVERIFY(popup && !popup->isVisible());
        QTRY_VERIFY(!popup);
        QCOMPARE(never.count(), 0);
    }

    void fileChoicesAnswerWithThePath_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("pick"); // relative to the folder; empty: cancel
        QTest::addColumn<bool>("accepted");
        QTest::newRow("open file") << Kind::OpenFile << "a.sql" << true;
        QTest::newRow("save file") << Kind::SaveFile << "new.csv" << true;
        // The dot picks the folder itself. cleanPath on both sides makes "dir/." and "dir" compare
        // equal.
        QTest::newRow("folder") << Kind::Folder << "." << true;
        QTest::newRow("cancelled") << Kind::OpenFile << "" << false;
    }

    void fileChoicesAnswerWithThePath()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, pick);
        QFETCH(bool, accepted);
        QTemporaryDir dir;
        // The file to open must exist before it can be picked, while the save row names one that
        // does not exist yet.
        QFile file(dir.filePath(QStringLiteral("a.sql")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        PromptQuestion q = PromptQuestion::openFile(QStringLiteral("Pick"), dir.path(), QStringLiteral("*"));
        q.kind = kind;

        PopupPromptService service;
        PromptTicket* ticket = service.open(q, nullptr);
        auto* files = qobject_cast<QFileDialog*>(ticket->popup());
        QVERIFY(files);
        QSignalSpy answered(ticket, &PromptTicket::answered);
        if (pick.isEmpty()) {
            files->reject();
        } else {
            files->selectFile(dir.filePath(pick));
            // accept() is protected in QFileDialog, but as a slot it can be called by name.
            // reject() is public and needs no such detour.
            QMetaObject::invokeMethod(files, "accept");
        }
        // Waits in the event loop, so the answer may arrive during accept() or reject() or some
        // time after.
        QTRY_COMPARE(answered.count(), 1);
        const auto answer = answered.at(0).at(0).value<PromptAnswer>();
        QCOMPARE(answer.accepted, accepted);
        if (accepted)
            QCOMPARE(QDir::cleanPath(answer.value.toString()), QDir::cleanPath(dir.filePath(pick)));
        else
            QVERIFY(answer.value.isNull());
    }

    void doubleRecordsAndAnswersFromItsScript()
    {
        // Remembered so that the end of the test can prove that the double put it back.
        PromptService& before = PromptService::instance();
        {
            // Constructing the double makes it the shared instance, and leaving this block undoes
            // that.
            ScriptedPromptService prompts;
            QCOMPARE(&PromptService::instance(), &prompts);
            // Answers are used up in the order they are scripted: yes for askYesNo, 7 for askInt,
            // no for askText. A "no" to a question that wants a value comes back as an empty
            // optional.
            prompts.scriptYes();
            prompts.scriptValue(7);
            prompts.scriptNo();

            QVERIFY(PromptService::instance().askYesNo(nullptr, QStringLiteral("KELM"), QStringLiteral("Go?"),
                                                       QStringLiteral("YES"), QStringLiteral("NO")));
            QCOMPARE(PromptService::instance().askInt(nullptr, QString(), QStringLiteral("How many?")),
                     std::optional<int>(7));
            QCOMPARE(PromptService::instance().askText(nullptr, QString(), QStringLiteral("Name?")),
                     std::optional<QString>());
            // Out of script: cancelled, and counted.
            QCOMPARE(PromptService::instance().chooseFolder(nullptr, QStringLiteral("Folder"), QString()),
                     QString());
            QCOMPARE(prompts.unscripted(), 1);
            // Unscripted questions are recorded too. The folder question has a title but no text,
            // so its entry is empty.
            QCOMPARE(prompts.texts(),
                     QStringList({QStringLiteral("Go?"), QStringLiteral("How many?"), QStringLiteral("Name?"),
                                  QString()}));
            QCOMPARE(prompts.questions().at(1).kind, Kind::IntValue);
            QCOMPARE(prompts.questions().at(3).kind, Kind::Folder);

            // A pending ticket is answered by the test; a withdrawn one never.
            PromptTicket* first = prompts.open(PromptQuestion::message(QString(), QStringLiteral("A")), nullptr);
            // The script has run out by now, so both tickets stay pending and wait for
            // answerPending.
            PromptTicket* second = prompts.open(PromptQuestion::warning(QString(), QStringLiteral("B")), nullptr);
            QSignalSpy firstAnswered(first, &PromptTicket::answered);
            QSignalSpy secondAnswered(second, &PromptTicket::answered);
            delete first;
            QCOMPARE(prompts.pending(), QList<PromptTicket*>({second}));
            // Returns true because a ticket was waiting. The withdrawn one has left the list, so
            // "B" gets the answer, and the second call below finds nothing and returns false.
            QVERIFY(prompts.answerPending(PromptAnswer::yes()));
            QCOMPARE(firstAnswered.count(), 0);
            QCOMPARE(secondAnswered.count(), 1);
            QVERIFY(!prompts.answerPending(PromptAnswer::yes()));

            // A scripted answer to an opened prompt comes from the event loop.
            prompts.scriptNo();
            PromptTicket* scripted = prompts.open(PromptQuestion::message(QString(), QStringLiteral("C")), nullptr);
            QSignalSpy scriptedAnswered(scripted, &PromptTicket::answered);
            // Nothing has been emitted when open() returns, which gives the caller time to connect
            // to the ticket.
            QCOMPARE(scriptedAnswered.count(), 0);
            QTRY_COMPARE(scriptedAnswered.count(), 1);
            QVERIFY(!scriptedAnswered.at(0).at(0).value<PromptAnswer>().accepted);
        }
        QCOMPARE(&PromptService::instance(), &before);
    }
};

// Popups are widgets, so the test needs a full QApplication. The moc include below is required
// because the Q_OBJECT class is defined in a source file.
KELM_TEST_MAIN_IMPL(QApplication, TestPromptService)
#include "tst_promptservice.moc"
