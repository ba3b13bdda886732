#include "exports/dialogs/LineEditElider.h"

#include "exports/CustomExportItemText.h"

#include <QAction>
#include <QCursor>
#include <QFontMetrics>
#include <QIcon>
#include <QLineEdit>
#include <QToolTip>

namespace {
const char* const kValueBuffer = "ValueBuffer";
}

LineEditElider::LineEditElider(QObject* parent)
    : QObject(parent)
{
}

void LineEditElider::addEdit(QLineEdit* edit, ToolTipFormatter formatter)
{
    for (QAction* action : edit->actions())
        edit->removeAction(action);
    auto* action = new QAction(QIcon(QStringLiteral(":/resources/ui-elements/elide_icon.png")), QString(), edit);
    action->setVisible(false);
    edit->addAction(action, QLineEdit::TrailingPosition);
    entries.append({edit, std::move(formatter)});
    connect(action, &QAction::triggered, this,
            [this, edit]() { QToolTip::showText(QCursor::pos(), toolTipText(edit)); });
}

bool LineEditElider::contains(const QLineEdit* edit) const
{
    for (const Entry& entry : entries) {
        if (entry.edit == edit)
            return true;
    }
    return false;
}

void LineEditElider::elideAll() const
{
    for (const Entry& entry : entries)
        elide(entry.edit);
}

QString LineEditElider::toolTipText(const QLineEdit* edit) const
{
    const QString text = fullText(edit);
    for (const Entry& entry : entries) {
        if (entry.edit == edit && entry.formatter)
            return entry.formatter(text);
    }
    return CustomExportItemText::plainToolTip(text);
}

void LineEditElider::setFullText(QLineEdit* edit, const QString& text)
{
    edit->setProperty(kValueBuffer, text);
}

QString LineEditElider::fullText(const QLineEdit* edit)
{
    return edit->property(kValueBuffer).toString();
}

void LineEditElider::elide(QLineEdit* edit)
{
    const QString full = fullText(edit);
    const int width = edit->contentsRect().width() - 2;
    QString shown = QFontMetrics(edit->font()).elidedText(full, Qt::ElideRight, width);
    const bool cut = shown != full;
    const QList<QAction*> actions = edit->actions();
    if (!actions.isEmpty())
        actions.first()->setVisible(cut);
    if (cut)
        shown.chop(3);
    edit->setText(shown);
    edit->setCursorPosition(0);
}
