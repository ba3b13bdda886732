#pragma once

#include <QIcon>
#include <QString>

class QAction;
class QLineEdit;
class QObject;
class QWidget;

// The marks of the record editors' fields: trailing icon actions on a line
// edit, at most one per icon (the icon is the action's identity), each with
// its tool tip. Marks inform only; the editors' saves make their own checks.
class FieldMarks
{
public:
    // ":/resources/ui-elements/invalid.png": the value clashes or is malformed.
    static QIcon invalidIcon();
    // ":/resources/ui-elements/invalidCheck.png": the field shows a stored record unchanged.
    static QIcon invalidCheckIcon();
    // ":/resources/ui-elements/restore.png": clicking reloads the stored record.
    static QIcon restoreIcon();

    // The first action of the widget whose icon has the same serialised
    // bytes as `icon`; null when none.
    static QAction* findIconAction(const QWidget* widget, const QIcon& icon);
    // Adds the action when the field has none with that icon yet, its
    // triggered() emitting the editor's signal iconActionClicked(QAction*)
    // with that action; in every case makes it visible with the tool tip.
    static QAction* setIconAction(QObject* editor, QLineEdit* field, const QIcon& icon, const QString& toolTip);
    // Takes the action with that icon off the field, if any.
    static void removeIconAction(QLineEdit* field, const QIcon& icon);

    // The invalid mark: adds the invalid action when the field has none yet
    // (other actions of the field, such as a restore action, do not count)
    // and sets `tip` as the field's tool tip.
    static void markFieldInvalid(QLineEdit* field, const QString& tip);
    // Removes the invalid and invalidCheck marks and empties the tool tip;
    // an editor's own restore action stays (it may hold a pointer to it).
    static void clearFieldMark(QWidget* field);
    // True when the field carries the invalid action.
    static bool isMarkedInvalid(const QWidget* field);
};
