#pragma once

#include "records/Meter.h"

#include <QString>
#include <QStringList>

class DatabaseHandle;
class MeterFormPreset;

// The developer console's generate command: fills a database with random
// meters, sites, chargers, sequences and results, each saved on its own
// with the typed save of the record. Results attach to items that are
// already stored.
class ConsoleDataGenerator
{
public:
    static constexpr int MaxAmount = 100000;
    static const QString Mark; // insertedBy of every top-level record

    explicit ConsoleDataGenerator(DatabaseHandle& db);

    // The item words, in the order of the item list.
    static const QStringList& itemWords();

    // Parses "generate <item> <amount>" (any case), generates and answers
    // the lines to print.
    QStringList run(const QString& line);

    void generateRandomMeterStation();
    void generateRandomMeter();
    void generateRandomEvseCharger();
    void generateRandomMeterStationSequence();
    void generateRandomMeterSequence();
    void generateRandomMeterStationSequenceResult();
    void generateRandomMeterSequenceResult();
    void generateRandomEvseSequence();
    void generateRandomEvseSequenceResult();

    // 3 to 19 letters from A to Y.
    static QString randomLetters();

private:
    void generate(const QString& item);
    Meter randomMeter(MeterFormPreset* preset);

    DatabaseHandle& db;
};
