#include "core/ErrorCodeString.h"

#include <QRegularExpression>

#include <limits>

ErrorCodeString::ErrorCodeString(int code, const QString& text)
    : errorCode(code)
    , errorString(text)
{
}

ErrorCodeString::ErrorCodeString(const QJsonValue& value)
{
    if (!value.isString())
        return;
    // The dot also matches line breaks, so a multi-line failure stays a
    // failure; one final line break is dropped.
    static const QRegularExpression pattern(QStringLiteral("^(\\d+): (.*?)\\n?$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = pattern.match(value.toString());
    if (!match.hasMatch())
        return;
    bool ok = false;
    const qulonglong code = match.captured(1).toULongLong(&ok, 10);
    const qulonglong maxCode = static_cast<qulonglong>(std::numeric_limits<int>::max());
    // Digits beyond the 32-bit range keep the value a failure.
    errorCode = (!ok || code > maxCode) ? std::numeric_limits<int>::max() : static_cast<int>(code);
    errorString = match.captured(2);
}

QString ErrorCodeString::toString() const
{
    return QString::number(errorCode) + QStringLiteral(": ") + errorString;
}

QJsonValue ErrorCodeString::toJsonValue() const
{
    return QJsonValue(toString());
}

bool ErrorCodeString::operator==(const ErrorCodeString& other) const
{
    return errorCode == other.errorCode && errorString == other.errorString;
}
