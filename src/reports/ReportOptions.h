#pragma once

#include <QColor>
#include <QString>

#include "app/KelmPreferences_1_0_3.h"

// The options every report creator copies: phase colours, registration or
// percent error, the As Found As Left table, the user's logo and its
// placement, the output file and the user's nomenclature words.
class ReportOptions
{
public:
    ReportOptions() = default;
    ReportOptions(const KelmPreferences& preferences, bool includeAfAlTable,
                  const QString& userLogoPath, const QString& outputPath);

    // The first of "user-report-logo.png", ".jpg", ".bmp" that exists in the
    // "config-files" folder of the per-user application data; empty when none.
    static QString findUserLogoPath();

    QColor phaseAColor = QColor(255, 0, 0);
    QColor phaseBColor = QColor(255, 204, 0);
    QColor phaseCColor = QColor(0, 0, 255);
    bool useRegistration = true;
    bool includeAfAlTable = true;
    int logoOptions = 0;
    QString userLogoPath;
    QString outputPath;
    double logoTransparency = 1.0;
    QString nomMeterSN;
    QString nomUtilitySerial;
    QString nomCommSerial;
    QString nomSite;
    QString nomLocID;
    QString nomLocCode;
};
