/*
 * Records the SQLite statements a thread runs between start and stop, each with its steps and
 * time. install hooks the connections opened after it; their callback pairs a statement's begin
 * with its end. The records belong to the thread, so start, the work, stop and the reading must
 * happen on the same one.
 */
#include "StatementTrace.h"

#include <QElapsedTimer>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <utility>
#include <vector>

namespace {

thread_local bool counting = false;
thread_local QVector<StatementTrace::Statement> counted;
// Statements begun, with the clock's reading then: SQLite's own profile
// times are whole milliseconds.
thread_local std::vector<std::pair<sqlite3_stmt*, qint64>> begun;
QElapsedTimer& traceClock()
{
    static QElapsedTimer c;
    if (!c.isValid())
        c.start();
    return c;
}

int profiled(unsigned type, void*, void* statement, void*)
{
    if (!counting)
        return 0;
    auto* stmt = static_cast<sqlite3_stmt*>(statement);
    if (type == SQLITE_TRACE_STMT) {
        begun.emplace_back(stmt, traceClock().nsecsElapsed());
        return 0;
    }
    qint64 ns = 0;
    // Searched from the newest, so a statement run inside another finds its own begin. One begun
    // before start has no entry and keeps 0 ms.
    for (auto it = begun.rbegin(); it != begun.rend(); ++it) {
        if (it->first == stmt) {
            ns = traceClock().nsecsElapsed() - it->second;
            // The base of the next reverse iterator is the forward iterator to this same element.
            begun.erase(std::next(it).base());
            break;
        }
    }
    // The counts of a statement kept for reuse start again at each run.
    counted.append({QString::fromUtf8(sqlite3_sql(stmt)), sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_VM_STEP, 1), ns / 1e6});
    return 0;
}

int watchConnection(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, profiled, nullptr);
    return SQLITE_OK;
}

} // namespace

void StatementTrace::install()
{
    // Starts the shared clock now, before threads could race to start it.
    traceClock();
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(watchConnection));
}

void StatementTrace::start()
{
    counted.clear();
    // Drops begins left over from statements that had not ended at the last stop.
    begun.clear();
    counting = true;
}

void StatementTrace::stop()
{
    counting = false;
}

QVector<StatementTrace::Statement> StatementTrace::statements()
{
    return counted;
}

void StatementTrace::print(const char* what, int most)
{
    print(what, counted, most);
}

void StatementTrace::print(const char* what, const QVector<Statement>& statements, int most)
{
    qint64 steps = 0;
    double ms = 0;
    for (const Statement& s : statements) {
        steps += s.steps;
        ms += s.ms;
    }
    std::printf("    %s: %d statements, %lld steps, %.2f ms in them; the longest:\n", what, int(statements.size()), steps, ms);
    // Sorted in a copy, so the caller's list keeps the order the statements ended in.
    QVector<Statement> longest = statements;
    std::sort(longest.begin(), longest.end(), [](const Statement& a, const Statement& b) { return a.ms > b.ms; });
    for (int i = 0; i < most && i < longest.size(); ++i)
        std::printf("      %9lld steps %8.2f ms  %s\n", longest.at(i).steps, longest.at(i).ms,
                    qPrintable(longest.at(i).sql.simplified().left(160)));
}
