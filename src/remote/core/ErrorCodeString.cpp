#include "remote/core/ErrorCodeString.h"

#include <QStringList>

namespace kelmremote {

ErrorCodeString::ErrorCodeString(int code)
    : errorCode(code)
{
}

ErrorCodeString::ErrorCodeString(int code, const QString& text)
    : errorCode(code)
    , errorString(text)
{
}

ErrorCodeString::ErrorCodeString(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    if (!parts.isEmpty())
        errorCode = parts.at(0).toInt();
    if (parts.size() >= 2)
        errorString = parts.at(1);
}

QString ErrorCodeString::toString() const
{
    return QString::number(errorCode) + QStringLiteral(": ") + errorString;
}

} // namespace kelmremote
