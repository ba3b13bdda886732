#pragma once

#include "instruments/types/ProbeCalPoint.h"
#include "instruments/types/ProbeCalibrationImage.h"
#include "instruments/types/ProbeRangeCalibrationT.h"
#include "instruments/types/Version.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// The 512-byte image of probe calibration revisions 1.1.0r and 1.1.1r, and
// what both do alike (JSON form, validity, seal). The members are the image:
//   0 rev, 4 reserved[20], 24 model[16], 40 serial[16], 56 calDate (ms since
//   1970 UTC), 64 three ranges of 148 bytes, 508 measureType, 509 calibrated,
//   510 checksum.
class ProbeCalImage_1_1
{
public:
    using ProbeCalPoint = ::ProbeCalPoint;
    using ProbeRangeCalibration = ProbeRangeCalibrationT<11>;

    static constexpr int kTextSize = 16;
    static constexpr int kRangeOffset = 64;
    static constexpr int kRangeSize = 148;
    static constexpr int kPointsPerRange = 11;

    QString model() const;
    QString serial() const;
    void setModel(const QString& text);
    void setSerial(const QString& text);

    // Not calibrated: valid. Calibrated: range 0 in use and the tables pass.
    bool isValid() const;
    // The checksum field holds the image checksum.
    bool isSealed() const;
    void seal();

    const char* imageData() const { return reinterpret_cast<const char*>(this); }
    QByteArray image() const { return QByteArray(imageData(), kProbeImageSize); }
    // Takes a raw image of exactly 512 bytes whose calibrated byte is 0 or 1.
    bool setImage(const char* data);
    bool setImage(const QByteArray& data);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const { return toJson(); }

    // The calDate of a default document of revision `rev` made at `now`:
    // `now`, or the first millisecond after it at which the default image
    // does not checksum to 0 (its checksum field holds 0, so such an image
    // would pass for sealed and be taken for one read).
    static qint64 defaultCalDate(const Version& rev, qint64 now);

    Version rev;
    quint8 reserved[20]{};
    char modelBytes[kTextSize]{};
    char serialBytes[kTextSize]{};
    qint64 calDate = 0;
    ProbeRangeCalibration ranges[3];
    quint8 measureType = 0;
    bool calibrated = false;
    quint16 checksum = 0;

protected:
    // The default document of a revision: calDate the current time (see
    // defaultCalDate()), checksum 0, never sealed.
    explicit ProbeCalImage_1_1(const Version& ownRev);
    // The default image at `calDate`, as it is.
    ProbeCalImage_1_1(const Version& ownRev, qint64 calDate);
    // Reads the keys of an object of this revision and seals the image.
    void readDirect(const QJsonObject& object);
    bool sameImage(const ProbeCalImage_1_1& other) const;
    char* mutableImageData() { return reinterpret_cast<char*>(this); }
};
