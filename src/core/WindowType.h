#pragma once

#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QtGlobal>

// Kinds of window function. A WindowType may hold a number outside this
// list (read from elsewhere); such numbers fall back to hanning by name.
enum WindowType : qint32
{
    WindowRectangle = 0,
    WindowHanning = 1,
    WindowHamming = 2,
};

// The JSON names by number, built on first use and never changed.
const QMap<qint32, QString>& windowTypeNames();

// The kind's JSON name; a number without a name gives "hanning".
QJsonValue windowTypeToJson(WindowType type);
// A JSON text names the kind exactly (case-sensitive), else hanning; any
// other JSON type leaves the target unchanged.
void windowTypeFromJson(const QJsonValue& value, WindowType& target);

// The JSON converters' form, so a WindowType member is written as its name
// (and not as the integer it would otherwise promote to).
inline QJsonValue toJsonValue(WindowType type)
{
    return windowTypeToJson(type);
}

inline void fromJsonValue(const QJsonValue& value, WindowType& target)
{
    windowTypeFromJson(value, target);
}
