#pragma once

#include <QString>
#include <QVector>

// The statements SQLite runs on the calling thread between start() and
// stop(), with their virtual machine steps and time, as its profile reports
// them (sqlite3_trace_v2): install() before any connection opens.
class StatementTrace
{
public:
    struct Statement
    {
        QString sql;
        qint64 steps = 0;
        double ms = 0;
    };

    static void install();
    // Counts this thread's statements from now on (those counted before go).
    static void start();
    static void stop();
    static QVector<Statement> statements();
    // One line of sums, then the `most` statements that took longest (of
    // those counted, or of `statements`).
    static void print(const char* what, int most = 8);
    static void print(const char* what, const QVector<Statement>& statements, int most = 8);
};
