#include "protocol/ShellQuote.h"

QString ShellQuote::quote(const QString& operand)
{
    if (operand.contains(QChar(0)))
        return QString();
    QString out;
    out.reserve(operand.size() + 2);
    out.append(QLatin1Char('\''));
    for (const QChar c : operand) {
        if (c == QLatin1Char('\''))
            out.append(QLatin1String("'\\''"));
        else
            out.append(c);
    }
    out.append(QLatin1Char('\''));
    return out;
}

bool ShellQuote::isPlainFileName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('-')) || name == QLatin1String(".")
        || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        const ushort u = c.unicode();
        const bool plain = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')
                           || u == '.' || u == '_' || u == '-';
        if (!plain)
            return false;
    }
    return true;
}

QString ShellQuote::command(const QString& program, const QStringList& operands)
{
    QString out = program;
    for (const QString& operand : operands) {
        const QString quoted = quote(operand);
        if (quoted.isNull())
            return QString();
        out.append(QLatin1Char(' '));
        out.append(quoted);
    }
    return out;
}

QString ShellQuote::quotedPath(const QString& folder, const QString& name)
{
    if (!isPlainFileName(name))
        return QString();
    QString path = folder;
    if (!path.endsWith(QLatin1Char('/')))
        path.append(QLatin1Char('/'));
    return quote(path + name);
}
