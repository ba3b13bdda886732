/*
 * Checks the icons that FieldMarks places in a line edit as actions. An action is found again by
 * its icon, so setting the same icon twice updates one action, and a click on it reaches the
 * editor through iconActionClicked. The invalid mark is such an action together with a tooltip on
 * the field, and it has to live beside other icons without disturbing them.
 */
#include "support/TestMain.h"
#include "ui/database/FieldMarks.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

// Stands for an editor: only the signal the marks emit.
class MarkedEditor : public QObject
{
    Q_OBJECT
signals:
    // Carries the clicked action, by which a receiver tells one icon from another.
    void iconActionClicked(QAction* action);
};

class TestFieldMarks : public QObject
{
    Q_OBJECT

private slots:
    void picturesLoad()
    {
        // An icon whose picture is missing from the resources yields a null pixmap, so this fails
        // when a picture is not built into the program.
        for (const QIcon& icon : {FieldMarks::invalidIcon(), FieldMarks::invalidCheckIcon(), FieldMarks::restoreIcon()})
            QVERIFY(!icon.pixmap(16, 16).isNull());
    }

    void oneActionPerIconWithOneConnection()
    {
        MarkedEditor editor;
        QLineEdit field;
        QSignalSpy clicked(&editor, &MarkedEditor::iconActionClicked);
        QAction* first = FieldMarks::setIconAction(&editor, &field, FieldMarks::restoreIcon(), "a");
        // Hidden on purpose: setting the same icon again must show the action as well as replace
        // its tooltip.
        first->setVisible(false);
        QAction* again = FieldMarks::setIconAction(&editor, &field, FieldMarks::restoreIcon(), "b");
        QCOMPARE(again, first);
        QVERIFY(again->isVisible());
        QCOMPARE(again->toolTip(), QString("b"));
        QAction* invalid = FieldMarks::setIconAction(&editor, &field, FieldMarks::invalidIcon(), "bad");
        QVERIFY(invalid != first);
        QCOMPARE(field.actions().size(), 2);
        // A fresh icon object of the same picture finds the same action.
        QCOMPARE(FieldMarks::findIconAction(&field, QIcon(":/resources/ui-elements/invalid.png")), invalid);
        // This icon was never set on the field, so the lookup must return null and not confuse it
        // with the other invalid icon.
        QCOMPARE(FieldMarks::findIconAction(&field, FieldMarks::invalidCheckIcon()), nullptr);

        first->trigger();
        // The restore icon was set twice. Had the second call connected again, one trigger would
        // count 2.
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.takeFirst().at(0).value<QAction*>(), first);
    }

    void removedAndShownAgainGetsItsOwnConnection()
    {
        MarkedEditor editor;
        QLineEdit field;
        QSignalSpy clicked(&editor, &MarkedEditor::iconActionClicked);
        FieldMarks::setIconAction(&editor, &field, FieldMarks::restoreIcon(), "x");
        FieldMarks::removeIconAction(&field, FieldMarks::restoreIcon());
        // The action has to leave the field at once, even if the object itself is deleted later.
        QVERIFY(field.actions().isEmpty());
        QAction* fresh = FieldMarks::setIconAction(&editor, &field, FieldMarks::restoreIcon(), "y");
        fresh->trigger();
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).value<QAction*>(), fresh);
        // Removing an action from inside its own click is safe.
        QObject::connect(&editor, &MarkedEditor::iconActionClicked, &field,
                         [&field] { FieldMarks::removeIconAction(&field, FieldMarks::restoreIcon()); });
        // The click runs the lambda above, which removes the action while its own triggered signal
        // is still being delivered.
        fresh->trigger();
        // No event loop runs here, so a pending deleteLater() is carried out by hand to bring the
        // deletion inside the test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(field.actions().isEmpty());
    }

    void invalidMarkBesideARestoreAction()
    {
        MarkedEditor editor;
        QLineEdit field;
        QAction* restore = FieldMarks::setIconAction(&editor, &field, FieldMarks::restoreIcon(), "restore");
        restore->setVisible(false);
        FieldMarks::markFieldInvalid(&field, "first");
        FieldMarks::markFieldInvalid(&field, "second");
        QVERIFY(FieldMarks::isMarkedInvalid(&field));
        // One restore action plus one invalid action: the second marking replaced the text "first"
        // and added no icon.
        QCOMPARE(field.actions().size(), 2);
        QCOMPARE(field.toolTip(), QString("second"));

        FieldMarks::clearFieldMark(&field);
        QVERIFY(!FieldMarks::isMarkedInvalid(&field));
        QVERIFY(field.toolTip().isEmpty());
        // actions() also lists hidden actions, so this shows that clearing the mark took away the
        // invalid action and left the hidden restore action in place.
        QCOMPARE(field.actions(), QList<QAction*>{restore});
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestFieldMarks)
#include "tst_fieldmarks.moc"
