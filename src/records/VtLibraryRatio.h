/*
 * Declares a library ratio that converts itself to JSON or a row and back through the table
 * returned by fields().
 */
#pragma once

#include "records/I_DbMiniRecord.h"
#include "records/RecordFields.h"

#include <QMetaType>

// One ratio of a VT model of the library (table VtLibraryRatio).
class VtLibraryRatio : public I_DbMiniRecord
{
public:
    VtLibraryRatio() = default;
    explicit VtLibraryRatio(const QJsonValue& value);
    explicit VtLibraryRatio(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    // A bare reason, no table prefix.
    ErrorCodeString validate(bool checkKey) const override;
    QString getTableName() const override { return QStringLiteral("VtLibraryRatio"); }

    bool operator==(const VtLibraryRatio& other) const;
    bool operator!=(const VtLibraryRatio& other) const { return !(*this == other); }

    static const RecordFields<VtLibraryRatio>& fields();

    qint64 vtLibraryKey = 0;
    // The number that VtLibrary::vtDefaultRatioIndex refers to; 0 is allowed, negatives are
    // refused.
    int vtRatioIndex = 0;
    // Has to be set before validate can pass, since the default of 0 is refused.
    double priNoml = 0.0;
    double secNoml = 120.0;
    QString accClass = QStringLiteral("0.3");
    QString burdenClass = QStringLiteral("W");
};

Q_DECLARE_METATYPE(VtLibraryRatio)
