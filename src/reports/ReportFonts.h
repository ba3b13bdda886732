#pragma once

#include <QFont>

// The report fonts, named by the faces that paint them, so that the forms'
// substitutions never change a report: "Calibri" is Carlito (the same
// metrics) and "Segoe UI Semibold" a bold DejaVu Sans.
class ReportFonts
{
public:
    // "Calibri" at that point size, normal weight, not italic.
    static QFont calibri(int pointSize);
    static QFont calibriBold(int pointSize);
    static QFont calibriUnderlined(int pointSize);
    // "Segoe UI Semibold" at that point size.
    static QFont segoeSemibold(int pointSize);
};
