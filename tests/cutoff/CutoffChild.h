#pragma once

#include <QString>
#include <QStringList>

// The child side of the cut-off test: runs one piece of work on the files
// of the per-user folder and tells the parent how far it is on standard
// output, one line each:
//   "ready"          the work begins now
//   "at <n>"         statement n of the work is about to run
//   "interrupted <n>" statement n was interrupted (a stopped work)
//   "statements <n>" the work ran n statements in all (before "done")
//   "elapsed <us>"   the rounds of a repeated work took this long
//   "done"           the work ended well
//   "error <text>"   the work failed
//
// Arguments: <work> <stop at> <pause> <rounds> [work arguments...]
// `stop at` is the statement (counted from "ready", every SQLite statement
// of every connection) that is announced; with `pause` 1 the child then
// waits there to be killed. `rounds` repeats the work (0: until killed);
// works done once ignore it.
class CutoffChild
{
public:
    static constexpr const char* kFlag = "--cutoff-child";

    // The exit code of the child.
    static int run(const QStringList& arguments);
};
