/*
 * Drives CustomQueryListOwner and the query editor it makes, with FakeCore in place of the
 * receiver of the preferences. A save sends a whole preferences copy, the reply arrives later from
 * the event loop, and the tests then compare what was sent with what the owner kept. Calls that
 * open a modal dialog block until it closes, so whenModal has to be armed before such a call and
 * works the dialog from a timer. ScriptedPromptService supplies the answers to questions and
 * records the texts shown. The queries that run read the table t which initTestCase creates.
 */
#include "core/Callbacks.h"
#include "database/DatabaseHandle.h"
#include "exports/CustomQueryItem.h"
#include "exports/dialogs/CustomQueryListOwner.h"
#include "exports/dialogs/u_CustomExportParam.h"
#include "exports/dialogs/u_CustomQueryBuilder.h"
#include "exports/dialogs/u_CustomQueryItem.h"
#include "support/BareUserDatabase.h"
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

using QueryMap = QMap<QString, QString>;

// Searches the whole tree below root. A missing widget ends the test program through qFatal, so
// callers use the result without a null check.
template <typename T>
T* child(QObject* root, const char* name)
{
    T* w = root->findChild<T*>(QLatin1String(name));
    if (!w)
        qFatal("no child %s", name);
    return w;
}

// Takes the preferences copies sent and answers each from the event loop
// with the next scripted code (0 when the script is empty).
struct FakeCore
{
    // One entry per send, in order; its size is the number of sends that the tests compare.
    QVector<KelmPreferences> sent;
    QList<int> codes;

    // The returned function keeps a pointer to this object, so the FakeCore must outlive the owner
    // that holds it. The tests declare core before owner, which destroys them in the right order.
    CustomQueryListOwner::PreferencesSender sender()
    {
        return [this](const KelmPreferences& prefs, eLambda reply) {
            sent.append(prefs);
            // Taken when the copy is sent, not when the reply runs, so the codes match the order
            // of the sends.
            const int code = codes.isEmpty() ? 0 : codes.takeFirst();
            // The reply comes after the sender has returned, so a caller that needs the result
            // must let events run until then. The lambda holds its own copy of reply because the
            // parameter is gone by that time.
            QTimer::singleShot(0, [reply, code] {
                // A default ErrorCodeString stands for success; any code other than 0 is a
                // refusal.
                reply(code == 0 ? ErrorCodeString() : ErrorCodeString(code, QStringLiteral("refused")));
            });
        };
    }
};

KelmPreferences prefsWith(const QueryMap& queries)
{
    KelmPreferences p;
    p.customQueries = queries;
    return p;
}

QVariant item(const QString& name, const QString& query)
{
    return QVariant::fromValue(CustomQueryItem(name, query));
}

// Runs action once, on the first modal window found visible. The check repeats every 5 ms because
// the dialog does not exist yet when this is called; the nested event loop of the dialog keeps the
// timer going.
void whenModal(std::function<void(QWidget*)> action)
{
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action] {
        QWidget* popup = QApplication::activeModalWidget();
        if (!popup || !popup->isVisible())
            return;
        // Stopped before the action runs: the action may itself process events, as QTRY_VERIFY
        // does, and another timeout would then run it a second time. The timer is inside its own
        // signal here, hence deleteLater and not delete.
        poll->stop();
        poll->deleteLater();
        action(popup);
    });
    poll->start();
}

} // namespace

class TestCustomQueryList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Two rows, so a query without a filter gives 2 rows and one that asks for a single serial
        // gives 1. The row counts checked further down depend on this.
        QVERIFY(makeBareUserDatabase(QStringLiteral("CREATE TABLE t(s TEXT); INSERT INTO t VALUES('m1'), ('m2');")));
    }

    // saveCustomQuery and deleteCustomQuery: what is sent, and what the
    // owner keeps after the reply.
    void storing_data()
    {
        QTest::addColumn<QString>("op"); // "save" or "delete"
        QTest::addColumn<QVariant>("oldItem");
        QTest::addColumn<QVariant>("newItem");
        QTest::addColumn<int>("replyCode");
        QTest::addColumn<bool>("opOk");
        QTest::addColumn<int>("sends");
        QTest::addColumn<QueryMap>("kept");
        // Must equal the map that storing() gives its owner; rows that expect no change compare
        // with it.
        const QueryMap start{{"A", "SELECT 1"}, {"B", "SELECT 2"}};
        // An invalid old item marks an add, a valid one an edit of the query with that name.
        QTest::newRow("add") << "save" << QVariant() << item("C", "SELECT 3") << 0 << true << 1
                             << QueryMap{{"A", "SELECT 1"}, {"B", "SELECT 2"}, {"C", "SELECT 3"}};
        // Sent once, yet the kept map stays as it was: the owner takes a change over after a good
        // reply, not when sending.
        QTest::newRow("add, refused") << "save" << QVariant() << item("C", "SELECT 3") << 10004 << false << 1
                                      << start;
        // The name clash is found before anything is sent, so the reply code plays no part.
        QTest::newRow("add, name taken") << "save" << QVariant() << item("B", "SELECT 9") << 0 << false << 0
                                         << start;
        // A single send both removes A and adds Z, so no state with both names or neither is sent.
        QTest::newRow("rename") << "save" << item("A", "SELECT 1") << item("Z", "SELECT 7") << 0 << true << 1
                                << QueryMap{{"B", "SELECT 2"}, {"Z", "SELECT 7"}};
        QTest::newRow("rename, refused") << "save" << item("A", "SELECT 1") << item("Z", "SELECT 7") << 10004
                                         << false << 1 << start;
        // Nothing differs, so this succeeds without a send.
        QTest::newRow("unchanged") << "save" << item("A", "SELECT 1") << item("A", "SELECT 1") << 0 << true << 0
                                   << start;
        // Q is not among the stored queries; the edit fails and does not turn into an add.
        QTest::newRow("edit of a missing name") << "save" << item("Q", "SELECT 1") << item("Q", "SELECT 5") << 0
                                                << false << 0 << start;
        // An int cannot be converted to a CustomQueryItem, which has to end in a failure without a
        // send.
        QTest::newRow("not an item") << "save" << QVariant() << QVariant(3) << 0 << false << 0 << start;
        QTest::newRow("delete") << "delete" << QVariant() << item("A", "SELECT 1") << 0 << true << 1
                                << QueryMap{{"B", "SELECT 2"}};
        QTest::newRow("delete, refused") << "delete" << QVariant() << item("A", "SELECT 1") << 10004 << false << 1
                                         << start;
        QTest::newRow("delete a missing name") << "delete" << QVariant() << item("Q", "") << 0 << false << 0
                                               << start;
    }

    void storing()
    {
        QFETCH(QString, op);
        QFETCH(QVariant, oldItem);
        QFETCH(QVariant, newItem);
        QFETCH(int, replyCode);
        QFETCH(bool, opOk);
        QFETCH(int, sends);
        QFETCH(QueryMap, kept);
        FakeCore core;
        core.codes = {replyCode};
        CustomQueryListOwner owner(prefsWith({{"A", "SELECT 1"}, {"B", "SELECT 2"}}), core.sender(), nullptr);
        // Starts as the opposite of the expected result, so a call that leaves ok untouched fails
        // the test.
        bool ok = !opOk;
        if (op == QLatin1String("save"))
            owner.saveCustomQuery(oldItem, newItem, ok);
        else
            owner.deleteCustomQuery(newItem, ok);
        QCOMPARE(ok, opOk);
        QCOMPARE(core.sent.size(), sends);
        QCOMPARE(owner.preferences().customQueries, kept);
        // The name check follows the kept queries.
        bool free = true;
        // B is in the kept map of every row, whatever was saved or deleted. The flag starts at
        // true here and at false for the next call, so both calls must really write it.
        owner.validateQueryName(QStringLiteral("B"), free);
        QVERIFY(!free);
        owner.validateQueryName(QStringLiteral("b"), free);
        QVERIFY(free);
    }

    // "run" on a row: the editor in run-only mode; an edit made there is
    // stored, and the row takes it only when the store succeeded.
    void runOperation_data()
    {
        QTest::addColumn<int>("replyCode");
        QTest::newRow("stored") << 0;
        QTest::newRow("refused") << 10004;
    }

    void runOperation()
    {
        QFETCH(int, replyCode);
        ScriptedPromptService prompts;
        FakeCore core;
        core.codes = {replyCode};
        CustomQueryListOwner owner(prefsWith({{"A", "SELECT s FROM t"}}), core.sender(), nullptr);
        QWidget listWindow;
        // Owned by listWindow, which deletes it at the end of the test.
        auto* row = new u_CustomQueryItem(&listWindow);
        const QVariant stored = item(QStringLiteral("A"), QStringLiteral("SELECT s FROM t"));
        row->setData(stored);
        const QString edited = QStringLiteral("SELECT s FROM t WHERE s = 'm1'");
        bool ran = false;
        // Armed before runCustomQueryItem, which returns after the editor has closed. That is why
        // ran can be captured by reference and read right after the call.
        whenModal([&ran, edited](QWidget* popup) {
            auto* editor = qobject_cast<u_CustomQueryBuilder*>(popup);
            QVERIFY(editor);
            QTRY_VERIFY(child<QGroupBox>(editor, "grpRunMode")->isVisible());
            // The query runs without a click on a run button; its result may be read once nothing
            // is pending.
            QTRY_VERIFY(!editor->runWaits());
            ran = child<QTableWidget>(editor, "tblOutput")->rowCount() == 2;
            // The editor opens in run-only mode, so editing is switched on before the text is
            // changed and saved.
            QTest::mouseClick(child<QPushButton>(editor, "btnEnaEdit"), Qt::LeftButton);
            child<QPlainTextEdit>(editor, "txtQuery")->setPlainText(edited);
            QTest::mouseClick(child<QPushButton>(editor, "btnSave"), Qt::LeftButton);
        });
        bool ok = false;
        owner.runCustomQueryItem(row, stored, QStringLiteral("run"), ok);
        QVERIFY(ran);
        QCOMPARE(core.sent.size(), 1);
        QCOMPARE(ok, replyCode == 0);
        const QString kept = replyCode == 0 ? edited : QStringLiteral("SELECT s FROM t");
        QCOMPARE(owner.preferences().customQueries.value(QStringLiteral("A")), kept);
        // The row must agree with the owner: after a refusal both still hold the old query, and
        // the edited text is lost to neither.
        QCOMPARE(row->itemData.value<CustomQueryItem>().query, kept);
        QCOMPARE(prompts.texts().last(), replyCode == 0 ? QStringLiteral("Successfully saved item!")
                                                        : QStringLiteral("Failed to edit item!"));

        // Another operation, or no row, does nothing.
        owner.runCustomQueryItem(row, stored, QStringLiteral("Run"), ok);
        owner.runCustomQueryItem(nullptr, stored, QStringLiteral("run"), ok);
        QCOMPARE(core.sent.size(), 1);
        // In the refused row ok was false before these calls, so an ignored call reports success.
        // "Run" is ignored because the operation name is compared with its case.
        QVERIFY(ok);
    }

    // The editor the owner makes asks the parameters with the parameter dialog.
    void editorUsesTheParameterDialog()
    {
        ScriptedPromptService prompts;
        FakeCore core;
        CustomQueryListOwner owner(KelmPreferences(), core.sender(), nullptr);
        // Made without a parent, so the unique_ptr is its sole owner.
        std::unique_ptr<u_CustomQueryBuilder> editor(owner.makeBuilder(nullptr));
        editor->setData(item(QStringLiteral("Q"), QStringLiteral("SELECT s FROM t WHERE s = '${Meter Serial}'")));
        bool asked = false;
        whenModal([&asked](QWidget* popup) {
            auto* params = qobject_cast<u_CustomExportParam*>(popup);
            QVERIFY(params);
            asked = true;
            QTest::keyClicks(child<QLineEdit>(params, "txtField"), QStringLiteral("m2"));
            QTest::mouseClick(child<QPushButton>(params, "btnProceed"), Qt::LeftButton);
        });
        // Shown without blocking, so that the parameter dialog is the modal window that whenModal
        // finds.
        editor->show();
        QTest::mouseClick(child<QPushButton>(editor.get(), "btnRun"), Qt::LeftButton);
        // The click returns after the parameter dialog has closed, so no waiting is needed here;
        // the query itself may still be running, which the next line waits for.
        QVERIFY(asked);
        QTRY_VERIFY(!editor->runWaits());
        auto* table = child<QTableWidget>(editor.get(), "tblOutput");
        QCOMPARE(table->rowCount(), 1);
        // The typed m2 replaces ${Meter Serial}, the query ends in s = 'm2', and one of the two
        // rows is left.
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("m2"));
    }

    // The question before another action: its three answers, a refused
    // save and the cases that ask nothing.
    void saveChangesBeforeAction_data()
    {
        QTest::addColumn<QString>("loadedName");
        QTest::addColumn<QString>("typed"); // replaces the query text; empty keeps it
        QTest::addColumn<QString>("answer"); // "yes", "alt", "no" or "" (not asked)
        QTest::addColumn<int>("replyCode");
        QTest::addColumn<bool>("proceed");
        QTest::addColumn<int>("sends");
        QTest::addColumn<QString>("shown"); // first popup text (prefix)
        // The text passed by the test, " before running", is put in front of the question mark.
        QTest::newRow("save") << "A" << "SELECT 2" << "yes" << 0 << true << 1
                              << "Save changes to <b>[A]</b> first before running?";
        QTest::newRow("save, refused") << "A" << "SELECT 2" << "yes" << 10004 << false << 1
                                       << "Save changes to <b>[A]</b> first before running?";
        QTest::newRow("discard") << "A" << "SELECT 2" << "alt" << 0 << true << 0 << "Save changes";
        QTest::newRow("cancel") << "A" << "SELECT 2" << "no" << 0 << false << 0 << "Save changes";
        // A query that does not validate cannot be saved, so the question lists the errors and
        // offers no save.
        QTest::newRow("errors: discard only") << "A" << "DELETE FROM t" << "alt" << 0 << true << 0
                                              << "<b>[A]</b> has one or more errors:<br/><br/>";
        // The comparison ignores blanks at both ends: "  SELECT 1  " counts as the stored "SELECT
        // 1".
        QTest::newRow("same text, blanks aside") << "A" << "  SELECT 1  " << "" << 0 << true << 0 << "";
        // Just A is stored, so there is nothing to compare Q with. The result is false, which
        // stops the action, and the error message is recorded like a question although no answer
        // is scripted.
        QTest::newRow("unknown name") << "Q" << "SELECT 2" << "" << 0 << false << 0
                                      << "Internal error. Cannot find active query info!";
    }

    void saveChangesBeforeAction()
    {
        QFETCH(QString, loadedName);
        QFETCH(QString, typed);
        QFETCH(QString, answer);
        QFETCH(int, replyCode);
        QFETCH(bool, proceed);
        QFETCH(int, sends);
        QFETCH(QString, shown);
        ScriptedPromptService prompts;
        // The answer must be scripted before the call below, which returns with the question
        // already settled.
        if (answer == QLatin1String("yes"))
            prompts.scriptYes();
        else if (answer == QLatin1String("alt"))
            prompts.scriptAlternative();
        else if (answer == QLatin1String("no"))
            prompts.scriptNo();
        FakeCore core;
        core.codes = {replyCode};
        CustomQueryListOwner owner(prefsWith({{"A", "SELECT 1"}}), core.sender(), nullptr);
        std::unique_ptr<u_CustomQueryBuilder> editor(owner.makeBuilder(nullptr));
        editor->setData(item(loadedName, QStringLiteral("SELECT 1")));
        // Set after setData, so that the editor holds a stored item whose text has since been
        // changed.
        child<QPlainTextEdit>(editor.get(), "txtQuery")->setPlainText(typed);

        QCOMPARE(editor->saveChangesToActiveQueryIfNeeded(QStringLiteral(" before running")), proceed);
        QCOMPARE(core.sent.size(), sends);
        if (shown.isEmpty()) {
            QVERIFY(prompts.questions().isEmpty());
        } else {
            // Covers plain messages too, as in the row with the unknown name.
            QVERIFY(!prompts.questions().isEmpty());
            QVERIFY2(prompts.texts().first().startsWith(shown), qPrintable(prompts.texts().first()));
        }
        if (!answer.isEmpty()) {
            const PromptQuestion& q = prompts.questions().first();
            QCOMPARE(q.kind, PromptQuestion::Kind::ThreeWay);
            // Both sides are true in the DELETE row alone: an empty yesText means that saving is
            // not offered.
            QCOMPARE(q.yesText.isEmpty(), typed.startsWith(QLatin1String("DELETE")));
            QCOMPARE(q.altText, QStringLiteral("Discard"));
        }
        // Holds for the refused save as well: the new text was sent, but not kept.
        if (sends == 1)
            QCOMPARE(core.sent.first().customQueries.value(QStringLiteral("A")), typed);
        if (replyCode != 0)
            QCOMPARE(prompts.texts().last(), QStringLiteral("Failed to save changes: Operation canceled!"));
        // After a save the stored text matches: nothing more to ask.
        if (sends == 1 && replyCode == 0) {
            const int asked = prompts.questions().size();
            QVERIFY(editor->saveChangesToActiveQueryIfNeeded(QStringLiteral(" before running")));
            QCOMPARE(prompts.questions().size(), asked);
            QCOMPARE(owner.preferences().customQueries.value(QStringLiteral("A")), typed);
        }
    }

    // Without a receiver no reply would come: the save fails at once.
    void saveWithoutReceiverFails()
    {
        ScriptedPromptService prompts;
        prompts.scriptYes();
        // Built directly and not through makeBuilder, so no owner is connected to take the save.
        // The outcome must look the same as a refused save instead of waiting forever.
        u_CustomQueryBuilder editor(prefsWith({{"A", "SELECT 1"}}), nullptr);
        editor.setData(item(QStringLiteral("A"), QStringLiteral("SELECT 1")));
        child<QPlainTextEdit>(&editor, "txtQuery")->setPlainText(QStringLiteral("SELECT 2"));
        QVERIFY(!editor.saveChangesToActiveQueryIfNeeded(QStringLiteral(" before running")));
        QCOMPARE(prompts.texts().last(), QStringLiteral("Failed to save changes: Operation canceled!"));
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestCustomQueryList)

#include "tst_customquerylist.moc"
