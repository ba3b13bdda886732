/*
 * Declares a ratio of a VT revision together with its field table, its conversions and its check.
 */
#pragma once

#include "records/I_DbMiniRecord.h"
#include "records/RecordFields.h"

#include <QMetaType>

// One ratio of a VT revision (table VtRatio).
class VtRatio : public I_DbMiniRecord
{
public:
    VtRatio() = default;
    explicit VtRatio(const QJsonValue& value);
    explicit VtRatio(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    // A bare reason, no table prefix.
    ErrorCodeString validate(bool checkKey) const override;
    QString getTableName() const override { return QStringLiteral("VtRatio"); }

    bool operator==(const VtRatio& other) const;
    bool operator!=(const VtRatio& other) const { return !(*this == other); }

    static const RecordFields<VtRatio>& fields();

    // 0 counts as not set: validate refuses it when checkKey is true.
    qint64 vtKey = 0;
    int vtRatioIndex = 0;
    double priNoml = 0.0;
    // validate wants at least 1.0 here, which the default meets.
    double secNoml = 120.0;
    QString accClass = QStringLiteral("0.3");
    // Has to be a name from vtBurdenNames(), such as "ZZ".
    QString burdenClass = QStringLiteral("W");
};

Q_DECLARE_METATYPE(VtRatio)
