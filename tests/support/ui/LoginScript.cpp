/*
 * Drives each visible login window with simulated keys and clicks; with none on screen it does
 * nothing, so it can be polled.
 */
#include "support/ui/LoginScript.h"

#include "ui/shell/u_Login.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

void LoginScript::logInShown(const QString& userName)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* login = qobject_cast<u_Login*>(w);
        if (!login || !login->isVisible())
            continue;
        auto* name = login->findChild<QLineEdit*>(QStringLiteral("txtUserName"));
        // Deletes any name already in the field, which typing would otherwise add to.
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Delete);
        QTest::keyClicks(name, userName);
        QTest::mouseClick(login->findChild<QPushButton*>(QStringLiteral("btnLogin")), Qt::LeftButton);
    }
}
