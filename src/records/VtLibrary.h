#pragma once

#include "records/I_DbRecord.h"
#include "records/RecordFields.h"
#include "records/VtLibraryRatio.h"

#include <QMetaType>
#include <QVector>

// One VT model of the library with the ratios it offers. Its messages call
// the VT a pt.
class VtLibrary : public I_DbRecord
{
public:
    VtLibrary() = default;
    explicit VtLibrary(const QJsonValue& value);
    // The ratios are not part of the row: the database layer adds them.
    explicit VtLibrary(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    ErrorCodeString validate(bool checkKey) const override;
    QString getTableName() const override { return QStringLiteral("VtLibrary"); }

    bool operator==(const VtLibrary& other) const;
    bool operator!=(const VtLibrary& other) const { return !(*this == other); }

    static const RecordFields<VtLibrary>& fields();

    QString vtModel;
    QString vtManufacturer;
    int vtDefaultRatioIndex = 0;
    QVector<VtLibraryRatio> vtRatios;
};

Q_DECLARE_METATYPE(VtLibrary)
