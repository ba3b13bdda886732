/*
 * Tests the login dialog: what it shows, which names it accepts, how it is left and how it is
 * dragged. Cases that depend on the dialog's result run it through execWith(), which acts on it
 * from inside its own event loop and hands back the exit code. A refused name is expected to leave
 * the dialog open with one warning, which ScriptedPromptService records and LogCapture sees in the
 * log. The other cases send events straight to the dialog or its field.
 */
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"
#include "ui/shell/u_Login.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// Runs `step` on the login once its event loop runs, then returns the
// result of exec(); a dialog still open after the step is rejected so the
// test never hangs.
static int execWith(u_Login& login, const std::function<void()>& step)
{
    // A zero timer cannot fire before exec() starts its loop, so the step meets the dialog already
    // open.
    QTimer::singleShot(0, &login, [&login, step]() {
        step();
        // A step that closed the dialog has set its result already. For one still open, -1 differs
        // from both Accepted and Rejected, so a test can tell this ending from the dialog's own.
        if (login.isVisible())
            QTimer::singleShot(0, &login, [&login]() { login.done(-1); });
    });
    return login.exec();
}

class TestLogin : public QObject
{
    Q_OBJECT

    static QLineEdit* field(u_Login& l) { return l.findChild<QLineEdit*>(QStringLiteral("txtUserName")); }
    static QPushButton* button(u_Login& l, const char* name) { return l.findChild<QPushButton*>(QLatin1String(name)); }

private slots:
    void formShowsNameAndVersion()
    {
        // A saved name the pattern would refuse is shown as it is.
        u_Login login(QStringLiteral("J.-S. Ørn"), QStringLiteral("v2.1.3r"));
        // The pattern filters typing only. Text set by the constructor keeps its dots, hyphen and
        // accented letter, and getUserName() returns it unchanged.
        QCOMPARE(field(login)->text(), QStringLiteral("J.-S. Ørn"));
        QCOMPARE(login.findChild<QLabel*>(QStringLiteral("lblSwVersion"))->text(), QStringLiteral("v2.1.3r"));
        QCOMPARE(login.windowTitle(), QStringLiteral("Login"));
        QVERIFY(login.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(login.windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(login.getUserName(), QStringLiteral("J.-S. Ørn"));
    }

    // What LOGIN, Return and Enter do with the text in the field: a name
    // the preferences would refuse for its length never gets past the login.
    void loginAction_data()
    {
        // The length is judged after trimming the ends: two letters in blanks are still too short,
        // while the blank inside A L counts and makes 3. Blanks alone trim to nothing and get the
        // message for an empty name, not the one for a short name.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("key"); // 0: click LOGIN
        QTest::addColumn<QString>("name"); // empty: refused
        QTest::addColumn<QString>("why");
        const QString empty = QStringLiteral("Please enter username!");
        const QString tooShort = QStringLiteral("Username should be at least 3 chars");
        QTest::newRow("click, blanks around") << "  JSL  " << 0 << "JSL" << "";
        QTest::newRow("return") << "Ann Lee" << int(Qt::Key_Return) << "Ann Lee" << "";
        QTest::newRow("keypad enter, inner blank counts") << "A L" << int(Qt::Key_Enter) << "A L" << "";
        QTest::newRow("click, blanks only") << "   " << 0 << "" << empty;
        QTest::newRow("return, empty") << "" << int(Qt::Key_Return) << "" << empty;
        QTest::newRow("click, two letters") << "ab" << 0 << "" << tooShort;
        QTest::newRow("return, two letters in blanks") << "  JS   " << int(Qt::Key_Return) << "" << tooShort;
        QTest::newRow("keypad enter, one digit") << "7" << int(Qt::Key_Enter) << "" << tooShort;
    }

    void loginAction()
    {
        QFETCH(QString, text);
        QFETCH(int, key);
        QFETCH(QString, name);
        QFETCH(QString, why);
        ScriptedPromptService prompts;
        LogCapture log;
        u_Login login(text, QStringLiteral("v2.1.3r"));
        // Has to be read inside the step. Once exec() has returned, the dialog is closed in every
        // case.
        bool stillOpenAfterWarning = false;
        const int result = execWith(login, [&]() {
            if (key == 0) {
                QTest::mouseClick(button(login, "btnLogin"), Qt::LeftButton);
            } else {
                // Return and Enter are sent to the name field, where a user would press them after
                // typing.
                field(login)->setFocus();
                QTest::keyClick(field(login), Qt::Key(key));
            }
            stillOpenAfterWarning = login.isVisible();
        });
        if (!name.isEmpty()) {
            QCOMPARE(result, int(QDialog::Accepted));
            QCOMPARE(login.getUserName(), name);
            // An accepted name must raise no question at all.
            QVERIFY(prompts.questions().isEmpty());
            return;
        }
        QVERIFY(result != int(QDialog::Accepted));
        QVERIFY(stillOpenAfterWarning);
        QCOMPARE(prompts.questions().size(), 1);
        QCOMPARE(prompts.questions().first().kind, PromptQuestion::Kind::Warning);
        QCOMPARE(prompts.questions().first().title, QStringLiteral("Login"));
        QCOMPARE(prompts.questions().first().text, why);
        // The reason goes to the log as well, and just once.
        QCOMPARE(log.count(why), 1);
        // The field keeps the text as entered, blanks included, so the user can correct it.
        QCOMPARE(field(login)->text(), text);
    }

    void typedCharactersOutsideThePatternAreRefused()
    {
        u_Login login(QString(), QStringLiteral("v"));
        // Each key is judged by itself: the dot, hyphen, underscore and exclamation mark are
        // dropped and the rest stays, which leaves JS1 x.
        QTest::keyClicks(field(login), QStringLiteral("J.S-1 _x!"));
        QCOMPARE(field(login)->text(), QStringLiteral("JS1 x"));
    }

    void rejection_data()
    {
        QTest::addColumn<int>("how"); // 0 EXIT, 1 Escape, 2 close
        QTest::newRow("EXIT") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("window closed") << 2;
    }

    void rejection()
    {
        QFETCH(int, how);
        // JS is too short to log in with, which shows that leaving needs no acceptable name.
        u_Login login(QStringLiteral("JS"), QStringLiteral("v"));
        const int result = execWith(login, [&]() {
            if (how == 0)
                QTest::mouseClick(button(login, "btnExit"), Qt::LeftButton);
            else if (how == 1)
                QTest::keyClick(field(login), Qt::Key_Escape);
            else
                login.close();
        });
        // Rejected has to come from the dialog itself, since execWith() would have returned -1 had
        // it stayed open.
        QCOMPARE(result, int(QDialog::Rejected));
    }

    // The dialog has no frame: it is moved by dragging its body.
    void dragMovesTheDialog()
    {
        u_Login login(QStringLiteral("JS"), QStringLiteral("v"));
        login.move(100, 100);
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        // Read back after the window is up, because the window system need not place it exactly
        // where move() asked.
        const QPoint start = login.pos();
        // The events carry positions relative to the dialog. From 5,5 to 35,25 is 30 across and 20
        // down, the distance the dialog has to travel.
        QMouseEvent press(QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&login, &press);
        QMouseEvent move(QEvent::MouseMove, QPoint(35, 25), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&login, &move);
        QCOMPARE(login.pos(), start + QPoint(30, 20));
        QMouseEvent release(QEvent::MouseButtonRelease, QPoint(35, 25), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&login, &release);
        const QPoint after = login.pos();
        // No button is held any more, so this move must not drag. It would fail if the release had
        // left the drag active.
        QMouseEvent strayMove(QEvent::MouseMove, QPoint(80, 80), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&login, &strayMove);
        QCOMPARE(login.pos(), after);
    }
};

// The generated moc code follows the class that needs it.
KELM_TEST_MAIN_IMPL(QApplication, TestLogin)
#include "tst_login.moc"
