#include "ui/testing/TestingPageStyle.h"

#include <QFile>

namespace {

QString readSheet(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

QString TestingPageStyle::pageSheet()
{
    static const QString sheet = readSheet(QStringLiteral(":/resources/testing/testing_page.qss"));
    return sheet;
}

QString TestingPageStyle::popupSheet()
{
    static const QString sheet = readSheet(QStringLiteral(":/resources/testing/testing_popup.qss"));
    return sheet;
}
