/*
 * Reads options out of the argument list; takeValue() and takeRuns() must come before counts(),
 * which reads whatever is left as numbers.
 */
#include "BenchArgs.h"

#include <algorithm>

QString BenchArgs::takeValue(QStringList& args, const QString& flag)
{
    const int at = args.indexOf(flag);
    // A flag given last has no value and stays in args.
    if (at < 0 || at + 1 >= args.size())
        return QString();
    const QString value = args.at(at + 1);
    args.erase(args.begin() + at, args.begin() + at + 2);
    return value;
}

int BenchArgs::takeRuns(QStringList& args, int runs)
{
    const QString given = takeValue(args, QStringLiteral("--runs"));
    return given.isEmpty() ? runs : std::max(1, given.toInt());
}

QVector<int> BenchArgs::counts(const QStringList& args, const QVector<int>& counts)
{
    QVector<int> given;
    for (const QString& a : args)
        given << std::max(1, a.toInt());
    return given.isEmpty() ? counts : given;
}
