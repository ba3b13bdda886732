#pragma once

#include "remote/documents/GenTestSetup.h"
#include "remote/records/I_DbRecord.h"
#include "remote/records/RecordFields.h"

#include <QVector>

namespace kelmremote {

// A named list of test setups; the setups travel in JSON only.
class Sequence : public I_DbRecord
{
public:
    Sequence();
    explicit Sequence(const QJsonObject& json);
    explicit Sequence(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    const QString& getTableName() const override;
    const QString& getPrimaryKeyName() const override;

    static const QString& staticTableName();
    static const QString& staticPrimaryKeyName();
    static const RecordFields<Sequence>& fields();

    QString sequenceName;
    QString service;
    double tolerance = 0.5;
    QVector<GenTestSetup> setups;
};

} // namespace kelmremote
