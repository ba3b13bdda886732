#pragma once

#include "calibration/validation/StandardValidationParams.h"
#include "core/ErrorCodeString.h"

#include <QString>
#include <QStringList>
#include <QVector>

class KelmStatus;

// What the standard validation dialog decides: the widgets
// of each reference mode, the request it builds from its fields and table,
// and what a status changes. No widgets.
class StandardValidationForm
{
public:
    enum class ReferenceMode { None, Rd, PulseProcessor };

    // Which widgets a reference mode shows or enables.
    struct ModeLayout
    {
        bool comPortVisible = false;
        bool reference1Enabled = false;
        bool reference1Required = false;
        bool references23Enabled = false;
        bool resetMeasureType = false;
        bool measureTypeEnabled = false;
        bool outputFormatVisible = false;
    };

    // The texts of the fields the dialog reads at START.
    struct Fields
    {
        QString technician;
        QString outputDir;
        QString dutIp;
        ReferenceMode mode = ReferenceMode::None;
        QString comPort;
        QStringList refModels;  // three
        QStringList refSerials; // three
        int outputFormat = 0;
        int measureType = 0;
    };

    // What one status does to the dialog.
    struct StatusStep
    {
        bool running = false;
        QString logLine; // empty: no line
        bool ask = false;
    };

    StandardValidationForm() = delete;

    static ModeLayout layout(ReferenceMode mode);
    // The table rows as test points; code 4 naming the first bad row
    // (counted from 1); the list is empty on failure.
    static ErrorCodeString readTestPoints(const QVector<QStringList>& rows,
                                          QVector<StandardValidationTestPoint>& points);
    // The request without its test points.
    static StandardValidationParams request(const Fields& fields);
    // The cells of a new row.
    static QStringList newRow();

    static bool isRunning(const KelmStatus& status);
    static StatusStep statusStep(const KelmStatus& last, const KelmStatus& now, bool questionVisible);
};
