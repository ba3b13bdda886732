#pragma once

#include "records/CtRatio.h"
#include "records/I_DbRecord.h"
#include "records/RecordFields.h"

#include <QMetaType>
#include <QVector>

// One revision of a current transformer of the inventory (table Ct); its
// serial is its identity across revisions. Its JSON form, ratios included,
// is also the CT description of the transformer test sets and comparators.
class Ct : public I_DbRecord
{
public:
    Ct() = default;
    explicit Ct(const QJsonValue& value);
    // The ratio list keeps its one default ratio: the database layer replaces it.
    explicit Ct(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    ErrorCodeString validate(bool checkKey) const override;
    QString getTableName() const override { return QStringLiteral("Ct"); }

    bool operator==(const Ct& other) const;
    bool operator!=(const Ct& other) const { return !(*this == other); }

    // Position in ctRatios of the first ratio with these nominals; -1 when none.
    int findRatioIndex(double priNoml, double secNoml) const;
    // The first ratio with this ctRatioIndex; a default ratio when none.
    CtRatio getRatio(int ratioIndex) const;
    CtRatio getRatioByNominals(double priNoml, double secNoml) const;
    // Serial, model, manufacturer, flags and notes equal.
    bool sameDescription(const Ct& other) const;
    // Other serial, or other ratios once the owning keys are disregarded.
    bool ratiosDiffer(const Ct& other) const;

    static const RecordFields<Ct>& fields();

    QString ctSerial;
    QString ctModel;
    QString ctManufacturer;
    int ctDefaultRatioIndex = 0;
    bool isRef = false;
    bool ctRetired = false;
    QString ctNotes;
    int modificationNum = 0;
    QString revReason;
    qint64 previousKey = 0;
    QVector<CtRatio> ctRatios{CtRatio()};
};

Q_DECLARE_METATYPE(Ct)
