#pragma once

#include <QFont>

// The report fonts. "Calibri" is painted with Carlito (the same metrics) and
// "Segoe UI Semibold" with a bold DejaVu Sans.
class ReportFonts
{
public:
    // Registers the substitutions once; every font below calls it.
    static void install();

    // "Calibri" at that point size, normal weight, not italic.
    static QFont calibri(int pointSize);
    static QFont calibriBold(int pointSize);
    static QFont calibriUnderlined(int pointSize);
    // "Segoe UI Semibold" at that point size.
    static QFont segoeSemibold(int pointSize);
};
