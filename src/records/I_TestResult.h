#pragma once

#include "records/I_DbRecord.h"
#include "records/TestSetup.h"

// Base of the result of one test of a sequence: where the test stands in its
// sequence, which repetition it is, its kind, its verdict and its error.
class I_TestResult : public I_DbRecord
{
public:
    I_TestResult() = default;
    explicit I_TestResult(const QJsonValue& value);
    explicit I_TestResult(const KeyValues& row);
    explicit I_TestResult(const DbRow& row);
    // testIteration takes the set-up's number of iterations; a caller that
    // builds the result of one iteration sets it afterwards.
    explicit I_TestResult(const TestSetup& setup);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    ErrorCodeString validate(bool checkKey) const override;

    bool operator==(const I_TestResult& other) const;
    bool operator!=(const I_TestResult& other) const { return !(*this == other); }

    // The columns every result table shares: the record base's and these five.
    static QStringList testResultColumns();

    int testIndex = 0;
    int testIteration = 0;
    TestSetup::TestType testType = TestSetup::TestType(-1);
    bool passed = false;
    // Empty when the test ran without error.
    QString testError;

protected:
    // The base columns and these five, typed.
    void writeTestResultValues(DbRowValues& row) const;
};

// Ascending by testIndex, then testIteration.
template <typename Result>
bool testResultOrder(const Result& a, const Result& b)
{
    if (a.testIndex != b.testIndex)
        return a.testIndex < b.testIndex;
    return a.testIteration < b.testIteration;
}

// A result with the same testIndex and testIteration is replaced, else the
// result is appended.
template <typename Result>
void upsertTestResult(QVector<Result>& results, const Result& result)
{
    for (Result& r : results) {
        if (r.testIndex == result.testIndex && r.testIteration == result.testIteration) {
            r = result;
            return;
        }
    }
    results.append(result);
}

// The result of that test and iteration, or null.
template <typename Result>
const Result* findTestResult(const QVector<Result>& results, int testIndex, int testIteration)
{
    for (const Result& r : results) {
        if (r.testIndex == testIndex && r.testIteration == testIteration)
            return &r;
    }
    return nullptr;
}

// The last result of that type without an error, or a default result.
template <typename Result>
Result lastErrorFreeTestResult(const QVector<Result>& results, TestSetup::TestType type)
{
    for (auto it = results.crbegin(); it != results.crend(); ++it) {
        if (it->testType == type && it->testError.isEmpty())
            return *it;
    }
    return Result();
}
