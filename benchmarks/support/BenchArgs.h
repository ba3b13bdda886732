#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The benchmarks' command-line options beside their numbers.
class BenchArgs
{
public:
    // The value after `flag` ("--keep DIR"), both taken out of `args`;
    // empty where `flag` is not given or has no value.
    static QString takeValue(QStringList& args, const QString& flag);
    // The runs after "--runs" (`runs` where not given, at least one), then
    // the numbers left in `args` (`counts` where none), each at least one.
    static int takeRuns(QStringList& args, int runs);
    static QVector<int> counts(const QStringList& args, const QVector<int>& counts);
};
