/*
 * Turns SQL typed by a user into one checked text and runs it on a read-only database handle. The
 * text goes through stripComments and then through tokenize or a regular expression, whose pieces
 * the keyword, statement and parameter checks judge. getFinalQuery fills in the values of
 * queryParams, and execute, getRecordCount and getQueryFields start from its result, so query and
 * queryParams must be set before them. execute and getRecordCount both pass through execQuery,
 * which checks the keywords on the filled-in text, since a value can bring in words that the query
 * itself does not have.
 */
#include "exports/CustomQuery.h"

#include <QDebug>
#include <QRegularExpression>
#include <QSet>
#include <QVector>

namespace {

// The blank and the quotes are not in this set; the scanners in tokenize test for them separately.
const QString& separators()
{
    static const QString chars = QStringLiteral("()+-*/!=<>,.;");
    return chars;
}

bool isSeparator(QChar c)
{
    return separators().contains(c);
}

// For "id" this gives "${id}", the form that paramPattern reads back.
QString placeholder(const QString& name)
{
    return QStringLiteral("${") + name + QLatin1Char('}');
}

const QRegularExpression& paramPattern()
{
    // Capture 1 is the bare name. It needs at least one character, so "${}" is not a parameter.
    static const QRegularExpression re(QStringLiteral("\\$\\{([^}]+)\\}"));
    return re;
}

} // namespace

CustomQuery::CustomQuery(const DatabaseHandle& handle)
    : db(handle.getDbPath(), true)
{
    // The new handle is built from the path and the read-only flag, so the defensive setting has
    // to be carried over here.
    db.setDefensive(handle.isDefensive());
}

// --- Checks ---------------------------------------------------------------

QString CustomQuery::stripComments(const QString& text)
{
    enum Mode { Normal, Line, Block };
    struct Range
    {
        int start;
        int end;
    };

    QString t = text.trimmed();
    const int n = t.size();
    QVector<Range> ranges;
    Mode mode = Normal;
    int i = 0;
    while (i < n) {
        const QChar c = t.at(i);
        const QChar next = i + 1 < n ? t.at(i + 1) : QChar();
        switch (mode) {
        case Normal:
            if ((c == QLatin1Char('-') && next == QLatin1Char('-'))
                || (c == QLatin1Char('/') && next == QLatin1Char('*'))) {
                mode = c == QLatin1Char('-') ? Line : Block;
                ranges.append({i, -1});
                i += 2;
            } else {
                ++i;
            }
            break;
        case Line:
            // A comment at the end of the text may have no line feed, so the last character closes
            // it too: in "a --x" the range is 2 to 4.
            if (c == QLatin1Char('\n') || i == n - 1) {
                ranges.last().end = i;
                mode = Normal;
            }
            ++i;
            break;
        case Block:
            if (c == QLatin1Char('*') && next == QLatin1Char('/')) {
                ranges.last().end = i + 1;
                mode = Normal;
                i += 2;
            } else {
                ++i;
            }
            break;
        }
    }

    for (int r = ranges.size() - 1; r >= 0; --r) {
        const Range& range = ranges.at(r);
        // The end is still -1 when the text ran out before the comment was closed.
        if (range.end < 0) {
            qWarning().noquote() << "static QString CustomQuery::stripComments(const QString&)"
                                 << "Invalid commention section. Skipped!";
            continue;
        }
        t.remove(range.start, range.end - range.start + 1);
    }
    return t;
}

// A literal, quoted name, comment or ${name} mark that starts a token is kept whole, which lets
// findRestrictedKeywords skip it by its first characters. Every branch sets end to at least i + 1,
// so the loop always moves on.
QStringList CustomQuery::tokenize(const QString& text)
{
    const int n = text.size();
    auto at = [&](int i) { return i < n ? text.at(i) : QChar(); };
    // A number runs to a blank, a quote, a separator or a letter other than e.
    auto numberEnd = [&](int from) {
        // The exponent letter keeps "1e5" in one token, while the point is a separator, so "1.5"
        // gives "1", "." and "5".
        int j = from;
        for (; j < n; ++j) {
            const QChar c = text.at(j);
            if (c == QLatin1Char(' ') || c == QLatin1Char('"') || c == QLatin1Char('\'') || isSeparator(c)
                || (c.isLetter() && c != QLatin1Char('e') && c != QLatin1Char('E')))
                break;
        }
        return j;
    };
    auto wordEnd = [&](int from) {
        int j = from;
        for (; j < n; ++j) {
            // The blank is the only white space that ends a word, so a tab or line feed stays
            // inside the token; findRestrictedKeywords splits such tokens again.
            const QChar c = text.at(j);
            if (c == QLatin1Char(' ') || c == QLatin1Char('"') || c == QLatin1Char('\'') || isSeparator(c))
                break;
        }
        return j;
    };

    QStringList tokens;
    int i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        const QChar next = at(i + 1);
        const bool last = i + 1 >= n;
        int end = i + 1;
        if (c == QLatin1Char('-') && next.isDigit()) {
            // A sign right before a digit belongs to the number: "a-5" gives "a" and "-5".
            end = numberEnd(i + 1);
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            const int lf = text.indexOf(QLatin1Char('\n'), i + 2);
            end = lf < 0 ? n : lf;
        } else if (c == QLatin1Char('-')) {
            end = (last || next == QLatin1Char(' ') || isSeparator(next)) ? i + 1 : i + 2;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const int close = text.indexOf(QLatin1String("*/"), i + 2);
            end = close < 0 ? n : close + 2;
        } else if (c == QLatin1Char('/')) {
            end = (last || next.isDigit() || next == QLatin1Char(' ') || isSeparator(next)) ? i + 1 : i + 2;
        } else if (c.isLetter()) {
            end = wordEnd(i + 1);
        } else if ((c == QLatin1Char('+') && next.isDigit()) || c.isDigit()) {
            end = numberEnd(i + 1);
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            end = n;
            while (j < n) {
                if (text.at(j) == c) {
                    // A doubled quote is part of the content, so 'it''s' is one token. Without a
                    // closing quote, end stays at n and the token takes the rest of the text.
                    if (at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    end = j + 1;
                    break;
                }
                ++j;
            }
        } else if (c == QLatin1Char('$') && next == QLatin1Char('{')) {
            const int close = text.indexOf(QLatin1Char('}'), i + 2);
            end = close < 0 ? n : close + 1;
        }
        const QString token = text.mid(i, end - i).trimmed();
        if (!token.isEmpty())
            tokens.append(token);
        i = end;
    }
    return tokens;
}

QStringList CustomQuery::getRestrictedKeywords()
{
    static const QStringList keywords{
        QStringLiteral("ADD"),    QStringLiteral("ALTER"),  QStringLiteral("COMMIT"),      QStringLiteral("CREATE"),
        QStringLiteral("DELETE"), QStringLiteral("DROP"),   QStringLiteral("INSERT"),      QStringLiteral("TRANSACTION"),
        QStringLiteral("TRIGGER"), QStringLiteral("UPDATE")};
    return keywords;
}

QStringList CustomQuery::findRestrictedKeywords(const QString& text)
{
    // Statements that write without any of the keywords: they are found
    // where a statement starts.
    static const QSet<QString> writingStarts{
        QStringLiteral("ANALYZE"),  QStringLiteral("ATTACH"),   QStringLiteral("BEGIN"),
        QStringLiteral("DETACH"),   QStringLiteral("END"),      QStringLiteral("REINDEX"),
        QStringLiteral("RELEASE"),  QStringLiteral("REPLACE"),  QStringLiteral("ROLLBACK"),
        QStringLiteral("SAVEPOINT"), QStringLiteral("VACUUM")};
    // The words as SQL reads them: a token such as "DELETE%" or "DELETE\nFROM"
    // holds more than one.
    static const QRegularExpression wordPattern(QStringLiteral("[A-Za-z0-9_$\\x{0080}-\\x{FFFF}]+"));
    // A word in upper case, and whether it is the first one of its statement.
    struct Word
    {
        QString upper;
        bool statementStart;
    };
    QVector<Word> words;
    bool statementStart = true;
    for (const QString& token : tokenize(text)) {
        if (token == QLatin1String(";")) {
            statementStart = true;
            continue;
        }
        // Literals, quoted names, comments and parameters hold no keyword.
        if (token.startsWith(QLatin1Char('\'')) || token.startsWith(QLatin1Char('"'))
            || token.startsWith(QLatin1String("--")) || token.startsWith(QLatin1String("/*"))
            || token.startsWith(QLatin1String("${")))
            continue;
        QRegularExpressionMatchIterator it = wordPattern.globalMatch(token);
        while (it.hasNext()) {
            words.append({it.next().captured(0).toUpper(), statementStart});
            statementStart = false;
        }
    }

    const QStringList keywords = getRestrictedKeywords();
    // SQL keywords are not case-sensitive.
    QStringList found;
    for (int i = 0; i < words.size(); ++i) {
        const QString& word = words.at(i).upper;
        // REPLACE is also an SQL function. "SELECT replace(a, 'x', 'y')" therefore passes, while
        // REPLACE directly before INTO is reported wherever it stands.
        const bool replaceInto = word == QLatin1String("REPLACE") && i + 1 < words.size()
                                 && words.at(i + 1).upper == QLatin1String("INTO");
        // The position matters for words such as END: it is reported at the start of a statement,
        // but not where it closes a CASE expression.
        if ((keywords.contains(word) || replaceInto || (words.at(i).statementStart && writingStarts.contains(word)))
            && !found.contains(word))
            found.append(word);
    }
    return found;
}

// A semicolon may end the query, but a further token after it makes the result true: "SELECT 1;"
// gives false, "SELECT 1; SELECT 2" and "SELECT 1;;" give true.
bool CustomQuery::isMultiQuery(const QString& text)
{
    static const QRegularExpression re(QStringLiteral(
        "((--[^\n]+(\n|$))|(\\/\\*[^(\\*\\/)]+\\*\\/)|\\$\\{([^\\}]+)\\}|\\w+|(\"([^\"]|(?<=\\\\)\")+\")|;|)"));
    const QString t = stripComments(text).trimmed();
    bool afterSemicolon = false;
    QRegularExpressionMatchIterator it = re.globalMatch(t);
    while (it.hasNext()) {
        const QString token = it.next().captured(0);
        // The last alternative of the pattern is empty and matches between tokens; such matches
        // must not count as text after the semicolon.
        if (token.isEmpty())
            continue;
        if (afterSemicolon)
            return true;
        if (token == QLatin1String(";"))
            afterSemicolon = true;
    }
    return false;
}

bool CustomQuery::isValidParamName(const QString& name)
{
    // Accepts word characters and white space, so "start date" is valid and "a-b" is not. An empty
    // name fails.
    static const QRegularExpression re(QStringLiteral("^[\\w\\s_]+$"));
    return re.match(name).hasMatch();
}

// Comments are removed first, so a parameter named only in a comment is not asked for. "${a}
// ${b-c} ${a}" returns a and b-c, with b-c also in invalidParams.
QStringList CustomQuery::getQueryParams(const QString& query, QStringList& invalidParams)
{
    invalidParams.clear();
    QStringList params;
    QRegularExpressionMatchIterator it = paramPattern().globalMatch(stripComments(query));
    while (it.hasNext()) {
        const QString name = it.next().captured(1);
        if (params.contains(name))
            continue;
        params.append(name);
        if (!isValidParamName(name))
            invalidParams.append(name);
    }
    return params;
}

QStringList CustomQuery::getCleanQueryParams(const QString& query, QStringList& invalidParams)
{
    return getQueryParams(stripComments(query).trimmed(), invalidParams);
}

// The first check that fails decides the result. problems then holds the keywords or the invalid
// names; for MultiQuery it is empty, because that check runs only when no keyword was found.
int CustomQuery::checkQuery(const QString& query, QStringList& problems)
{
    const QString t = stripComments(query).trimmed();
    problems = findRestrictedKeywords(t);
    if (!problems.isEmpty())
        return RestrictedKeyword;
    if (isMultiQuery(t))
        return MultiQuery;
    getQueryParams(t, problems);
    return problems.isEmpty() ? QueryOk : InvalidParam;
}

// --- This query ---------------------------------------------------------------

QString CustomQuery::getFinalQuery() const
{
    QString q = stripComments(query);
    // Values go in without quotes or escaping, so a text value needs its quotes in the query or in
    // the value. The map runs in key order, so with a = "${b}" and b = "1" the text "${a}" becomes
    // "1". A parameter without an entry stays as ${name}.
    for (auto it = queryParams.constBegin(); it != queryParams.constEnd(); ++it)
        q.replace(placeholder(it.key()), it.value(), Qt::CaseSensitive);
    return q.trimmed();
}

int CustomQuery::checkQuery(QStringList& problems, bool useFinalQuery) const
{
    return checkQuery(useFinalQuery ? getFinalQuery() : stripComments(query).trimmed(), problems);
}

bool CustomQuery::isMultiQuery() const
{
    return isMultiQuery(getFinalQuery());
}

QStringList CustomQuery::findRestrictedKeywords(bool useFinalQuery) const
{
    // The raw query may still hold comments; they come out of tokenize as tokens of their own and
    // are skipped.
    return findRestrictedKeywords(useFinalQuery ? getFinalQuery() : query);
}

ErrorCodeString CustomQuery::execQuery(const QString& sql, KeyValueArray* rows)
{
    static const char* signature = "ErrorCodeString CustomQuery::execQuery(const QString&, KeyValueArray*)";
    // Cleared before the check, so a refused query leaves no rows of an earlier run. rows may be
    // null when the caller wants no rows.
    if (rows)
        rows->clear();
    if (!findRestrictedKeywords(sql).isEmpty()) {
        qWarning().noquote() << signature << "Query contains invalid commands!";
        return ErrorCodeString(1116, QStringLiteral("Query contains invalid commands"));
    }
    // The database layer runs it only as one reading statement.
    const ErrorCodeString result = db.queryUserSql(sql, rows);
    if (result.errorCode != 0) {
        qWarning().noquote() << signature << "Failed to execute query: " + result.toString();
        return result;
    }
    return ErrorCodeString();
}

ErrorCodeString CustomQuery::execute()
{
    return execQuery(getFinalQuery(), &queryResults);
}

int32_t CustomQuery::getRecordCount()
{
    QString q = getFinalQuery();
    // A semicolon inside the parentheses of the count query would be a syntax error. The loop also
    // handles several of them: "SELECT a FROM t; ;" ends as "SELECT a FROM t".
    while (q.endsWith(QLatin1Char(';'))) {
        q.chop(1);
        q = q.trimmed();
    }
    // Text that would close the parentheses and add a statement is refused
    // by the database layer, which runs one reading statement only.
    const QString count = QStringLiteral("SELECT COUNT(1) AS total FROM (") + q + QLatin1Char(')');
    // A local list keeps the rows in queryResults untouched by counting.
    KeyValueArray rows;
    const ErrorCodeString result = execQuery(count, &rows);
    if (result.errorCode != 0) {
        qWarning().noquote() << "int32_t CustomQuery::getRecordCount()"
                             << "Failed to run count query: " + result.toString();
        return -1;
    }
    const QString total = rows.isEmpty() ? QStringLiteral("0") : rows.first().value(QStringLiteral("total"),
                                                                                      QStringLiteral("0"));
    return total.toInt(nullptr, 10);
}

QStringList CustomQuery::getQueryFields()
{
    return db.getQueryFields(getFinalQuery());
}
