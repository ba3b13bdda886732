#pragma once

#include "support/FakeThread.h"
#include "support/instrument/FakeInstrument.h"

#include <QJsonObject>
#include <QString>
#include <QVector>

// The listening part of a fake: the fake itself, or the one it holds.
inline FakeInstrument& instrumentOf(FakeInstrument& fake)
{
    return fake;
}
template <class T>
auto instrumentOf(T& fake) -> decltype(fake.instrument())
{
    return fake.instrument();
}

// What a fake on its own thread received, read on that thread.
template <class T>
QVector<QJsonObject> requestsOf(FakeOnThread<T>& fake)
{
    return fake.call([](T& f) { return instrumentOf(f).requests(); });
}

// How many requests of a command (and type, unless null) a fake received.
inline int countOf(const QVector<QJsonObject>& requests, const QString& command, const QString& type = QString())
{
    int n = 0;
    for (const QJsonObject& r : requests)
        if (r.value(QStringLiteral("command")).toString() == command
            && (type.isNull() || r.value(QStringLiteral("type")).toString() == type))
            ++n;
    return n;
}
template <class T>
int countOf(FakeOnThread<T>& fake, const QString& command, const QString& type = QString())
{
    return countOf(requestsOf(fake), command, type);
}
