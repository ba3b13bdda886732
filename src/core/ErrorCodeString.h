/*
 * Couples an integer code with a text and a JSON form; success rests on the code alone, so a
 * result with code 0 is a success whatever its text says.
 */
#pragma once

#include "core/I_Jsonable.h"

#include <QMetaType>
#include <QString>

// The result of nearly every operation: code 0 is success.
class ErrorCodeString : public I_Jsonable
{
public:
    ErrorCodeString() = default;
    ErrorCodeString(int code, const QString& text);
    explicit ErrorCodeString(const QJsonValue& value);

    QString toString() const;
    QJsonValue toJsonValue() const override;

    bool isOk() const { return errorCode == 0; }

    bool operator==(const ErrorCodeString& other) const;
    bool operator!=(const ErrorCodeString& other) const { return !(*this == other); }

    int errorCode = 0;
    QString errorString;
};

Q_DECLARE_METATYPE(ErrorCodeString)
