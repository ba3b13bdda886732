#pragma once

#include "records/I_DbRecord.h"
#include "records/RecordFields.h"

#include <QByteArray>
#include <QMetaType>

class MeterLibrary;

// One revision of an electricity meter of the inventory; its serial is its
// identity across revisions. The Vorel board's status carries meters in
// this JSON form.
class Meter : public I_DbRecord
{
public:
    Meter() = default;
    // The defaults with the ratings of the form's built-in preset; a form
    // without a preset gives form 0, class 0, Kh = Kt = 0 and no test amps.
    explicit Meter(int meterForm);
    // The ratings, maker's data and capabilities of a library entry.
    explicit Meter(const MeterLibrary& entry);
    explicit Meter(const QJsonValue& value);
    explicit Meter(const KeyValues& row);
    explicit Meter(const DbRow& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    void writeValues(DbRowValues& row) const override;
    ErrorCodeString validate(bool checkKey) const override;
    QString getTableName() const override { return QStringLiteral("Meter"); }

    bool operator==(const Meter& other) const;
    bool operator!=(const Meter& other) const { return !(*this == other); }

    // Another serial or another form: another meter, not changed data.
    bool isOtherMeter(const Meter& other) const;

    static const RecordFields<Meter>& fields();

    QString meterSerial;
    int meterForm = 9;
    QString meterBase = QStringLiteral("S");
    double meterVoltage = 120.0;
    double meterKh = 1.8;
    double meterKt = 1.8;
    int meterClass = 20;
    double meterTA = 2.5;
    double meterAccuracyClass = 1.0;
    double multiplier = 1.0;
    QString meterModel;
    QString meterManufacturer;
    QString meterCatalogNum;
    QString meterUtilitySerial;
    QString meterComSerial;
    bool hasDemand = false;
    bool hasKYZ = false;
    bool isBidirectional = false;
    bool vectorialArithmatic = false;
    QByteArray meterImage; // PNG
    QString meterNotes;
    bool meterRetired = false;
    QString meterFunctionalityCode;
    QString defaultSequence;
    int modificationNum = 0;
    QString revReason;
    qint64 previousKey = 0;
};

Q_DECLARE_METATYPE(Meter)
