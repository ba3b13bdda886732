/*
 * Drives the port popup the way a user would and checks its widgets, the name it proposes and what
 * Save and Cancel leave behind. Each test builds a dialog from a starting port and a list of taken
 * names, then finds the child widgets by object name. The outcome is read from the dialog's result
 * and its port member. Warnings arrive in a ScriptedPromptService, which is created before the
 * dialog and is not passed to it.
 */
#include "records/EvsePort.h"
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"
#include "ui/database/u_EditEvsePortPopup.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Both ends are included: portNames(1, 31) gives PORT1 to PORT31, and a start above the end gives
// an empty list.
QStringList portNames(int from, int to)
{
    QStringList names;
    for (int n = from; n <= to; ++n)
        names << QStringLiteral("PORT%1").arg(n);
    return names;
}
} // namespace

class TestEvsePort : public QObject
{
    Q_OBJECT

private slots:
    void formObjects()
    {
        u_EditEvsePortPopup dialog(KelmPreferences(), EvsePort(), {}, nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Port Info"));
        // Minimum and maximum height are both 134, so the height is fixed while the width may grow
        // from 378.
        QCOMPARE(dialog.minimumSize(), QSize(378, 134));
        QCOMPARE(dialog.maximumHeight(), 134);
        auto* save = dialog.findChild<QPushButton*>(QStringLiteral("btnSave"));
        auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("btnCancel"));
        QVERIFY(save && cancel);
        QCOMPARE(save->text(), QStringLiteral("SAVE"));
        QCOMPARE(cancel->styleSheet(), QStringLiteral("clearButton"));
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("txtPortID"))->styleSheet(), QStringLiteral("required"));

        auto* types = dialog.findChild<QComboBox*>(QStringLiteral("cmbConnectorType"));
        QStringList texts;
        QList<int> data;
        for (int i = 0; i < types->count(); ++i) {
            texts << types->itemText(i);
            data << types->itemData(i).toInt();
        }
        QCOMPARE(texts, (QStringList{"CCS1_AC", "CCS1_DC", "Tesla_AC", "Tesla_DC", "CHAdeMO"}));
        // The item data is the port type and differs from the row: Tesla_AC sits in row 2 but
        // carries 4. Code that used the row as the type would go wrong from the third entry on.
        QCOMPARE(data, (QList<int>{0, 1, 4, 5, 6}));

        // Three own slots after the base's methods, in this order.
        const QMetaObject* meta = dialog.metaObject();
        // methodOffset() counts the inherited methods, so the difference is what the dialog class
        // declares itself. A further signal, slot or invokable method in the dialog breaks this
        // check, and so does moving the first or the last slot.
        QCOMPARE(meta->methodCount() - meta->methodOffset(), 3);
        QCOMPARE(meta->method(meta->methodOffset()).name(), QByteArray("on_btnSave_clicked"));
        QCOMPARE(meta->method(meta->methodOffset() + 2).name(), QByteArray("on_txtPortID_textChanged"));
    }

    void proposedName_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("first port") << QStringList() << "PORT1";
        // The lowest free number is proposed, not the highest plus one: with 1 and 3 taken the
        // result is PORT2.
        QTest::newRow("gap") << QStringList{"PORT1", "PORT3"} << "PORT2";
        // The search ends at 32. With PORT1 to PORT32 taken the field stays empty instead of
        // showing PORT33.
        QTest::newRow("all taken") << portNames(1, 32) << "";
        QTest::newRow("last free") << portNames(1, 31) << "PORT32";
    }

    void proposedName()
    {
        QFETCH(QStringList, existing);
        u_EditEvsePortPopup dialog(KelmPreferences(), EvsePort(), existing, nullptr);
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("txtPortID"));
        QTEST(name->text(), "proposed");
        // The whole proposal is selected, so typing replaces it. With an empty proposal both sides
        // are empty and the check still holds.
        QCOMPARE(name->selectedText(), name->text());
        QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("cmbConnectorType"))->currentText(),
                 QStringLiteral("CCS1_AC"));
        QVERIFY(name->actions().isEmpty());
    }

    void save_data()
    {
        QTest::addColumn<QString>("startName");
        QTest::addColumn<int>("startType");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("typed"); // null: the text shown is kept
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("marked");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("savedName");

        const QStringList two{"PORT1", "PORT2"};
        // An empty start name with type -1 stands for a new port. PORT1 and PORT2 are taken, so
        // the kept proposal is PORT3.
        QTest::newRow("proposal") << "" << -1 << two << QString() << "Tesla_AC" << false << "" << "PORT3";
        QTest::newRow("trimmed") << "" << -1 << two << "  Bay 4 " << "CHAdeMO" << false << "" << "Bay 4";
        // Names are compared with case: port1 is accepted beside PORT1.
        QTest::newRow("other case") << "" << -1 << two << "port1" << "CCS1_DC" << false << "" << "port1";
        // Type 5 must show as Tesla_DC. The list of taken names does not contain the port's own
        // name, so keeping PORT3 is no duplicate.
        QTest::newRow("edit keeps own name") << "PORT3" << 5 << two << QString() << "Tesla_DC" << false << ""
                                             << "PORT3";
        QTest::newRow("taken") << "" << -1 << two << "PORT2" << "CCS1_AC" << true
                               << "Port Name should be unique within the charger!" << "";
        // A blank name gets no mark while typing and is refused only on Save, whereas a taken name
        // is both marked and refused.
        QTest::newRow("blank") << "" << -1 << two << "   " << "CCS1_AC" << false << "Port ID cannot be blank!"
                               << "";
    }

    void save()
    {
        QFETCH(QString, startName);
        QFETCH(int, startType);
        QFETCH(QStringList, existing);
        QFETCH(QString, typed);
        QFETCH(QString, type);
        QFETCH(bool, marked);
        QFETCH(QString, warning);
        QFETCH(QString, savedName);

        ScriptedPromptService prompts;
        EvsePort start;
        start.portName = startName;
        start.portType = EvsePortType(startType);
        // Index and charger key start at values other than 0, so that the zeros expected after a
        // save show that the dialog did not pass them through.
        start.portIndex = 3;
        start.evseChargerKey = 77;
        u_EditEvsePortPopup dialog(KelmPreferences(), start, existing, nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("txtPortID"));
        auto* types = dialog.findChild<QComboBox*>(QStringLiteral("cmbConnectorType"));
        // The type taken from the starting port has to be checked here, before the test picks a
        // type itself.
        if (startType >= 0)
            QCOMPARE(types->currentText(), type);
        // A null string keeps the proposal, while an empty one would clear the field; isNull()
        // tells them apart where isEmpty() would not.
        if (!typed.isNull()) {
            name->clear();
            QTest::keyClicks(name, typed);
        }
        types->setCurrentIndex(types->findText(type));
        QCOMPARE(!name->actions().isEmpty(), marked);
        QCOMPARE(name->toolTip(), marked ? QStringLiteral("Port name should be unique") : QString());

        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnSave")), Qt::LeftButton);
        // A refused save leaves the dialog open and its port untouched: after typing PORT2 the
        // port still has its starting name. The checks for an accepted dialog do not apply, hence
        // the return.
        if (!warning.isEmpty()) {
            QCOMPARE(prompts.questions().size(), 1);
            QCOMPARE(prompts.questions().at(0).title, QStringLiteral("Failed to save port"));
            QCOMPARE(prompts.questions().at(0).text, warning);
            QVERIFY(dialog.isVisible());
            QCOMPARE(dialog.port.portName, startName);
            return;
        }
        QVERIFY(prompts.questions().isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.port.portName, savedName);
        QCOMPARE(evsePortTypeToString(dialog.port.portType), type);
        // The saved port carries the name and the type, but 3 and 77 have become 0. A caller that
        // needs the index or the charger key has to set them after the dialog closes.
        QCOMPARE(dialog.port.portIndex, 0);
        QCOMPARE(dialog.port.evseChargerKey, 0);
    }

    void cancelKeepsThePort()
    {
        EvsePort start;
        start.portName = QStringLiteral("A1");
        start.portType = EvsePortTeslaAc;
        u_EditEvsePortPopup dialog(KelmPreferences(), start, {}, nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The typed letter changes the field, so the comparison below shows that edits reach the
        // port through Save and not while typing.
        QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("txtPortID")), QStringLiteral("X"));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnCancel")), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(dialog.port == start);
    }
};

// The tests create widgets and therefore need a QApplication. The moc include that follows is
// required because a class with Q_OBJECT is defined in a source file.
KELM_TEST_MAIN_IMPL(QApplication, TestEvsePort)
#include "tst_evseport.moc"
