#include "ui/shell/CommonStyleSheet.h"

#include <QFile>

// Outside any namespace: the resource's initialiser is a global function.
static QString readSheet()
{
    Q_INIT_RESOURCE(shell);
    QFile file(CommonStyleSheet::resourcePath());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QString CommonStyleSheet::text()
{
    static const QString sheet = readSheet();
    return sheet;
}

QString CommonStyleSheet::resourcePath()
{
    return QStringLiteral(":/resources/styles/common.qss");
}
