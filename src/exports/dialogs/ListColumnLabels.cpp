#include "exports/dialogs/ListColumnLabels.h"

#include <QBoxLayout>
#include <QDebug>
#include <QLabel>
#include <QWidget>

void ListColumnLabels::align(QWidget* group, int leftMargin, const QStringList& names, const QMap<QString, int>& dims,
                             QMap<QString, QLabel*>& labels)
{
    QLayout* layout = group->layout();
    const QMargins margins = layout->contentsMargins();
    layout->setContentsMargins(leftMargin, margins.top(), margins.right(), margins.bottom());
    layout->setSpacing(dims.value(QStringLiteral("spacing"), 0));
    if (labels.isEmpty()) {
        auto* box = qobject_cast<QBoxLayout*>(layout);
        if (!box) {
            qWarning().noquote() << Q_FUNC_INFO << "Failed to reference label container layout!";
        } else {
            for (int i = 0; i < names.size(); ++i) {
                auto* label = new QLabel(names.at(i), group);
                label->setStyleSheet(QStringLiteral("text-transform: uppercase;"));
                box->insertWidget(i, label);
                labels.insert(names.at(i), label);
            }
        }
    }
    for (auto it = labels.cbegin(); it != labels.cend(); ++it) {
        const int width = dims.value(it.key(), 0);
        it.value()->setMinimumWidth(width);
        it.value()->setMaximumWidth(width);
    }
}
