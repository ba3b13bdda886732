#pragma once

// The forms name Windows fonts; they are drawn with metric-compatible or
// close free fonts (Carlito for Calibri, DejaVu and Liberation for the rest).
class FontSubstitutions
{
public:
    FontSubstitutions() = delete;
    // Installs the substitutions for the process; call once at start.
    static void install();
};
