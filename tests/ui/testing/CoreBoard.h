#pragma once

#include "app/DeviceId.h"
#include "support/FakeThread.h"
#include "support/instrument/FakeVorel.h"

#include <QJsonObject>
#include <QStringList>
#include <QVector>

#include <memory>

// A board's requests named "set meterInfo", "run sequenceMode", ...: what
// the page sent, without the core's own polling.
inline QStringList boardCommands(const QVector<QJsonObject>& requests)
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

// The last request named as in `boardCommands`, or an empty object.
inline QJsonObject lastBoardRequest(const QVector<QJsonObject>& requests, const QString& command)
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

// One fake board and its id at the core.
struct CoreBoard
{
    std::unique_ptr<FakeVorel> fake;
    DeviceId id;

    QStringList commands() const { return boardCommands(fake->instrument().requests()); }
    QJsonObject last(const QString& command) const { return lastBoardRequest(fake->instrument().requests(), command); }
};

// One fake board answering from a thread of its own, and its id at the core.
struct CoreBoardOnThread
{
    std::unique_ptr<FakeOnThread<FakeVorel>> fake;
    DeviceId id;

    QVector<QJsonObject> requests() const
    {
        return fake->call([](FakeVorel& board) { return board.instrument().requests(); });
    }
    QStringList commands() const { return boardCommands(requests()); }
    QJsonObject last(const QString& command) const { return lastBoardRequest(requests(), command); }
};
