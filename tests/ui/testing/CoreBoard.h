#pragma once

#include "app/DeviceId.h"
#include "support/instrument/FakeVorel.h"

#include <QJsonObject>
#include <QStringList>
#include <QVector>

#include <memory>

// One fake board and its id at the core.
struct CoreBoard
{
    std::unique_ptr<FakeVorel> fake;
    DeviceId id;

    // "set meterInfo", "run sequenceMode", ...: what the page sent, without
    // the core's own polling.
    QStringList commands() const { return commandsIn(fake->instrument().requests()); }

    // The last request named as in `commands`, or an empty object.
    QJsonObject last(const QString& command) const { return lastIn(fake->instrument().requests(), command); }

    static QStringList commandsIn(const QVector<QJsonObject>& requests)
    {
        QStringList list;
        for (const QJsonObject& r : requests) {
            const QString command = r.value("command").toString();
            if (command == QLatin1String("set"))
                list << "set " + r.value("type").toString();
            else if (command == QLatin1String("run"))
                list << "run " + r.value("mode").toString();
        }
        return list;
    }

    static QJsonObject lastIn(const QVector<QJsonObject>& requests, const QString& command)
    {
        for (int i = requests.size() - 1; i >= 0; --i) {
            const QJsonObject& r = requests.at(i);
            const QString name = r.value("command").toString() + ' '
                                 + r.value(r.value("command") == QLatin1String("run") ? "mode" : "type").toString();
            if (name == command)
                return r;
        }
        return QJsonObject();
    }
};
