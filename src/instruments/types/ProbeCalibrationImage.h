#pragma once

// Byte-level helpers of the 512-byte probe calibration images, whatever
// their revision: little-endian fields, sealed by CRC-16/CCITT-FALSE over
// bytes 0 to 509, checksum in bytes 510 and 511.

#include "instruments/types/Version.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

constexpr int kProbeImageSize = 512;
constexpr int kProbeChecksumOffset = 510;
constexpr int kProbeCalibratedOffset = 509;

// The image checksum: CRC-16/CCITT-FALSE of bytes 0 to 509.
quint16 probeImageChecksum(const char* image);
quint16 probeImageChecksum(const QByteArray& image);

// The checksum stored in bytes 510 and 511.
quint16 probeStoredChecksum(const char* image);
bool probeImageIsSealed(const char* image);
// Stores the image checksum in bytes 510 and 511.
void probeImageSeal(char* image);

// The revision in the first four bytes.
Version probeImageRev(const char* image);

// The table check of the three ranges of an image: in a range in use
// (conversion factor not exactly -1.0), strictly increasing positive
// amplitudes followed only by empty points (amplitude 0, amplCorr 1.0,
// phaseCorr 0.0). Exact comparisons on the stored floats.
bool probeTableIsValid(const char* image, int rangeOffset, int rangeSize, int pointsPerRange);
bool probeTableIsValid(const QByteArray& image, int rangeOffset, int rangeSize, int pointsPerRange);

float probeFloatAt(const char* image, int offset);

// A text field: UTF-8 bytes, zero-padded, cut at the field size; a zero
// character ends the copy.
void probeTextToField(const QString& text, char* field, int size);
// The field up to its first zero byte (all of it if none), as UTF-8.
QString probeTextFromField(const char* field, int size);

// "measureType": a whole number within the 32-bit signed range keeps its
// low 8 bits, any other number gives 0; another JSON type leaves the target.
void probeReadMeasureType(const QJsonValue& value, quint8& target);

// "calDate": the UTC text as milliseconds since 1970; 0 when missing,
// not a string or not in that form.
qint64 probeReadCalDate(const QJsonValue& value);
QJsonValue probeWriteCalDate(qint64 msecsSinceEpoch);
