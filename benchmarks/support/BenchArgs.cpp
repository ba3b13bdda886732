#include "BenchArgs.h"

QString BenchArgs::takeValue(QStringList& args, const QString& flag)
{
    const int at = args.indexOf(flag);
    if (at < 0 || at + 1 >= args.size())
        return QString();
    const QString value = args.at(at + 1);
    args.erase(args.begin() + at, args.begin() + at + 2);
    return value;
}
