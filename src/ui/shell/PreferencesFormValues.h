#pragma once

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

// What the preferences dialog's controls hold when SAVE is pressed, in the
// terms of the preferences (names, indexes, texts as typed).
class PreferencesFormValues
{
public:
    // Family number and whether its box is ticked, in the order applied.
    QVector<QPair<int, bool>> supportedDevices;
    QString phaseAColorName;
    QString phaseBColorName;
    QString phaseCColorName;
    QString networkSharedDbPath;
    bool includeResultsFromDirtyItems = false;
    QString exportPath;
    // Default labels of the three serial fields, top to bottom.
    QStringList meterWidgetsOrder;
    bool useLatestRevisionsForReports = false;
    int logoOptions = 0;
    QString nomMeterSN;
    QString nomUtilitySerial;
    QString nomCommSerial;
    QString nomSite;
    QString nomLocID;
    QString nomLocCode;
    bool hlnCodeUse = false;
    bool locationCodeUse = false;
    bool uselocCodePopup = false;
    // The transparency box is on screen (watermark position, custom logo).
    bool transparencyShown = false;
    int transparencyPercent = 0;
    // One of the nomenclature rows shows its width error.
    bool nomenclatureTooLong = false;
    // The logo image shown; empty when none.
    QString logoPath;
    QString datFileExportPath;
    QString currentLanguage;
    int vrMtrViewType = 0;
    int mtrSearchBasis = 0;
};
