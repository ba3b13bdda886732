#pragma once

#include "core/Callbacks.h"
#include "core/ErrorCodeString.h"
#include "support/CallbackReply.h"
#include "support/ThreadRunner.h"

#include <QJsonObject>
#include <QString>

#include <functional>

// Drives an instrument connection's commands in both forms against a fake
// instrument.
namespace UnitHarness {

// The request as the fake received it, without the transport's "uuid".
inline QJsonObject withoutUuid(QJsonObject request)
{
    request.remove(QStringLiteral("uuid"));
    return request;
}

// Runs `body` in a worker thread with a fresh unit connected to `address`
// (the blocking forms need no event loop there). False when the thread did
// not finish or the unit did not connect.
template <typename Unit>
bool inWorker(const QString& address, double waitScale, const std::function<void(Unit&)>& body,
              int timeoutMs = 30000)
{
    bool connected = false;
    const bool finished = ThreadRunner::run(
        [&]() {
            Unit unit(address);
            unit.setBlockingWaitScale(waitScale);
            connected = unit.connectToUnit(2000);
            if (connected)
                body(unit);
        },
        timeoutMs);
    return finished && connected;
}


} // namespace UnitHarness
