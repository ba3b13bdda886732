#pragma once

#include "records/I_DbRecord.h"
#include "records/RecordFields.h"
#include "records/VtRatio.h"

#include <QMetaType>
#include <QVector>

// One revision of a voltage transformer of the inventory (table Vt); its
// serial is its identity across revisions. Its JSON form is also the VT of
// the comparator protocol.
class Vt : public I_DbRecord
{
public:
    Vt() = default;
    explicit Vt(const QJsonValue& value);
    // The ratio list keeps its one default ratio: the database layer replaces it.
    explicit Vt(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    ErrorCodeString validate(bool checkKey) const override;
    QString getTableName() const override { return QStringLiteral("Vt"); }

    bool operator==(const Vt& other) const;
    bool operator!=(const Vt& other) const { return !(*this == other); }

    // Position in vtRatios of the first ratio with these nominals; -1 when none.
    int findRatioIndex(double priNoml, double secNoml) const;
    // The first ratio with this vtRatioIndex; a default ratio when none.
    VtRatio getRatio(int ratioIndex) const;
    VtRatio getRatioByNominals(double priNoml, double secNoml) const;
    // Serial, model, manufacturer, flags and notes equal.
    bool sameDescription(const Vt& other) const;
    // Other serial, or other ratios once the owning keys are disregarded.
    bool ratiosDiffer(const Vt& other) const;

    static const RecordFields<Vt>& fields();

    QString vtSerial;
    QString vtModel;
    QString vtManufacturer;
    int vtDefaultRatioIndex = 0;
    bool isRef = false; // carried and compared; in neither form
    QString vtNotes;
    bool vtRetired = false;
    int modificationNum = 0;
    QString revReason;
    qint64 previousKey = 0;
    QVector<VtRatio> vtRatios{VtRatio()};
};

Q_DECLARE_METATYPE(Vt)
