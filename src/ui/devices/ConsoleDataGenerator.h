#pragma once

#include "core/ErrorCodeString.h"
#include "records/Meter.h"

#include <QString>
#include <QStringList>

class DatabaseHandle;
class MeterFormPreset;

// The developer console's generate command: fills a database with random
// meters, sites, chargers, sequences and results with the typed save of the
// record, the items of one command in one transaction. Results attach to
// items that are already stored.
class ConsoleDataGenerator
{
public:
    static constexpr int MaxAmount = 100000;
    static const QString Mark; // insertedBy of every top-level record

    explicit ConsoleDataGenerator(DatabaseHandle& db);

    // The item words, in the order of the item list.
    static const QStringList& itemWords();

    // Parses "generate <item> <amount>" (any case): the lines to print for a
    // command refused, else none and the item and amount.
    static QStringList parse(const QString& line, QString* item, int* amount);
    // The lines to print for generate()'s answer.
    static QStringList answer(const ErrorCodeString& generated);
    // parse(), generate() and the lines to print.
    QStringList run(const QString& line);
    // `amount` items of `item` in one transaction: all of them saved, or
    // none (the first failure, or the file found held by another program:
    // PageFileAccess::heldRead()).
    ErrorCodeString generate(const QString& item, int amount);

    ErrorCodeString generateRandomMeterStation();
    ErrorCodeString generateRandomMeter();
    ErrorCodeString generateRandomEvseCharger();
    ErrorCodeString generateRandomMeterStationSequence();
    ErrorCodeString generateRandomMeterSequence();
    ErrorCodeString generateRandomMeterStationSequenceResult();
    ErrorCodeString generateRandomMeterSequenceResult();
    ErrorCodeString generateRandomEvseSequence();
    ErrorCodeString generateRandomEvseSequenceResult();

    // 3 to 19 letters from A to Y.
    static QString randomLetters();

private:
    ErrorCodeString generate(const QString& item);
    Meter randomMeter(MeterFormPreset* preset);

    DatabaseHandle& db;
};
