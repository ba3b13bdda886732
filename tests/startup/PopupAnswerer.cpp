/*
 * Finds visible popups among the application's top-level widgets, records each in the verdict and
 * closes it by a posted click. answerShown() works out the text and buttons, for message boxes
 * directly and for other forms through a table, and hands both kinds to answer(). The patterns set
 * by allow() decide between a note and a failure, so they have to be in place before the popup is
 * taken.
 */
#include "PopupAnswerer.h"

#include "VerdictFile.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// The popups of the program by their form's object name: the label with
// the text, the positive button and the negative one (none for a popup
// with one button).
struct PopupForm
{
    const char* name;
    const char* textLabel;
    const char* yesButton;
    const char* noButton;
};

// isPopup() and answerShown() both read this table, so a form added here is recognised and
// answered alike.
const PopupForm popupForms[] = {
    {"u_WarningPopup", "lblWarning", "pushButton", nullptr},
    {"u_MessagePopup", "lblMessage", "btnOk", nullptr},
    {"u_YesNoPopup", "lblQuestion", "btnYes", "btnNo"},
    {"u_ProgressYesNoPopup", "lblQuestion", "btnYes", "btnNo"},
    {"u_PromptBox", "lblMsg", "btnEnter", "btnCancel"},
};

} // namespace

PopupAnswerer::PopupAnswerer(VerdictFile& verdict)
    : verdict(verdict)
{
}

bool PopupAnswerer::isPopup(const QWidget* widget)
{
    if (qobject_cast<const QMessageBox*>(widget))
        return true;
    for (const PopupForm& form : popupForms) {
        if (widget->objectName() == QLatin1String(form.name))
            return true;
    }
    return false;
}

void PopupAnswerer::allow(const QStringList& patterns)
{
    // Each call replaces the earlier patterns; after an empty list every popup counts as
    // unexpected.
    allowed.clear();
    for (const QString& p : patterns)
        allowed.append(QRegularExpression(p, QRegularExpression::DotMatchesEverythingOption));
}

void PopupAnswerer::answerShown()
{
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (!w->isVisible() || handled.contains(w))
            continue;
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            QAbstractButton* no = box->escapeButton();
            QAbstractButton* yes = box->defaultButton();
            const QList<QAbstractButton*> buttons = box->buttons();
            if (!yes && !buttons.isEmpty())
                yes = buttons.first();
            answer(w, QStringLiteral("QMessageBox"), box->text(), yes, no);
            continue;
        }
        for (const PopupForm& form : popupForms) {
            if (w->objectName() != QLatin1String(form.name))
                continue;
            auto* label = w->findChild<QLabel*>(QLatin1String(form.textLabel));
            QWidget* yes = w->findChild<QAbstractButton*>(QLatin1String(form.yesButton));
            QWidget* no = form.noButton ? w->findChild<QAbstractButton*>(QLatin1String(form.noButton)) : nullptr;
            answer(w, QLatin1String(form.name), label ? label->text() : QString(), yes, no);
            break;
        }
    }
}

void PopupAnswerer::answer(QWidget* popup, const QString& kind, const QString& text, QWidget* yes, QWidget* no)
{
    // Recorded before the click is posted, or a later call could answer the popup again while it
    // is still visible. The QPointer turns null when the popup is deleted, so a new widget at the
    // same address is not mistaken for it.
    handled.append(popup);
    const QString shown = popup->windowTitle() + QStringLiteral(": ") + text;
    bool expected = false;
    for (const QRegularExpression& p : qAsConst(allowed))
        expected = expected || p.match(shown).hasMatch();
    if (expected)
        verdict.note(QStringLiteral("answered %1 \"%2\"").arg(kind, shown));
    else
        verdict.fail(QStringLiteral("unexpected %1 \"%2\"").arg(kind, shown));
    // Without a negative button `yes` serves in both cases: an unexpected u_WarningPopup is failed
    // and still gets its pushButton clicked.
    QWidget* button = expected || !no ? yes : no;
    QPointer<QWidget> target(button);
    QPointer<QWidget> window(popup);
    // Posted: the popup's own loop returns once the click has been taken.
    QTimer::singleShot(0, popup, [target, window]() {
        // The button may be missing, hidden or deleted by now; the dialog is then rejected
        // directly, which also ends its loop.
        if (target && target->isVisible())
            QTest::mouseClick(target, Qt::LeftButton);
        else if (auto* dialog = qobject_cast<QDialog*>(window.data()))
            dialog->done(QDialog::Rejected);
    });
}
