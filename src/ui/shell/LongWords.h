#pragma once

#include <QString>

// Plain text for a word-wrapping label: a word longer than a line (a long
// serial) gets break points, so it wraps instead of being cut.
class LongWords
{
public:
    LongWords() = delete;
    // A zero-width space after every `run` characters of one word.
    static QString breakable(const QString& text, int run = 24);
    static constexpr QChar breakPoint() { return QChar(0x200B); }
};
