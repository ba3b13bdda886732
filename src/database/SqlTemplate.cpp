#include "database/SqlTemplate.h"

#include <QVarLengthArray>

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

// A run of the text: copied as it stands, or a marker (the index of its
// name among the cut's names; the run is the text it stays as when nobody
// set it).
struct Piece
{
    int from = 0;
    int length = 0;
    int marker = -1;
};

// A text cut into plain runs and markers, with each marker's name once.
struct Cut
{
    QVector<Piece> pieces;
    QStringList names;
};

// The text cut into plain runs and markers. Markers inside comments and
// other string literals are part of the plain runs.
Cut cutOf(const QString& t)
{
    Cut cut;
    QVector<Piece>& pieces = cut.pieces;
    const int n = t.size();
    int plainFrom = 0;
    const auto marker = [&](int from, int length, const QString& name) {
        if (from > plainFrom)
            pieces.append(Piece{plainFrom, from - plainFrom, -1});
        int index = cut.names.indexOf(name);
        if (index < 0) {
            index = cut.names.size();
            cut.names << name;
        }
        pieces.append(Piece{from, length, index});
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
        pieces.append(Piece{plainFrom, n - plainFrom, -1});
    return cut;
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
    Cut cut;
    // The text last built from it, and the texts its markers were filled
    // with (and which were): built again alike, it gives that same text,
    // which a connection finds among its statements without comparing it.
    bool wasBuilt = false;
    QString built;
    QVector<QString> builtWith;
    QVector<bool> builtSet;
};

// The cut of `t`; `kept` is set to where it is kept, else to nullptr.
const Cut& keptCutOf(const QString& t, Cut* own, Kept** kept)
{
    *kept = nullptr;
    if (t.size() < kKeptFrom) {
        *own = cutOf(t);
        return *own;
    }
    thread_local QHash<const QChar*, Kept> texts;
    const auto it = texts.find(t.constData());
    if (it != texts.end() && it->text.size() == t.size()) {
        *kept = &it.value();
        return it->cut;
    }
    if (texts.size() >= kKeptTexts)
        texts.clear();
    Kept& k = texts[t.constData()];
    k.text = t;
    k.cut = cutOf(t);
    *kept = &k;
    return k.cut;
}

} // namespace

SqlStatement SqlTemplate::build() const
{
    const QString& t = text_;
    Cut own;
    Kept* kept = nullptr;
    const Cut& cut = keptCutOf(t, &own, &kept);
    // Each name looked up once.
    const int names = cut.names.size();
    QVarLengthArray<const SqlStatement*, 32> filled(names);
    for (int i = 0; i < names; ++i) {
        const auto it = fills_.constFind(cut.names.at(i));
        filled[i] = it == fills_.constEnd() ? nullptr : &it.value();
    }
    const auto fillOf = [&](const Piece& p) { return p.marker < 0 ? nullptr : filled[p.marker]; };
    SqlStatement out;
    for (const Piece& p : cut.pieces) {
        if (const SqlStatement* fill = fillOf(p))
            out.params += fill->params;
    }
    bool same = kept && kept->wasBuilt;
    for (int i = 0; same && i < names; ++i)
        same = kept->builtSet.at(i) == (filled[i] != nullptr) && (!filled[i] || kept->builtWith.at(i) == filled[i]->sql);
    if (same) {
        out.sql = kept->built;
        return out;
    }
    int length = 0;
    for (const Piece& p : cut.pieces) {
        const SqlStatement* fill = fillOf(p);
        length += fill ? fill->sql.size() : p.length;
    }
    out.sql.reserve(length);
    for (const Piece& p : cut.pieces) {
        if (const SqlStatement* fill = fillOf(p))
            out.sql += fill->sql;
        else
            out.sql += t.midRef(p.from, p.length);
    }
    if (kept) {
        kept->wasBuilt = true;
        kept->built = out.sql;
        kept->builtWith.resize(names);
        kept->builtSet.resize(names);
        for (int i = 0; i < names; ++i) {
            kept->builtSet[i] = filled[i] != nullptr;
            kept->builtWith[i] = filled[i] ? filled[i]->sql : QString();
        }
    }
    return out;
}
