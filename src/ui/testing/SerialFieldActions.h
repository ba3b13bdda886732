#pragma once

#include <QIcon>
#include <QString>

class QAction;
class QLineEdit;

// The status and revert actions inside a meter serial field. Each is found
// again by its "serialMark" property ("status" or "revert"), not by its
// icon; the construction-made incompatibility action (invalid icon, not yet
// marked) is taken over as the status action the first time it is needed.
// Tool tips are set as plain text, so markup in a stored serial shows as
// typed.
class SerialFieldActions
{
public:
    static const char* markProperty() { return "serialMark"; }
    // "basis", "conflict" or "" on a status action.
    static const char* ownerProperty() { return "iconOwner"; }
    // "invalid" or "check": which of the two icons a status action shows.
    static const char* iconProperty() { return "statusIcon"; }

    static QIcon invalidIcon();
    static QIcon checkIcon();
    static QIcon restoreIcon();
    static QIcon findIcon();
    static QIcon deviceIcon();
    static QIcon databaseIcon();

    // The field's status action; when it has none, the untagged action with
    // the invalid icon is adopted, else a new one (check icon, hidden,
    // leading position, parent the field) is added.
    static QAction* statusAction(QLineEdit* field);
    // The field's revert action, or null.
    static QAction* revertAction(const QLineEdit* field);
    // The revert action, created hidden at the trailing position (restore
    // icon, "isRevert" true, parent the field) when the field has none.
    static QAction* ensureRevertAction(QLineEdit* field);

    // Shows the status action with the invalid icon and `text`, owned by
    // "conflict".
    static void showConflict(QLineEdit* field, const QString& text);
    // Hides the status action when a conflict owns it.
    static void clearConflict(QLineEdit* field);
    // Shows the status action owned by "basis": the invalid icon when
    // `mismatch`, else the check icon.
    static void showBasis(QLineEdit* field, bool mismatch, const QString& text);
    // Hides the status action when "basis" owns it, and the revert action.
    static void clearBasis(QLineEdit* field);
    // Hides the status action whoever owns it, and the revert action.
    static void clearAll(QLineEdit* field);

    // `text` as the rich text of a tool tip that shows it literally (blank
    // runs and line breaks kept); empty stays empty.
    static QString plainToolTip(const QString& text);

private:
    static void hideStatus(QAction* action);
    static void setIcon(QAction* action, bool invalid);
};
