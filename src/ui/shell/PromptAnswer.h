#pragma once

#include <QMetaType>
#include <QVariant>

// The user's answer to one popup: accepted (OK, yes, a value or a path
// given) or not (no, cancel, closed), and the value of a value prompt (int,
// double or QString) or the chosen path (QString).
class PromptAnswer
{
public:
    static PromptAnswer yes() { return PromptAnswer{true, QVariant()}; }
    static PromptAnswer no() { return PromptAnswer{false, QVariant()}; }
    static PromptAnswer withValue(const QVariant& value) { return PromptAnswer{true, value}; }

    bool accepted = false;
    QVariant value;
};

Q_DECLARE_METATYPE(PromptAnswer)
