/*
 * Translates window kinds to JSON names and back through one shared table, with hanning standing
 * in for an unknown number or text.
 */
#include "core/WindowType.h"

const QMap<qint32, QString>& windowTypeNames()
{
    // Built once even when threads race for the first call, as C++ guarantees for local statics.
    static const QMap<qint32, QString> names{
        {WindowRectangle, QStringLiteral("rectangle")},
        {WindowHanning, QStringLiteral("hanning")},
        {WindowHamming, QStringLiteral("hamming")},
    };
    return names;
}

QJsonValue windowTypeToJson(WindowType type)
{
    const QMap<qint32, QString>& names = windowTypeNames();
    const auto it = names.constFind(type);
    return it != names.constEnd() ? *it : names.value(WindowHanning);
}

void windowTypeFromJson(const QJsonValue& value, WindowType& target)
{
    if (!value.isString())
        return;
    const QString text = value.toString();
    const QMap<qint32, QString>& names = windowTypeNames();
    // The map is keyed by number, so a name is found by walking the entries.
    for (auto it = names.constBegin(); it != names.constEnd(); ++it) {
        if (it.value() == text) {
            target = static_cast<WindowType>(it.key());
            return;
        }
    }
    target = WindowHanning;
}
