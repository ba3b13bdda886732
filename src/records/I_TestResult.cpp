/*
 * Adds the five columns shared by test results to those of I_DbRecord. Each conversion handles the
 * base part first and then this part from its own static column table, which keeps the base
 * columns in front. Classes for specific tests build on these methods in the same way.
 */
#include "records/I_TestResult.h"

#include "records/NamedColumn.h"
#include "records/RecordFields.h"

namespace {

using R = I_TestResult;

const RecordFields<R>& fields()
{
    static const RecordFields<R> table = RecordFields<R>()
        .column(QStringLiteral("testIndex"), &R::testIndex)
        .column(QStringLiteral("testIteration"), &R::testIteration)
        .column(namedColumn(QStringLiteral("testType"), &R::testType, testTypeToString, stringToTestType))
        .column(QStringLiteral("passed"), &R::passed)
        .column(QStringLiteral("testError"), &R::testError);
    return table;
}

} // namespace

I_TestResult::I_TestResult(const QJsonValue& value)
    : I_DbRecord(value)
{
    fields().read(value, *this);
}

I_TestResult::I_TestResult(const KeyValues& row)
    : I_TestResult(KeyValuesRow(row))
{
}

I_TestResult::I_TestResult(const DbRow& row)
    : I_DbRecord(row)
{
    fields().readRow(row, *this);
}

I_TestResult::I_TestResult(const TestSetup& setup)
    : testIndex(setup.testIndex)
    , testIteration(setup.testIterations)
    , testType(setup.testType)
{
}

QJsonObject I_TestResult::toJson() const
{
    QJsonObject object = I_DbRecord::toJson();
    fields().write(*this, object);
    return object;
}

KeyValues I_TestResult::toKeyValue() const
{
    KeyValues row = I_DbRecord::toKeyValue();
    fields().writeRow(*this, row);
    return row;
}

// Bypasses toKeyValue() so that values keep their types; a derived class appends its own columns
// afterwards.
void I_TestResult::writeTestResultValues(DbRowValues& row) const
{
    writeBaseValues(row);
    fields().writeValues(*this, row);
}

// The first failure is returned, with the base's key check ahead of the others. Zero is valid for
// both the index and the iteration; -1 is not.
ErrorCodeString I_TestResult::validate(bool checkKey) const
{
    const ErrorCodeString base = I_DbRecord::validate(checkKey);
    if (base.errorCode != 0)
        return base;
    if (testIndex < 0 || testIteration < 0)
        return ErrorCodeString(4, QStringLiteral("Index and iteration must be greater or equal to 0"));
    if (!TestSetup::allTestTypes().contains(testType))
        return ErrorCodeString(4, QStringLiteral("Unsupported test type!"));
    return ErrorCodeString();
}

bool I_TestResult::operator==(const I_TestResult& other) const
{
    return I_DbRecord::operator==(other) && fields().equal(*this, other);
}

QStringList I_TestResult::testResultColumns()
{
    // Four base names followed by five, nine in all, in the order writeTestResultValues() writes
    // them.
    return I_DbRecord::baseColumns() + fields().columns();
}
