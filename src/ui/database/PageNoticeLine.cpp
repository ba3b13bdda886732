#include "ui/database/PageNoticeLine.h"

#include "ui/shell/LongWords.h"

#include <QLabel>

QString PageNoticeLine::shown(const QString& text)
{
    return LongWords::breakable(text);
}

void PageNoticeLine::show(QLabel* label, const QString& text)
{
    label->setWordWrap(true);
    label->setText(shown(text));
    label->setToolTip(text);
}
