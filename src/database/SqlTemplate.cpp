#include "database/SqlTemplate.h"

SqlTemplate::SqlTemplate(const QString& text)
    : text_(text)
{
}

SqlTemplate& SqlTemplate::value(const QString& marker, const QVariant& v)
{
    fills_.insert(marker, SqlStatement(QStringLiteral("?"), {v}));
    return *this;
}

SqlTemplate& SqlTemplate::values(const QString& marker, const QVector<QVariant>& vs)
{
    QString marks;
    marks.reserve(vs.size() * 3);
    for (int i = 0; i < vs.size(); ++i)
        marks += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    fills_.insert(marker, SqlStatement(marks, vs));
    return *this;
}

SqlTemplate& SqlTemplate::identifier(const QString& marker, const QString& name)
{
    fills_.insert(marker, SqlStatement(quoteIdentifier(name)));
    return *this;
}

SqlTemplate& SqlTemplate::identifiers(const QString& marker, const QStringList& names)
{
    if (names.size() == 1 && names.first() == QLatin1String("*")) {
        fills_.insert(marker, SqlStatement(QStringLiteral("*")));
        return *this;
    }
    QStringList quoted;
    quoted.reserve(names.size());
    for (const QString& n : names)
        quoted.append(quoteIdentifier(n));
    fills_.insert(marker, SqlStatement(quoted.join(QStringLiteral(", "))));
    return *this;
}

SqlTemplate& SqlTemplate::direction(const QString& marker, const QString& ascDesc)
{
    const bool desc = ascDesc.compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
    fills_.insert(marker, SqlStatement(desc ? QStringLiteral("DESC") : QStringLiteral("ASC")));
    return *this;
}

SqlTemplate& SqlTemplate::fragment(const QString& marker, const SqlStatement& sql)
{
    fills_.insert(marker, sql);
    return *this;
}

QString SqlTemplate::quoteIdentifier(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

namespace {

// Length of the marker "${NAME}" at `pos`, 0 when there is none.
int markerLength(const QString& text, int pos)
{
    const int n = text.size();
    if (pos + 3 >= n || text.at(pos) != QLatin1Char('$') || text.at(pos + 1) != QLatin1Char('{'))
        return 0;
    int i = pos + 2;
    while (i < n && (text.at(i).isUpper() || text.at(i) == QLatin1Char('_') || text.at(i).isDigit()))
        ++i;
    if (i == pos + 2 || i >= n || text.at(i) != QLatin1Char('}'))
        return 0;
    return i + 1 - pos;
}

} // namespace

SqlStatement SqlTemplate::build() const
{
    SqlStatement out;
    const QString& t = text_;
    const int n = t.size();
    out.sql.reserve(n + 64);
    int i = 0;
    auto emitFill = [&out](const SqlStatement& fill) {
        out.sql += fill.sql;
        out.params += fill.params;
    };
    while (i < n) {
        const QChar c = t.at(i);
        // '${NAME}': the quotes go with the marker.
        if (c == QLatin1Char('\'')) {
            const int len = markerLength(t, i + 1);
            if (len > 0 && i + 1 + len < n && t.at(i + 1 + len) == QLatin1Char('\'')) {
                const QString name = t.mid(i + 1, len);
                const auto it = fills_.constFind(name);
                if (it != fills_.constEnd()) {
                    emitFill(it.value());
                    i += len + 2;
                    continue;
                }
            }
            // Any other literal is copied whole ('' inside stays).
            int j = i + 1;
            while (j < n) {
                if (t.at(j) == QLatin1Char('\'')) {
                    if (j + 1 < n && t.at(j + 1) == QLatin1Char('\'')) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out.sql += t.midRef(i, qMin(j + 1, n) - i);
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && t.at(i + 1) == QLatin1Char('-')) {
            int j = t.indexOf(QLatin1Char('\n'), i);
            j = j < 0 ? n : j;
            out.sql += t.midRef(i, j - i);
            i = j;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && t.at(i + 1) == QLatin1Char('*')) {
            int j = t.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out.sql += t.midRef(i, j - i);
            i = j;
            continue;
        }
        if (c == QLatin1Char('$')) {
            const int len = markerLength(t, i);
            if (len > 0) {
                const auto it = fills_.constFind(t.mid(i, len));
                if (it != fills_.constEnd()) {
                    emitFill(it.value());
                    i += len;
                    continue;
                }
            }
        }
        out.sql += c;
        ++i;
    }
    return out;
}
