#pragma once

#include <QString>
#include <QWidget>

class QAction;

// Finds the program's widgets the way the forms name them and works them
// as a user would (mouse clicks and key presses through QTest).
class UiLookup
{
public:
    UiLookup() = delete;

    // The visible top-level window with this object name, or null.
    static QWidget* window(const QString& objectName);
    // The active modal dialog when it has this object name, or null.
    static QWidget* modal(const QString& objectName);
    static QWidget* mainWindow() { return window(QStringLiteral("u_MainWindow")); }
    // A child of the main window, or null.
    static QAction* mainAction(const QString& objectName);

    template <class T>
    static T* child(QWidget* parent, const QString& objectName)
    {
        return parent ? parent->findChild<T*>(objectName) : nullptr;
    }

    // False when the widget is missing or not visible.
    static bool click(QWidget* widget);
    // Replaces the text of a line edit key by key.
    static bool type(QWidget* lineEdit, const QString& text);
};
