#pragma once

#include <QString>

// The forms name Windows fonts; they are drawn with free fonts of close
// metrics: Carlito for Calibri, Wine's Tahoma for "MS Shell Dlg 2" and
// Tahoma, Open Sans for Segoe UI, Liberation for Arial and Courier New.
class FontSubstitutions
{
public:
    FontSubstitutions() = delete;
    // Loads Wine's Tahoma and installs the substitutions for the process;
    // call once at start, after the application object exists.
    static void install();
    // Where Debian's fonts-wine keeps its faces.
    static QString wineFontFolder();
};
