/*
 * Declares the record of a single transformer, with descriptive texts and three numbers,
 * convertible to and from JSON and rows.
 */
#pragma once

#include "remote/records/I_DbRecord.h"
#include "remote/records/RecordFields.h"

namespace kelmremote {

// One potential transformer as installed at a site.
class Pt : public I_DbRecord
{
public:
    Pt();
    explicit Pt(const QJsonObject& json);
    explicit Pt(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    const QString& getTableName() const override;
    const QString& getPrimaryKeyName() const override;

    static const QString& staticTableName();
    static const QString& staticPrimaryKeyName();
    static const RecordFields<Pt>& fields();

    QString ptManufacturer;
    QString ptModel;
    QString ptSerialNum;
    QString ptMode;
    // 0.0 stands both for a value never set and for row text that did not parse, so test for it
    // before dividing.
    double ptPriNoml = 0.0;
    double ptSecNoml = 0.0;
    QString ptAccClass;
    double ptBurdenClass = 0.0;
};

} // namespace kelmremote
