/*
 * Declares one ratio of a transformer revision, with defaults that let a new Ct start out with one
 * ratio of index 0, matching its default ratio index.
 */
#pragma once

#include "records/I_DbMiniRecord.h"
#include "records/RecordFields.h"

#include <QMetaType>

// One ratio (tap) of a CT revision (table CtRatio).
class CtRatio : public I_DbMiniRecord
{
public:
    CtRatio() = default;
    explicit CtRatio(const QJsonValue& value);
    explicit CtRatio(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    // A bare reason, no table prefix.
    ErrorCodeString validate(bool checkKey) const override;
    QString getTableName() const override { return QStringLiteral("CtRatio"); }

    bool operator==(const CtRatio& other) const;
    bool operator!=(const CtRatio& other) const { return !(*this == other); }

    static const RecordFields<CtRatio>& fields();

    // Key of the owning Ct revision; Ct::ratiosDiffer() sets it aside when comparing ratios.
    qint64 ctKey = 0;
    int ctRatioIndex = 0;
    double priNoml = 0.0;
    double secNoml = 5.0;
    QString accClass = QStringLiteral("0.3");
    QString burdenClass = QStringLiteral("0.2");
    // Both ends have to be of the same burden class type, with the minimum's impedance not above
    // the maximum's.
    QString minBurdenClass = QStringLiteral("B-1");
    QString maxBurdenClass = QStringLiteral("B-1");
    double ratingFactor = 4.0;
    double maxTestBurden = 1.0;
};

Q_DECLARE_METATYPE(CtRatio)
