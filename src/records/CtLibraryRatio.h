#pragma once

#include "records/I_DbMiniRecord.h"
#include "records/RecordFields.h"

#include <QMetaType>

// One ratio of a CT model of the library (table CtLibraryRatio).
class CtLibraryRatio : public I_DbMiniRecord
{
public:
    CtLibraryRatio() = default;
    explicit CtLibraryRatio(const QJsonValue& value);
    explicit CtLibraryRatio(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    // A bare reason, no table prefix; the texts name the CT's own fields.
    ErrorCodeString validate(bool checkKey) const override;
    QString getTableName() const override { return QStringLiteral("CtLibraryRatio"); }

    bool operator==(const CtLibraryRatio& other) const;
    bool operator!=(const CtLibraryRatio& other) const { return !(*this == other); }

    static const RecordFields<CtLibraryRatio>& fields();

    qint64 ctLibraryKey = 0;
    int ctRatioIndex = 0;
    double priNoml = 0.0;
    double secNoml = 5.0;
    QString accClass;
    QString burdenClass;
    double ratingFactor = 4.0;
    double maxTestBurden = 1.0;
};

Q_DECLARE_METATYPE(CtLibraryRatio)
