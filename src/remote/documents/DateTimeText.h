#pragma once

#include <QDateTime>
#include <QString>

namespace kelmremote {

// Local date-times of the documents, "yyyy-MM-dd HH:mm:ss.zzz"; an invalid
// one is the empty text.
namespace DateTimeText {

inline QString format()
{
    return QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");
}

inline QDateTime read(const QString& text)
{
    return QDateTime::fromString(text, format());
}

inline QString write(const QDateTime& value)
{
    return value.isValid() ? value.toString(format()) : QString();
}

} // namespace DateTimeText

} // namespace kelmremote
