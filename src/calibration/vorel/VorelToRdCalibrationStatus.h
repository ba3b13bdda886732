#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

// What a Vorel-to-RD calibration reports on every tick.
class VorelToRdCalibrationStatus
{
public:
    // The worker's states; a status in `idle` ends the job.
    enum VR_TO_RD_OPERATING_MODE : int {
        idle = 0,
        connectDut = 1,
        connectRef = 2,
        createFile = 3,
        runTest = 4,
        applyCorrections = 5,
        cleanUp = 6,
    };

    // userInputState values: no question, an error waiting for Retry or
    // Cancel, another kind of question of the unit.
    static constexpr int noQuestion = 0;
    static constexpr int errorQuestion = 4;
    static constexpr int otherQuestion = 5;

    int operatingMode = idle;
    int userInputState = noQuestion;
    QString userInputStateMsg;
    QStringList boolReplyButtons{QString(), QString()}; // no, yes
    int testIndex = 0;
    QString statusMsg;
    double totalTests = 0.0;
};

Q_DECLARE_METATYPE(VorelToRdCalibrationStatus)
