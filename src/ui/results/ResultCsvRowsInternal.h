#pragma once

#include "records/KeyValues.h"

class Meter;
class MeterTestResult;

// Row parts that the meter and meter-site layouts share.
namespace ResultCsvRowParts {

// The ten meter columns.
KeyValues meterRow(const Meter& meter);
// "Result Index", "TAG", "Error Status" and the columns of the test type.
// Without readings a readings test carries the three common columns only.
KeyValues meterTestRow(const MeterTestResult& test, bool withReadings, const QString& subIntervalKey);
// A row with an error text reads "Invalid" under "Pass / Fail".
void markInvalidRows(KeyValueArray& rows);

} // namespace ResultCsvRowParts
