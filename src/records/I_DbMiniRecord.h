#pragma once

#include "core/ErrorCodeString.h"
#include "core/I_Jsonable.h"
#include "records/KeyValues.h"

#include <QJsonObject>
#include <QString>

// Base of child rows that exist only as part of a parent record (ratios,
// ports). Its first two columns are the parent's key and the position.
class I_DbMiniRecord : public I_Jsonable
{
public:
    I_DbMiniRecord() = default;
    I_DbMiniRecord(const I_DbMiniRecord&) = default;
    I_DbMiniRecord& operator=(const I_DbMiniRecord&) = default;
    ~I_DbMiniRecord() override = default;

    QJsonValue toJsonValue() const override { return toJson(); }
    virtual QJsonObject toJson() const { return QJsonObject(); }
    virtual KeyValues toKeyValue() const { return KeyValues(); }
    virtual ErrorCodeString validate(bool checkKey) const
    {
        Q_UNUSED(checkKey);
        return ErrorCodeString();
    }
    virtual QString getTableName() const = 0;
};
