#pragma once

#include <QString>

// Plain text for a word-wrapping label: a word longer than a line (a long
// serial) gets break points, so it wraps instead of being cut. A path breaks
// after its separators, never inside a name, unless that one name is longer
// than a line can hold.
class LongWords
{
public:
    LongWords() = delete;
    // A zero-width space after every `run` characters of one word; in a
    // word of more than `run` characters that holds "/" or "\", one after
    // each separator instead (and inside a name only every pathNameRun()
    // characters), and a joint after each hyphen of its names.
    static QString breakable(const QString& text, int run = 24);
    static constexpr QChar breakPoint() { return QChar(0x200B); }
    // Keeps the parts of a hyphenated name of a path on one line (a word
    // joiner after the hyphen).
    static constexpr QChar joint() { return QChar(0x2060); }
    // The text as `breakable` had it.
    static QString plain(QString shown);
    // About a popup's line of text.
    static constexpr int pathNameRun() { return 64; }
};
