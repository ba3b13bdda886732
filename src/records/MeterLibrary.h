#pragma once

#include "records/I_DbRecord.h"
#include "records/RecordFields.h"

#include <QMetaType>

// One entry of the meter library: the ratings a meter of a form or model
// has by default.
class MeterLibrary : public I_DbRecord
{
public:
    MeterLibrary() = default;
    explicit MeterLibrary(const QJsonValue& value);
    // A missing column gives 0, false or an empty text, not the default.
    explicit MeterLibrary(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    ErrorCodeString validate(bool checkKey) const override;
    QString getTableName() const override { return QStringLiteral("MeterLibrary"); }

    bool operator==(const MeterLibrary& other) const;
    bool operator!=(const MeterLibrary& other) const { return !(*this == other); }

    static const RecordFields<MeterLibrary>& fields();

    int meterForm = 9;
    QString meterBase = QStringLiteral("S");
    double meterVoltage = 120.0;
    double meterKh = 1.8;
    double meterKt = 1.8;
    int meterClass = 20;
    double meterTA = 2.5;
    double meterAccuracyClass = 1.0;
    double multiplier = 1.0;
    QString meterManufacturer;
    QString meterModel;
    QString meterCatalogNum;
    QString meterUtilitySerial;
    QString meterComSerial;
    bool hasDemand = false;
    bool hasKYZ = false;
    bool isBidirectional = false;
    bool vectorialArithmatic = false;
    QString meterFunctionalityCode;
    QString defaultSequence;
};

Q_DECLARE_METATYPE(MeterLibrary)
