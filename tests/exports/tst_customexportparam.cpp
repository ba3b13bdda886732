/*
 * Drives the dialog that asks for custom file-name values, and the labelled text field it is built
 * from, through simulated key presses and mouse clicks. The caller's validator is connected to a
 * signal and answers by filling an error text; the dialog shows that text under the field and
 * holds back Proceed while one is left. Windows are shown before input is sent, and a
 * ScriptedPromptService records the prompts that come up.
 */
#include "exports/dialogs/u_CustomExportParam.h"
#include "exports/dialogs/u_DefaultedField.h"
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// The dialog's fields in screen order.
QList<u_DefaultedField*> fieldsOf(QDialog& dialog)
{
    // findChildren does not promise screen order, so the fields are sorted by position. y is
    // meaningful once the layout has run, so call this after the dialog is shown.
    QList<u_DefaultedField*> fields = dialog.findChildren<u_DefaultedField*>();
    std::sort(fields.begin(), fields.end(),
              [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
    return fields;
}

// Return commits the text. The validator is called once per commit, not per key, so one call here
// adds one entry to a recording validator.
void type(u_DefaultedField* field, const QString& text)
{
    auto* edit = field->findChild<QLineEdit*>(QStringLiteral("txtField"));
    edit->clear();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// findChild gives null for an unknown name, so the name has to match the button's object name.
void click(QWidget& parent, const char* name)
{
    QTest::mouseClick(parent.findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
}

} // namespace

class TestCustomExportParam : public QObject
{
    Q_OBJECT

private slots:
    // Refused values show under their field and block Proceed until fixed.
    void errorLinesBlockProceed()
    {
        ScriptedPromptService prompts;
        u_CustomExportParam dialog({QStringLiteral("Lot"), QStringLiteral("Operator badge")}, nullptr);
        dialog.setTitle(QStringLiteral("Names"));
        QStringList seen;
        // The error text is returned through a reference, which works because the connection is
        // direct: sender and receiver are in one thread, so the slot finishes before the signal
        // returns. An error text left empty means the value is accepted.
        connect(&dialog, &u_CustomExportParam::validateInput, this,
                [&seen](const QString& param, const QString& value, QString& errMsg) {
                    seen.append(param + QLatin1Char('=') + value);
                    if (value.contains(QLatin1Char('/')))
                        errMsg = QStringLiteral("bad");
                });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QList<u_DefaultedField*> fields = fieldsOf(dialog);
        QCOMPARE(fields.size(), 2);

        // Labels share the widest width so the text boxes line up.
        const QLabel* lot = fields.at(0)->findChild<QLabel*>(QStringLiteral("lblField"));
        const QLabel* badge = fields.at(1)->findChild<QLabel*>(QStringLiteral("lblField"));
        QCOMPARE(lot->text(), QStringLiteral("Lot:"));
        QCOMPARE(lot->width(), badge->width());
        // Operator badge is the longer label, so its natural width is the one shared by both.
        QCOMPARE(lot->width(), badge->sizeHint().width());
        QVERIFY(!fields.at(0)->findChild<QPushButton*>(QStringLiteral("btnDefault"))->isVisible());

        type(fields.at(0), QStringLiteral("  a/b "));
        type(fields.at(1), QStringLiteral("  7  "));
        // The validator sees the text with its spaces; trimming shows later, in getParamValues,
        // where 7 comes back bare.
        QCOMPARE(seen, (QStringList{QStringLiteral("Lot=  a/b "), QStringLiteral("Operator badge=  7  ")}));
        QCOMPARE(fields.at(0)->error(), QStringLiteral("bad"));
        QCOMPARE(fields.at(1)->error(), QString());

        click(dialog, "btnProceed");
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Please fix all value errors first!")});
        QCOMPARE(prompts.questions().first().title, QStringLiteral("Names"));
        QVERIFY(dialog.isVisible());

        type(fields.at(0), QStringLiteral(" ab "));
        QCOMPARE(fields.at(0)->error(), QString());
        // The prompt count is still 1 afterwards, so this second Proceed went through without a
        // question.
        click(dialog, "btnProceed");
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(prompts.questions().size(), 1);
        const QMap<QString, QString> expected{{QStringLiteral("Lot"), QStringLiteral("ab")},
                                              {QStringLiteral("Operator badge"), QStringLiteral("7")}};
        QCOMPARE(dialog.getParamValues(), expected);
    }

    // A repeated name shows two fields; the later one gives the value, and an
    // error under the earlier one still blocks Proceed.
    void repeatedName()
    {
        ScriptedPromptService prompts;
        u_CustomExportParam dialog({QStringLiteral("A"), QStringLiteral("A")}, nullptr);
        connect(&dialog, &u_CustomExportParam::validateInput, this,
                [](const QString&, const QString& value, QString& errMsg) {
                    if (value == QLatin1String("x"))
                        errMsg = QStringLiteral("no x");
                });
        // B has no field, so its value is dropped and does not come back from getParamValues.
        dialog.setParamValues({{QStringLiteral("A"), QStringLiteral("later")}, {QStringLiteral("B"), QStringLiteral("?")}});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QList<u_DefaultedField*> fields = fieldsOf(dialog);
        QCOMPARE(fields.size(), 2);
        QCOMPARE(fields.at(1)->value(), QStringLiteral("later"));
        QCOMPARE(dialog.getParamValues(), (QMap<QString, QString>{{QStringLiteral("A"), QStringLiteral("later")}}));

        // The later field still holds an accepted value, so looking at the resulting map alone
        // would not reveal this error.
        type(fields.at(0), QStringLiteral("x"));
        click(dialog, "btnProceed");
        QCOMPARE(prompts.questions().size(), 1);
        QVERIFY(dialog.isVisible());
    }

    // Without a validator nothing is refused; no names give no values.
    void noValidatorNoNames()
    {
        ScriptedPromptService prompts;
        u_CustomExportParam one({QStringLiteral("P")}, nullptr);
        one.show();
        QVERIFY(QTest::qWaitForWindowExposed(&one));
        type(fieldsOf(one).first(), QStringLiteral("a/b"));
        QCOMPARE(fieldsOf(one).first()->error(), QString());
        click(one, "btnProceed");
        QCOMPARE(one.result(), int(QDialog::Accepted));

        // With no fields there is nothing to refuse, so Proceed accepts at once.
        u_CustomExportParam none({}, nullptr);
        none.show();
        click(none, "btnProceed");
        QCOMPARE(none.result(), int(QDialog::Accepted));
        QVERIFY(none.getParamValues().isEmpty());

        u_CustomExportParam cancelled({QStringLiteral("P")}, nullptr);
        cancelled.show();
        click(cancelled, "btnCancel");
        QCOMPARE(cancelled.result(), int(QDialog::Rejected));
        QCOMPARE(prompts.questions().size(), 0);
    }

    void minimumHeight_data()
    {
        QTest::addColumn<int>("names");
        QTest::addColumn<int>("extra");
        QTest::newRow("three") << 3 << 0;
        QTest::newRow("five") << 5 << 100;
    }
    // Three names fit the base height of 274; five add 100, which is 50 for each name past the
    // third.
    void minimumHeight()
    {
        QFETCH(int, names);
        QFETCH(int, extra);
        QStringList params;
        for (int i = 0; i < names; ++i)
            params.append(QStringLiteral("p%1").arg(i));
        u_CustomExportParam dialog(params, nullptr);
        QCOMPARE(dialog.minimumHeight(), 274 + extra);
    }

    void defaultControls()
    {
        u_DefaultedField field(nullptr);
        field.setDefaultValue(QStringLiteral("D1"));
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        QTest::mouseClick(field.findChild<QPushButton*>(QStringLiteral("btnDefault")), Qt::LeftButton);
        QCOMPARE(field.value(), QStringLiteral("D1"));
        // Ticking the box alone is no change, since the value still equals the default D1. After
        // setValue the value differs, and defaultChanged turns true.
        field.findChild<QCheckBox*>(QStringLiteral("chkDefault"))->setChecked(true);
        QVERIFY(!field.defaultChanged());
        field.setValue(QStringLiteral(" D2 "));
        QVERIFY(field.defaultChanged());
        field.setDefaultVisible(false);
        QVERIFY(!field.findChild<QCheckBox*>(QStringLiteral("chkDefault"))->isVisible());
    }
};

// Widgets need a QApplication, so this test uses a different main macro from its neighbours.
KELM_TEST_MAIN_IMPL(QApplication, TestCustomExportParam)
#include "tst_customexportparam.moc"
