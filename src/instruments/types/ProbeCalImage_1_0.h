#pragma once

#include "instruments/types/ProbeCalPoint.h"
#include "instruments/types/ProbeCalibrationImage.h"
#include "instruments/types/ProbeRangeCalibrationT.h"
#include "instruments/types/Version.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// The 512-byte image of probe calibration revisions 1.0.0r and 1.0.1r, and
// what both do alike (JSON form, validity, seal). The members are the image:
//   0 rev, 4 model[12], 16 serial[12], 28 three ranges of 160 bytes (12
//   points each), 508 measureType, 509 calibrated, 510 checksum.
// There is no calibration date.
class ProbeCalImage_1_0
{
public:
    using ProbeCalPoint = ::ProbeCalPoint;
    using ProbeRangeCalibration = ProbeRangeCalibrationT<12>;

    static constexpr int kTextSize = 12;
    static constexpr int kRangeOffset = 28;
    static constexpr int kRangeSize = 160;
    static constexpr int kPointsPerRange = 12;

    QString model() const;
    QString serial() const;
    void setModel(const QString& text);
    void setSerial(const QString& text);

    // Not calibrated: valid. Calibrated: the tables pass (range 0 may be unused).
    bool isValid() const;
    bool isSealed() const;
    void seal();

    const char* imageData() const { return reinterpret_cast<const char*>(this); }
    QByteArray image() const { return QByteArray(imageData(), kProbeImageSize); }
    // Takes a raw image of exactly 512 bytes whose calibrated byte is 0 or 1.
    bool setImage(const char* data);
    bool setImage(const QByteArray& data);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const { return toJson(); }

    Version rev;
    char modelBytes[kTextSize]{};
    char serialBytes[kTextSize]{};
    ProbeRangeCalibration ranges[3];
    quint8 measureType = 0;
    bool calibrated = false;
    quint16 checksum = 0;

protected:
    explicit ProbeCalImage_1_0(const Version& ownRev);
    // Reads the keys of an object of this revision and seals the image.
    void readDirect(const QJsonObject& object);
    bool sameImage(const ProbeCalImage_1_0& other) const;
    char* mutableImageData() { return reinterpret_cast<char*>(this); }
};
