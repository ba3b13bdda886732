#pragma once

#include "remote/core/I_Jsonable.h"
#include "remote/documents/PartNumber.h"
#include "remote/documents/SerialNumber.h"
#include "remote/documents/Version.h"

#include <QJsonObject>
#include <QString>

namespace kelmremote {

// Unit configuration: synthesiser limits, corrections, board numbers and revisions.
class Configuration : public I_Jsonable
{
public:
    Configuration() = default;
    explicit Configuration(const QJsonObject& json);

    QJsonObject toJson() const override;
    // Blank board numbers equal nothing, so two defaults differ.
    bool operator==(const Configuration& other) const;

    Version rev{1, 0, 0, 'r'};
    double maxSynCurrent = 5.0;
    double minSynCurrent = 0.01;
    double maxSynFrequency = 65.0;
    double minSynFrequency = 45.0;
    double defaultFrequency = 60.0;
    double feedbackAmplitudeCorrection = 0.1;
    double feedbackPhaseCorrection = 0.05;
    double thermalCutoff = 70.0;
    double thermalRestore = 50.0;
    SerialNumber mainBoardSN;
    SerialNumber ctBoardSN;
    SerialNumber gpsBoardSN;
    SerialNumber pbBoardSN;
    SerialNumber i2cBoard1SN;
    SerialNumber i2cBoard2SN;
    SerialNumber i2cBoard3SN;
    PartNumber mainBoardPN;
    PartNumber ctBoardPN;
    PartNumber gpsBoardPN;
    PartNumber pbBoardPN;
    PartNumber i2cBoard1PN;
    PartNumber i2cBoard2PN;
    PartNumber i2cBoard3PN;
    Version dbSchemaRev;
    Version mbFpgaRev;
    Version ctFpgaRev;
    QString hwRev;
    QString linuxRev;
    QString SOM;
};

} // namespace kelmremote
