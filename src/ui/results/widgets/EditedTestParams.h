#pragma once

// Writes back only what the user changed in a value box. A box shows a
// stored value rounded to its decimals and clamped to its range, so the
// value it showed at the start stands for "untouched", not for the stored
// value.
class EditedTestParams
{
public:
    // Writes boxNow to field when the box no longer shows shownAtStart and
    // the field differs from it; true when the field changed.
    static bool apply(double& field, double shownAtStart, double boxNow)
    {
        if (boxNow == shownAtStart || field == boxNow)
            return false;
        field = boxNow;
        return true;
    }
};
