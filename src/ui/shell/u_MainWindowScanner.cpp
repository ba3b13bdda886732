/*
 * Filters key presses so that scanned text opened by a marker is captured by the window instead of
 * being typed. eventFilter classifies each key and feeds it to scanner; carryOutScan turns the
 * outcome into erasing the marker, running scanTimer or committing; updateScannerField hands the
 * text to the current page or else to the focused field. A capture ends through a key,
 * commitScanBuffer or silence found by onScanTimeout.
 */
#include "ui/shell/u_MainWindow.h"

#include "ui/shell/Iu_Widget.h"

#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// Keys typed into a password field are never captured, and scanned text is
// never written into one.
bool isPasswordField(const QObject* obj)
{
    // Every echo mode other than Normal counts, NoEcho included. An object that is no line edit
    // gives a null cast and so false.
    const auto* edit = qobject_cast<const QLineEdit*>(obj);
    return edit && edit->echoMode() != QLineEdit::Normal;
}

void replaceText(QLineEdit* edit, const QString& text)
{
    if (isPasswordField(edit))
        return;
    edit->setFocus();
    // With everything selected, insert() replaces the old content. It also respects the field's
    // validator and keeps the undo history, which setText() would clear.
    edit->selectAll();
    edit->insert(text);
    edit->setCursorPosition(edit->text().size());
}

void sendBackspace(QWidget* target)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Backspace, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

} // namespace

bool u_MainWindow::eventFilter(QObject* obj, QEvent* event)
{
    // scanErasing lets the backspaces sent by carryOutScan through; without it they would be fed
    // to the scanner as typed keys.
    if (event->type() != QEvent::KeyPress || !obj->isWidgetType() || scanErasing)
        return QMainWindow::eventFilter(obj, event);
    const QWidget* focus = QApplication::focusWidget();
    // An ignored key press travels on to the parent widgets. Taking it at the focus widget alone
    // keeps one key from being counted several times.
    if (focus && obj != focus)
        return QMainWindow::eventFilter(obj, event);
    auto* target = static_cast<QWidget*>(obj);
    if (isPasswordField(target)) {
        scanTimer.stop();
        scanner.reset();
        scanTarget = nullptr;
        return QMainWindow::eventFilter(obj, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const ScannerInput::Key kind =
        ScannerInput::classify(key->key(), key->text(), key->modifiers().testFlag(Qt::ControlModifier));
    const QChar ch = kind == ScannerInput::Key::Printable ? key->text().at(0) : QChar();
    if (carryOutScan(scanner.keyPressed(kind, ch, scanClock.elapsed()), target))
        return true;
    return QMainWindow::eventFilter(obj, event);
}

bool u_MainWindow::carryOutScan(const ScannerInput::Outcome& outcome, QWidget* target)
{
    switch (outcome.action) {
    case ScannerInput::Action::Pass:
        if (!scanner.isCapturing())
            scanTarget = nullptr;
        return false;
    case ScannerInput::Action::Swallow:
        if (outcome.armTimer)
            scanTimer.start(ScannerInput::SilenceMs);
        return true;
    case ScannerInput::Action::StartCapture:
        scanTarget = target;
        if (scanTarget) {
            // The "<" and the "T" reached the field before the ">" made them
            // a marker.
            scanErasing = true;
            sendBackspace(scanTarget);
            // The first backspace runs the field's own handlers, so the target is tested again
            // before the second.
            if (scanTarget)
                sendBackspace(scanTarget);
            scanErasing = false;
        }
        scanTimer.start(ScannerInput::SilenceMs);
        return true;
    case ScannerInput::Action::Commit:
        scanTimer.stop();
        scanTarget = nullptr;
        if (!outcome.text.isEmpty())
            updateScannerField(outcome.text);
        return true;
    }
    return false;
}

void u_MainWindow::onScanTimeout()
{
    const qint64 now = scanClock.elapsed();
    const ScannerInput::Outcome outcome = scanner.silence(now);
    // If the silence is not complete, the timer is set for what remains, with at least 1 ms so
    // that it cannot fire in a tight loop.
    if (outcome.action == ScannerInput::Action::Commit)
        carryOutScan(outcome, nullptr);
    else if (scanner.isCapturing())
        scanTimer.start(static_cast<int>(qMax<qint64>(1, scanner.msUntilSilence(now))));
}

void u_MainWindow::commitScanBuffer()
{
    carryOutScan(scanner.commit(), nullptr);
}

void u_MainWindow::updateScannerField(QString text)
{
    text = text.trimmed();
    // The length only: a scanned code may be anything, a secret included.
    qDebug().noquote() << "updateScannerField: " << text.size() << "characters";
    if (text.isEmpty())
        return;
    if (Iu_Widget* page = currentPage()) {
        // Cleared before the call, so a true value afterwards can only come from this delivery;
        // the page must set it before scannerTextReceived returns.
        page->setProperty("scannerHandled", false);
        page->scannerTextReceived(text);
        if (page->property("scannerHandled").toBool())
            return;
    }
    QWidget* focus = QApplication::focusWidget();
    if (auto* edit = qobject_cast<QLineEdit*>(focus)) {
        replaceText(edit, text);
    } else if (auto* combo = qobject_cast<QComboBox*>(focus)) {
        if (combo->isEditable() && combo->lineEdit())
            replaceText(combo->lineEdit(), text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) {
        plain->setFocus();
        plain->insertPlainText(text);
    } else if (auto* rich = qobject_cast<QTextEdit*>(focus)) {
        rich->setFocus();
        rich->insertPlainText(text);
    }
}
