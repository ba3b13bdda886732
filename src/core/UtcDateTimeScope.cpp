/*
 * Keeps a per-thread flag that each scope sets, then puts back as found.
 */
#include "core/UtcDateTimeScope.h"

namespace {

thread_local bool utcReads = false;

} // namespace

UtcDateTimeScope::UtcDateTimeScope()
    : outer(utcReads)
{
    utcReads = true;
}

UtcDateTimeScope::~UtcDateTimeScope()
{
    utcReads = outer;
}

bool UtcDateTimeScope::active()
{
    return utcReads;
}
