#pragma once

#include "core/ErrorCodeString.h"

#include <QByteArray>

#include <array>
#include <functional>

// Outcome of one packet exchange: the result and the reply data (empty on
// any failure and for an acknowledge).
using BppCallback = std::function<void(ErrorCodeString, QByteArray)>;

// One queued request of the binary packet protocol.
class BppRequest
{
public:
    static constexpr int defaultTimeoutMs = 1000;

    // Frame bytes 1 to 3: addressee, command and a third byte (0 here).
    std::array<quint8, 3> header{{0, 0, 0}};
    QByteArray data;
    // 0: acknowledge only; -1: a data packet of any length; n > 0: a data
    // packet of exactly n bytes.
    int expectedLength = 0;
    // Inactivity time-out of each reply stage.
    int timeoutMs = defaultTimeoutMs;
    BppCallback callback;
    // Which packet is awaited: false for the acknowledge, true for the data.
    bool expectData = false;
};
