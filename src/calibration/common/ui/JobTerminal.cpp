/*
 * Appends timed lines to a text pane and gives the pane its own context menu, which acts on the
 * same document.
 */
#include "calibration/common/ui/JobTerminal.h"

#include "calibration/common/ui/JobLog.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTime>

void JobTerminal::append(QTextBrowser* terminal, const QString& text)
{
    QTextCursor cursor(terminal->document());
    cursor.movePosition(QTextCursor::End);
    // Starts a new line except in an empty pane, which would otherwise begin with a blank one.
    if (!terminal->document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(JobLog::line(text, QTime::currentTime()));
    terminal->ensureCursorVisible();
    // Shows at once, also inside a blocking step.
    terminal->repaint();
}

void JobTerminal::installMenu(QTextBrowser* terminal)
{
    terminal->setContextMenuPolicy(Qt::CustomContextMenu);
    // The pane is also the connection's context, so the handler goes when the pane does.
    QObject::connect(terminal, &QWidget::customContextMenuRequested, terminal, [terminal](const QPoint& at) {
        QMenu menu(terminal);
        QAction* clear = menu.addAction(QCoreApplication::translate("JobTerminal", "Clear"));
        QAction* copy = nullptr;
        if (terminal->textCursor().hasSelection())
            copy = menu.addAction(QCoreApplication::translate("JobTerminal", "Copy"));
        // Blocks until the menu closes and gives null when it is dismissed. `copy` is null too
        // without a selection, so the test of `copy` below keeps a dismissed menu from overwriting
        // the clipboard.
        QAction* chosen = menu.exec(terminal->mapToGlobal(at));
        if (chosen == clear)
            terminal->clear();
        else if (copy && chosen == copy)
            QApplication::clipboard()->setText(terminal->textCursor().selectedText());
    });
}
