#pragma once

#include "support/instrument/FakeMetrology.h"
#include "support/instrument/FakeRequests.h"

#include <QString>

// A fake with the metrology commands added, made as one so that both live
// in the same thread: FakeOnThread<FakeWithMetrology<FakeVorel>>.
template <class T>
struct FakeWithMetrology
{
    explicit FakeWithMetrology(const QString& address, int channelCount = 10)
        : fake(address)
        , metrology(instrumentOf(fake), channelCount)
    {
    }

    T fake;
    FakeMetrology metrology;
};
