#pragma once

#include "core/ErrorCodeString.h"
#include "core/I_Jsonable.h"
#include "records/DbRow.h"
#include "records/DbRowValues.h"
#include "records/KeyValues.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

// Base of the revisioned records: a row with its own key, author, time of
// insertion and deletion mark. A derived class adds its own columns after
// these four, from its own RecordFields description.
class I_DbRecord : public I_Jsonable
{
public:
    I_DbRecord() = default;
    explicit I_DbRecord(const QJsonValue& value);
    explicit I_DbRecord(const KeyValues& row);
    explicit I_DbRecord(const DbRow& row);
    I_DbRecord(const I_DbRecord&) = default;
    I_DbRecord& operator=(const I_DbRecord&) = default;
    ~I_DbRecord() override = default;

    QJsonValue toJsonValue() const override { return toJson(); }
    virtual QJsonObject toJson() const;
    virtual KeyValues toKeyValue() const;
    // The row's columns and values as toKeyValue has them, numbers as numbers
    // (see toDbValue); by default taken from toKeyValue.
    virtual void writeValues(DbRowValues& row) const;
    virtual ErrorCodeString validate(bool checkKey) const;
    virtual QString getTableName() const = 0;

    bool operator==(const I_DbRecord& other) const;
    bool operator!=(const I_DbRecord& other) const { return !(*this == other); }

    // The columns of the base part, in table order.
    static QStringList baseColumns();

    qint64 recordKey = 0;
    QString insertedBy;
    QDateTime insertedDateTime;
    bool dirty = false;

protected:
    // The four base columns, typed.
    void writeBaseValues(DbRowValues& row) const;
    // "Invalid <table> entry - <message>", code 4.
    ErrorCodeString invalid(const QString& message) const;
};
