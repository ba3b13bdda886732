/*
 * Puts icon marks on line edits and finds them again by their icon. No list of marks is kept:
 * setting, removing and testing all go through findIconAction(), which compares serialised icons,
 * so a mark is recognised only if its icon is loaded from the same image again.
 */
#include "ui/database/FieldMarks.h"

#include <QAction>
#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>

// Outside any namespace, as the resource initialiser requires.
static QIcon resourceIcon(const char* path)
{
    // Qt does not register resources in a static library by itself; without this, such an icon
    // would come out empty.
    Q_INIT_RESOURCE(marks);
    return QIcon(QString::fromLatin1(path));
}

namespace {
QByteArray iconBytes(const QIcon& icon)
{
    QByteArray bytes;
    // QIcon has no equality operator, so its stream form serves for comparing.
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << icon;
    return bytes;
}


// Detaches the action now; it is deleted later, since it may be the one
// whose triggered() is being delivered.
void dropAction(QWidget* widget, QAction* action)
{
    widget->removeAction(action);
    action->deleteLater();
}
} // namespace

QIcon FieldMarks::invalidIcon()
{
    return resourceIcon(":/resources/ui-elements/invalid.png");
}

QIcon FieldMarks::invalidCheckIcon()
{
    return resourceIcon(":/resources/ui-elements/invalidCheck.png");
}

QIcon FieldMarks::restoreIcon()
{
    return resourceIcon(":/resources/ui-elements/restore.png");
}

QAction* FieldMarks::findIconAction(const QWidget* widget, const QIcon& icon)
{
    if (!widget)
        return nullptr;
    const QByteArray wanted = iconBytes(icon);
    for (QAction* action : widget->actions()) {
        if (iconBytes(action->icon()) == wanted)
            return action;
    }
    return nullptr;
}

QAction* FieldMarks::setIconAction(QObject* editor, QLineEdit* field, const QIcon& icon, const QString& toolTip)
{
    if (!field)
        return nullptr;
    QAction* action = findIconAction(field, icon);
    // The click is connected only when the action is made; a later call with another editor
    // changes just visibility and tool tip.
    if (!action) {
        action = field->addAction(icon, QLineEdit::TrailingPosition);
        if (editor) {
            // The guard turns null if the action is deleted, and the editor as context ends the
            // connection when it is destroyed.
            QPointer<QAction> guard(action);
            QObject::connect(action, &QAction::triggered, editor, [editor, guard] {
                // Called by name, since the editor is known only as a QObject; it must declare
                // iconActionClicked(QAction*) as a signal, slot or invokable method, or the click
                // has no effect.
                if (guard)
                    QMetaObject::invokeMethod(editor, "iconActionClicked", Qt::DirectConnection,
                                              Q_ARG(QAction*, guard.data()));
            });
        }
    }
    action->setVisible(true);
    action->setToolTip(toolTip);
    return action;
}

void FieldMarks::removeIconAction(QLineEdit* field, const QIcon& icon)
{
    if (QAction* action = findIconAction(field, icon))
        dropAction(field, action);
}

void FieldMarks::markFieldInvalid(QLineEdit* field, const QString& tip)
{
    if (!field)
        return;
    if (!findIconAction(field, invalidIcon()))
        field->addAction(invalidIcon(), QLineEdit::TrailingPosition);
    field->setToolTip(tip);
}

void FieldMarks::clearFieldMark(QWidget* field)
{
    if (!field)
        return;
    for (const QIcon& icon : {invalidIcon(), invalidCheckIcon()}) {
        if (QAction* action = findIconAction(field, icon))
            dropAction(field, action);
    }
    // The tool tip is emptied even when the field carried no mark.
    field->setToolTip(QString());
}

bool FieldMarks::isMarkedInvalid(const QWidget* field)
{
    // A null field counts as not marked, since findIconAction() returns null for it.
    return findIconAction(field, invalidIcon()) != nullptr;
}
