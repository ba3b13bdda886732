#pragma once

#include <QString>

#include <optional>

class QWidget;

// The reason for a major change of a meter a testing page saves, asked
// through the prompt service: nothing when cancelled.
class RevisionReasonPrompt
{
public:
    static std::optional<QString> ask(QWidget* parent);
};
