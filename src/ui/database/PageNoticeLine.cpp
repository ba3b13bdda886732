#include "ui/database/PageNoticeLine.h"

#include "ui/shell/LongWords.h"

#include <QBoxLayout>
#include <QLabel>

namespace {

// The box of `root`, or of a layout inside it, that holds `widget`.
QBoxLayout* boxOf(QLayout* root, QWidget* widget)
{
    if (!root)
        return nullptr;
    if (root->indexOf(widget) >= 0)
        return qobject_cast<QBoxLayout*>(root);
    for (int i = 0; i < root->count(); ++i) {
        if (QBoxLayout* found = boxOf(root->itemAt(i)->layout(), widget))
            return found;
    }
    return nullptr;
}

} // namespace

QString PageNoticeLine::shown(const QString& text)
{
    return LongWords::breakable(text);
}

void PageNoticeLine::show(QLabel* label, const QString& text)
{
    label->setWordWrap(true);
    // Its width is what its row leaves it, never what its text would like:
    // it wraps there, and the page's controls keep their room.
    QSizePolicy policy = label->sizePolicy();
    if (policy.horizontalPolicy() != QSizePolicy::Ignored) {
        policy.setHorizontalPolicy(QSizePolicy::Ignored);
        label->setSizePolicy(policy);
        QBoxLayout* row = boxOf(label->parentWidget() ? label->parentWidget()->layout() : nullptr, label);
        if (row && (row->direction() == QBoxLayout::LeftToRight || row->direction() == QBoxLayout::RightToLeft))
            row->setStretchFactor(label, 1);
    }
    label->setText(shown(text));
    label->setToolTip(text);
}
