#pragma once

// While an object of this class lives, date-times read from stored text in
// its thread (dateTimeFromUtcText) stay in UTC instead of being turned into
// local time. They hold the same instants, compare and write back the same,
// and skip the C library's time zone conversion that every value otherwise
// costs on the way in and again on the way out. For work that only
// compares and copies records between databases (the device sync merge),
// never for records that are shown. Scopes nest.
class UtcDateTimeScope
{
public:
    UtcDateTimeScope();
    ~UtcDateTimeScope();
    UtcDateTimeScope(const UtcDateTimeScope&) = delete;
    UtcDateTimeScope& operator=(const UtcDateTimeScope&) = delete;

    // True inside a scope of the calling thread.
    static bool active();

private:
    bool outer;
};
