/*
 * Searches the application's live widgets anew at each call and sends them synthetic mouse and key
 * events. No pointer is kept between calls, so a caller can repeat a lookup until the widget
 * shows.
 */
#include "UiLookup.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QtTest>

QWidget* UiLookup::window(const QString& objectName)
{
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (w->isVisible() && w->objectName() == objectName)
            return w;
    }
    return nullptr;
}

QWidget* UiLookup::modal(const QString& objectName)
{
    // Only the topmost modal counts: a popup opened over the named dialog gives null until that
    // popup closes.
    QWidget* top = QApplication::activeModalWidget();
    return top && top->isVisible() && top->objectName() == objectName ? top : nullptr;
}

QAction* UiLookup::mainAction(const QString& objectName)
{
    QWidget* main = mainWindow();
    return main ? main->findChild<QAction*>(objectName) : nullptr;
}

bool UiLookup::click(QWidget* widget)
{
    if (!widget || !widget->isVisible())
        return false;
    QTest::mouseClick(widget, Qt::LeftButton);
    return true;
}

bool UiLookup::type(QWidget* lineEdit, const QString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(lineEdit);
    if (!edit || !edit->isVisible())
        return false;
    edit->setFocus(Qt::OtherFocusReason);
    // Clears the old text by key events too; on an empty field the Delete key changes nothing.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    return true;
}
