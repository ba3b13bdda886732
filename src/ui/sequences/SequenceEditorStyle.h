#pragma once

#include <QString>

// The style sheet of the sequence editors: the common one with a minimum
// size for tooltips.
class SequenceEditorStyle
{
public:
    static QString styleSheet();
};
