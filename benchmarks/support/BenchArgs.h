#pragma once

#include <QString>
#include <QStringList>

// The benchmarks' command-line options beside their numbers.
class BenchArgs
{
public:
    // The value after `flag` ("--keep DIR"), both taken out of `args`;
    // empty where `flag` is not given or has no value.
    static QString takeValue(QStringList& args, const QString& flag);
};
