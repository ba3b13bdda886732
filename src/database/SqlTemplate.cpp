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

namespace {

// `name` in double quotes, each of its own doubled.
void appendQuoted(QString& out, const QString& name)
{
    out += QLatin1Char('"');
    if (!name.contains(QLatin1Char('"'))) {
        out += name;
    } else {
        for (const QChar c : name) {
            out += c;
            if (c == QLatin1Char('"'))
                out += c;
        }
    }
    out += QLatin1Char('"');
}

} // namespace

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
    int size = 0;
    for (const QString& n : names)
        size += n.size() + 4;
    QString list;
    list.reserve(size);
    for (const QString& n : names) {
        if (!list.isEmpty())
            list += QLatin1String(", ");
        appendQuoted(list, n);
    }
    fills_.insert(marker, SqlStatement(list));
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
    QString q;
    q.reserve(name.size() + 2);
    appendQuoted(q, name);
    return q;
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

// A character build() looks at: it may start a marker, a literal or a
// comment.
bool isSpecial(QChar c)
{
    return c == QLatin1Char('$') || c == QLatin1Char('\'') || c == QLatin1Char('-') || c == QLatin1Char('/');
}

// A run of the text: copied as it stands, or a marker (its name and, when
// nobody set it, the text it stays as).
struct Piece
{
    int from = 0;
    int length = 0;
    QString marker;
};

// The text cut into plain runs and markers. Markers inside comments and
// other string literals are part of the plain runs.
QVector<Piece> piecesOf(const QString& t)
{
    QVector<Piece> pieces;
    const int n = t.size();
    int plainFrom = 0;
    const auto marker = [&](int from, int length, const QString& name) {
        if (from > plainFrom)
            pieces.append(Piece{plainFrom, from - plainFrom, QString()});
        pieces.append(Piece{from, length, name});
        plainFrom = from + length;
    };
    int i = 0;
    while (i < n) {
        const QChar c = t.at(i);
        // '${NAME}': the quotes go with the marker.
        if (c == QLatin1Char('\'')) {
            const int len = markerLength(t, i + 1);
            if (len > 0 && i + 1 + len < n && t.at(i + 1 + len) == QLatin1Char('\'')) {
                marker(i, len + 2, t.mid(i + 1, len));
                i += len + 2;
                continue;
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
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && t.at(i + 1) == QLatin1Char('-')) {
            const int j = t.indexOf(QLatin1Char('\n'), i);
            i = j < 0 ? n : j;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && t.at(i + 1) == QLatin1Char('*')) {
            const int j = t.indexOf(QLatin1String("*/"), i + 2);
            i = j < 0 ? n : j + 2;
            continue;
        }
        if (c == QLatin1Char('$')) {
            const int len = markerLength(t, i);
            if (len > 0) {
                marker(i, len, t.mid(i, len));
                i += len;
                continue;
            }
        }
        ++i;
        while (i < n && !isSpecial(t.at(i)))
            ++i;
    }
    if (n > plainFrom)
        pieces.append(Piece{plainFrom, n - plainFrom, QString()});
    return pieces;
}

// Texts this long or longer are cut once per thread and kept: the
// statements built for the search tables run to several kilobytes and
// come again and again.
constexpr int kKeptFrom = 256;
constexpr int kKeptTexts = 64;

struct Kept
{
    // Holds the text's data, so that no other text can have its address.
    QString text;
    QVector<Piece> pieces;
};

const QVector<Piece>& keptPiecesOf(const QString& t, QVector<Piece>* own)
{
    if (t.size() < kKeptFrom) {
        *own = piecesOf(t);
        return *own;
    }
    thread_local QHash<const QChar*, Kept> kept;
    const auto it = kept.constFind(t.constData());
    if (it != kept.constEnd() && it->text.size() == t.size())
        return it->pieces;
    if (kept.size() >= kKeptTexts)
        kept.clear();
    Kept& k = kept[t.constData()];
    k.text = t;
    k.pieces = piecesOf(t);
    return k.pieces;
}

} // namespace

SqlStatement SqlTemplate::build() const
{
    SqlStatement out;
    const QString& t = text_;
    out.sql.reserve(t.size() + 64);
    QVector<Piece> own;
    for (const Piece& p : keptPiecesOf(t, &own)) {
        if (!p.marker.isEmpty()) {
            const auto it = fills_.constFind(p.marker);
            if (it != fills_.constEnd()) {
                out.sql += it.value().sql;
                out.params += it.value().params;
                continue;
            }
        }
        out.sql += t.midRef(p.from, p.length);
    }
    return out;
}
