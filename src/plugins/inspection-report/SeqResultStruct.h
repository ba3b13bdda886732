#pragma once

#include <QString>
#include <cstdint>

namespace tarnwick {

// Summary of one sequence result of a port; an empty sequence name means
// no result.
struct SeqResultStruct
{
    int64_t recordKey = 0;
    QString startTime;
    QString sequenceName;
    int32_t GFCICount = 0;
    int32_t FLCount = 0;
    int32_t SLCount = 0;
    int32_t LLCount = 0;
    int32_t NLCount = 0;
};

} // namespace tarnwick
