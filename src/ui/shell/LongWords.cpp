#include "ui/shell/LongWords.h"

#include <algorithm>

namespace {

bool endsWord(QChar c)
{
    return c.isSpace() || c == LongWords::breakPoint();
}

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

// Break points every `run` characters of the word; with `joined`, a joint
// after each hyphen that a break point does not follow.
void addRuns(QString& out, const QString& word, int run, bool joined = false)
{
    int inRun = 0;
    for (int i = 0; i < word.size(); ++i) {
        if (inRun == run) {
            out += LongWords::breakPoint();
            inRun = 0;
        }
        ++inRun;
        out += word.at(i);
        if (joined && word.at(i) == QLatin1Char('-') && i + 1 < word.size() && inRun != run)
            out += LongWords::joint();
    }
}

// A break point after each separator that ends a name and starts another;
// a name longer than `nameRun` gets runs of its own.
void addPathBreaks(QString& out, const QString& word, int nameRun)
{
    int from = 0;
    while (from < word.size()) {
        int to = from;
        while (to < word.size() && !isSeparator(word.at(to)))
            ++to;
        while (to < word.size() && isSeparator(word.at(to)))
            ++to;
        addRuns(out, word.mid(from, to - from), nameRun, true);
        const bool nameBefore = to - from > 0 && !isSeparator(word.at(from));
        if (to < word.size() && (nameBefore || from > 0))
            out += LongWords::breakPoint();
        from = to;
    }
}

} // namespace

QString LongWords::plain(QString shown)
{
    shown.remove(breakPoint());
    shown.remove(joint());
    return shown;
}

QString LongWords::breakable(const QString& text, int run)
{
    if (run <= 0 || text.size() <= run)
        return text;
    QString out;
    out.reserve(text.size() + text.size() / run);
    int i = 0;
    while (i < text.size()) {
        if (endsWord(text.at(i))) {
            out += text.at(i++);
            continue;
        }
        int end = i;
        while (end < text.size() && !endsWord(text.at(end)))
            ++end;
        const QString word = text.mid(i, end - i);
        if (word.size() <= run)
            out += word;
        else if (std::any_of(word.cbegin(), word.cend(), isSeparator))
            addPathBreaks(out, word, std::max(run, pathNameRun()));
        else
            addRuns(out, word, run);
        i = end;
    }
    return out;
}
