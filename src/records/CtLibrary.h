#pragma once

#include "records/CtLibraryRatio.h"
#include "records/I_DbRecord.h"
#include "records/RecordFields.h"

#include <QMetaType>
#include <QVector>

// One CT model of the library with its ratios; its model is its identity
// across revisions. Unlike a CT, a new entry has no ratio.
class CtLibrary : public I_DbRecord
{
public:
    CtLibrary() = default;
    explicit CtLibrary(const QJsonValue& value);
    // The ratios are not part of the row: the database layer adds them.
    explicit CtLibrary(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    ErrorCodeString validate(bool checkKey) const override;
    QString getTableName() const override { return QStringLiteral("CtLibrary"); }

    bool operator==(const CtLibrary& other) const;
    bool operator!=(const CtLibrary& other) const { return !(*this == other); }

    static const RecordFields<CtLibrary>& fields();

    QString ctModel;
    QString ctManufacturer;
    int ctDefaultRatioIndex = 0;
    QVector<CtLibraryRatio> ctRatios;
};

Q_DECLARE_METATYPE(CtLibrary)
