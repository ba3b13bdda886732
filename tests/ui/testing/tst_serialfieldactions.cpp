/*
 * Exercises the static functions of SerialFieldActions on bare QLineEdits: the lookup of the
 * status action, the revert action, and the showing and clearing of basis and conflict. The
 * results are read back from the actions themselves, through visibility, tool tip and the dynamic
 * properties that hold icon name and owner. That state lives on the field's actions, so each test
 * builds its own field and the order of the tests does not matter.
 */
#include "support/TestMain.h"

#include "ui/testing/SerialFieldActions.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QtTest>

using A = SerialFieldActions;

namespace {
// An unset property gives an invalid QVariant, whose string is empty, so an action that never had
// an owner compares equal to QString().
QString owner(QAction* action)
{
    return action->property(A::ownerProperty()).toString();
}
} // namespace

class TestSerialFieldActions : public QObject
{
    Q_OBJECT

private slots:
    void picturesLoad()
    {
        // A QIcon built from a bad path need not be null itself; only asking for a pixmap shows
        // whether the picture could be loaded.
        for (const QIcon& icon : {A::invalidIcon(), A::checkIcon(), A::restoreIcon(), A::findIcon(), A::deviceIcon(),
                                  A::databaseIcon()})
            QVERIFY(!icon.pixmap(16, 16).isNull());
    }

    // The field's hidden incompatibility action becomes its status action;
    // later lookups find the same action whatever icon it shows.
    void adoptsTheIncompatibilityActionOnce()
    {
        QWidget page;
        QLineEdit field(&page);
        auto* incompatible = new QAction(QIcon(":/resources/ui-elements/invalid.png"), QString(), &page);
        incompatible->setVisible(false);
        field.addAction(incompatible, QLineEdit::TrailingPosition);
        QAction* search = field.addAction(A::findIcon(), QLineEdit::LeadingPosition);

        QCOMPARE(A::statusAction(&field), incompatible);
        A::showBasis(&field, false, QStringLiteral("ok"));
        QCOMPARE(A::statusAction(&field), incompatible);
        QCOMPARE(incompatible->property(A::iconProperty()).toString(), QStringLiteral("check"));
        // Still two actions, the adopted one and the search action: showing the basis has added no
        // third.
        QCOMPARE(field.actions().size(), 2);

        QAction* revert = A::ensureRevertAction(&field);
        // The second call must hand back the first action, so the count below rises from 2 to 3
        // and not to 4.
        QCOMPARE(A::ensureRevertAction(&field), revert);
        QVERIFY(revert->property("isRevert").toBool());
        QVERIFY(!revert->isVisible());
        QCOMPARE(revert->parent(), &field);
        QCOMPARE(field.actions().size(), 3);
        QVERIFY(search->isVisible());
    }

    // A field without one gets a status action of its own.
    void createsAStatusActionWhenNoneIsThere()
    {
        QLineEdit field;
        QAction* status = A::statusAction(&field);
        QVERIFY(status);
        QCOMPARE(status->parent(), &field);
        QVERIFY(!status->isVisible());
        // Looking the action up claims it for nobody; an owner appears only once a basis or a
        // conflict is shown.
        QCOMPARE(owner(status), QString());
        QCOMPARE(A::statusAction(&field), status);
        QCOMPARE(field.actions().size(), 1);
    }

    // Basis and conflict withdraw only what they own; clearAll withdraws all.
    void ownersWithdrawOnlyTheirOwn()
    {
        QLineEdit field;
        A::showConflict(&field, QStringLiteral("clash"));
        QAction* status = A::statusAction(&field);
        QCOMPARE(owner(status), QStringLiteral("conflict"));
        QCOMPARE(status->property(A::iconProperty()).toString(), QStringLiteral("invalid"));
        // The conflict owns the status here, so clearing the basis must leave it on screen.
        A::clearBasis(&field);
        QVERIFY(status->isVisible());
        A::clearConflict(&field);
        QVERIFY(!status->isVisible());
        QCOMPARE(owner(status), QString());

        A::showBasis(&field, true, QStringLiteral("mismatch"));
        // The revert action starts hidden, so it is made visible first; otherwise the check after
        // clearAll would prove nothing.
        A::ensureRevertAction(&field)->setVisible(true);
        A::clearConflict(&field);
        QVERIFY(status->isVisible());
        A::clearAll(&field);
        QVERIFY(!status->isVisible());
        QVERIFY(!A::revertAction(&field)->isVisible());
        QVERIFY(status->toolTip().isEmpty());
    }

    // Markup in a stored serial is shown as typed; blank runs and line
    // breaks survive.
    void toolTipsArePlainText()
    {
        QLineEdit field;
        A::showConflict(&field, QStringLiteral("<b>X</b>  .\nnext"));
        const QString tip = A::statusAction(&field)->toolTip();
        QVERIFY(tip.contains(QStringLiteral("&lt;b&gt;X&lt;/b&gt;")));
        QVERIFY(!tip.contains(QStringLiteral("<b>")));
        QVERIFY(tip.contains(QStringLiteral("<br>")));
        // The two blanks come back as two no-break spaces (U+00A0), because rich text collapses a
        // run of ordinary blanks into one.
        QVERIFY(tip.contains(QString(2, QChar(0xa0))));
        QCOMPARE(A::plainToolTip(QString()), QString());
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestSerialFieldActions)
#include "tst_serialfieldactions.moc"
