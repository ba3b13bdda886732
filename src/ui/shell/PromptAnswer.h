#pragma once

#include <QMetaType>
#include <QVariant>

// The user's answer to one popup: accepted (OK, yes, a value or a path
// given) or not (no, cancel, closed), and the value of a value prompt (int,
// double or QString) or the chosen path (QString). The alternative button of
// a three-way question is accepted with isAlternative set.
class PromptAnswer
{
public:
    static PromptAnswer yes() { return PromptAnswer{true, QVariant()}; }
    static PromptAnswer no() { return PromptAnswer{false, QVariant()}; }
    static PromptAnswer withValue(const QVariant& value) { return PromptAnswer{true, value}; }
    static PromptAnswer alternative() { return PromptAnswer{true, QVariant(), true}; }

    bool accepted = false;
    QVariant value;
    bool isAlternative = false;
};

Q_DECLARE_METATYPE(PromptAnswer)
