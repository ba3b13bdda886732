#pragma once

#include "records/I_DbRecord.h"
#include "records/RecordFields.h"
#include "records/TestSetup.h"

#include <QMetaType>
#include <QMap>
#include <QVector>

#include <cstdint>

// A named list of tests that one instrument family runs as a unit, with the
// service, tolerance and repeat count of all its tests.
class Sequence : public I_DbRecord
{
public:
    // Stored by name, the same text in JSON and in the column.
    enum SEQUENCE_DEVICE_TYPE : int32_t {
        VorelSeriesParallel = 0,
        VorelThreePhase = 1,
        Fennick = 2,
        Cat7281 = 3,
        W7180 = 4,
        Quibex = 5,
        Ombrel3 = 6,
    };

    Sequence() = default;
    explicit Sequence(const QJsonValue& value);
    explicit Sequence(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    ErrorCodeString validate(bool checkKey) const override;
    QString getTableName() const override { return QStringLiteral("Sequence"); }

    bool operator==(const Sequence& other) const;
    bool operator!=(const Sequence& other) const { return !(*this == other); }

    // A test board sequence of drive tests only (true without setups).
    bool isDriveOnly() const;
    bool hasVtVerificationTest() const;
    // At least one setup, all VT verifications.
    bool isVtVerificationOnly() const;

    static const RecordFields<Sequence>& fields();

    QString sequenceName;
    SEQUENCE_DEVICE_TYPE deviceType = Cat7281;
    QString service = QStringLiteral("Universal");
    double tolerance = -1.0;
    int iterations = 1;
    QString sequenceReason;
    QString testReason;
    QString preTestNotes;
    // In testIndex order; a row of their own each.
    QVector<TestSetup> setups;
};

// Value to stored name, the seven device types.
const QMap<int, QString>& sequenceDeviceTypeNames();
// 0 to 6, every valid value.
const QVector<int>& allSequenceDeviceTypes();

// The stored name; "" for a value outside 0..6.
QJsonValue sequenceDeviceTypeToJson(Sequence::SEQUENCE_DEVICE_TYPE type);
QString sequenceDeviceTypeToDbText(Sequence::SEQUENCE_DEVICE_TYPE type);
// Only a JSON string is read; a name not listed gives VorelSeriesParallel.
void sequenceDeviceTypeFromJson(const QJsonValue& value, Sequence::SEQUENCE_DEVICE_TYPE& target);
// Always written; an empty or unknown name gives VorelSeriesParallel.
void sequenceDeviceTypeFromDbText(const QString& text, Sequence::SEQUENCE_DEVICE_TYPE& target);

Q_DECLARE_METATYPE(Sequence)
