/*
 * Collects the Qt resource paths written in forms, style sheets and C++ sources below a root
 * folder. scan() lists the files; scanFile() prepares the text by file type, searches it with one
 * pattern and files each hit either in `found` under its path or in `skips` with a reason. The
 * preparation has to keep line breaks, because line numbers are counted in the prepared text.
 */
#include "ResourcePathScanner.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

namespace {

QString decodeXml(QString text)
{
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&apos;"), QLatin1String("'"));
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    // Last on purpose: "&amp;lt;" has to become "&lt;", and would end up as "<" if the ampersand
    // were decoded first.
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

// What follows a closed literal: "+" (after blanks and at most one ')').
bool joinedAfter(const QString& text, int from)
{
    int i = from;
    const auto skipBlanks = [&text, &i]() {
        while (i < text.size() && text.at(i).isSpace())
            ++i;
    };
    skipBlanks();
    // Allows for a wrapped literal such as QStringLiteral(":/a/") + name, where the search starts
    // at the parenthesis.
    if (i < text.size() && text.at(i) == QLatin1Char(')')) {
        ++i;
        skipBlanks();
    }
    return i < text.size() && text.at(i) == QLatin1Char('+');
}

} // namespace

ResourcePathScanner::ResourcePathScanner(const QString& root)
    : root(root)
{
}

void ResourcePathScanner::scan(const QStringList& folders)
{
    for (const QString& folder : folders) {
        QDirIterator it(QDir(root).filePath(folder), {QStringLiteral("*.ui"), QStringLiteral("*.qss"),
                                                      QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        QStringList files;
        while (it.hasNext())
            files << it.next();
        // Directory order is not fixed; sorting gives the results the same order in each run.
        files.sort();
        for (const QString& file : qAsConst(files))
            scanFile(file);
    }
}

QString ResourcePathScanner::withoutComments(const QString& text, bool lineComments)
{
    QString out = text;
    enum class State { Code, LineComment, BlockComment, String, Char } state = State::Code;
    for (int i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        const QChar next = i + 1 < out.size() ? out.at(i + 1) : QChar();
        switch (state) {
        case State::Code:
            if (c == QLatin1Char('/') && next == QLatin1Char('/') && lineComments) {
                state = State::LineComment;
                out[i] = QLatin1Char(' ');
            } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
                state = State::BlockComment;
                out[i] = QLatin1Char(' ');
                out[++i] = QLatin1Char(' ');
            } else if (c == QLatin1Char('"') && lineComments) {
                state = State::String;
            } else if (c == QLatin1Char('\'') && lineComments) {
                state = State::Char;
            }
            break;
        case State::LineComment:
            if (c == QLatin1Char('\n'))
                state = State::Code;
            else
                out[i] = QLatin1Char(' ');
            break;
        case State::BlockComment:
            if (c == QLatin1Char('*') && next == QLatin1Char('/')) {
                state = State::Code;
                out[i] = QLatin1Char(' ');
                out[++i] = QLatin1Char(' ');
            } else if (c != QLatin1Char('\n')) {
                out[i] = QLatin1Char(' ');
            }
            break;
        case State::String:
        case State::Char:
            // Skips the escaped character, so \" does not end the literal. A line break does end
            // it, which limits an unpaired quote to its own line.
            if (c == QLatin1Char('\\'))
                ++i;
            else if (c == QLatin1Char(state == State::String ? '"' : '\'') || c == QLatin1Char('\n'))
                state = State::Code;
            break;
        }
    }
    return out;
}

void ResourcePathScanner::scanFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QString text = QString::fromUtf8(file.readAll());
    if (path.endsWith(QLatin1String(".ui")))
        text = decodeXml(text);
    else if (path.endsWith(QLatin1String(".qss")))
        text = withoutComments(text, false);
    else
        text = withoutComments(text, true);
    const QString relative = QDir(root).relativeFilePath(path);

    // The path ends before a quote, angle bracket, closing parenthesis, backslash or line break:
    // in url(":/a.png") `open` is url(" and `path` is :/a.png.
    static const QRegularExpression candidate(
        QStringLiteral(R"((?<open>"|'|>\s*|url\(\s*["']?)(?<path>(?:qrc)?:/[^"'<>)\\\n]*))"));
    static const QRegularExpression placeholder(QStringLiteral("%[1-9]"));
    QRegularExpressionMatchIterator it = candidate.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString open = m.captured(QStringLiteral("open"));
        QString resource = m.captured(QStringLiteral("path")).trimmed();
        const int end = m.capturedEnd(QStringLiteral("path"));
        const QChar close = end < text.size() ? text.at(end) : QChar();
        const int line = text.leftRef(m.capturedStart(QStringLiteral("path"))).count(QLatin1Char('\n')) + 1;
        const QString location = QStringLiteral("%1:%2").arg(relative).arg(line);
        // Gives both spellings one key: qrc:/a.png becomes :/a.png.
        if (resource.startsWith(QLatin1String("qrc")))
            resource.remove(0, 3);

        // The first reason that fits wins, and an empty one means the path is kept. In the
        // all-slashes test ":/" has one slash after the colon and size 2, so 1 equals 1 and it is
        // skipped; ":/a" gives 1 against 2.
        QString reason;
        const bool quoted = open.endsWith(QLatin1Char('"')) || open.endsWith(QLatin1Char('\''));
        // A backslash is accepted as well: in "url(\":/a.png\")" the path opens at the inner quote
        // and ends at the escape before its partner.
        if (quoted && close != open.back() && close != QLatin1Char('\\'))
            reason = QStringLiteral("no closing quote");
        else if (open == QLatin1String("\"") && close == QLatin1Char('"') && joinedAfter(text, end + 1))
            reason = QStringLiteral("prefix joined with \"+\" at run time");
        else if (resource.contains(placeholder))
            reason = QStringLiteral("placeholders filled in at run time");
        else if (resource.mid(1).count(QLatin1Char('/')) == resource.size() - 1)
            reason = QStringLiteral("resource root or scheme separator");
        else if (resource == QLatin1String(":/Library/DB/helper/fullSync/"))
            reason = QStringLiteral("kept in the database layer's path table; nothing reads it");
        else if (resource.endsWith(QLatin1String("SomPackage.tar.gz")))
            reason = QStringLiteral("firmware package, read from the package folder by its file name");
        if (!reason.isEmpty()) {
            skips.append({resource, location, reason});
            continue;
        }
        // A path used in several places gathers all its locations under one key.
        found[resource].append(location);
    }
}
