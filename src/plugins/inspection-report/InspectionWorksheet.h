#pragma once

#include "EvseCharger.h"
#include "EvseTestResult.h"

#include <QString>
#include <QVector>
#include <functional>

namespace tarnwick {

// Fills a copy of the inspection worksheet template for one charger and
// saves it: the header, one block per written port, the unused pages
// blanked, the banners of those pages removed and the pages numbered.
class InspectionWorksheet
{
public:
    // One port block: the tests of the chosen result, at most three per kind.
    struct PortBlock
    {
        int32_t portNumber = 0;
        QString portType;
        QVector<EvseTestResult> gfci;
        QVector<EvseTestResult> nl;
        QVector<EvseTestResult> fl;
        QVector<EvseTestResult> sl;
        QVector<EvseTestResult> ll;
    };

    // The template holds five port pages of two blocks each.
    static constexpr int maxPorts = 10;
    static constexpr double repeatabilityLimit = 0.005;

    using LogFunction = std::function<void(const QString&)>;
    // Called as each of the last three steps begins: blanking the unused
    // pages, removing their banners, numbering the pages.
    using StepFunction = std::function<void()>;

    explicit InspectionWorksheet(LogFunction log, StepFunction step = nullptr);

    // Writes the blocks into the workbook at `workbookPath` and saves it as
    // `outputPath`; true once the saved file reopens as a workbook.
    bool write(const QString& workbookPath, const QString& outputPath, const EvseCharger& charger,
               const QVector<PortBlock>& ports);

    // Row offset of the q-th written block from the first block.
    static int32_t blockOffset(int32_t q);
    // `cell` with its row moved down by `rows`; empty when it is no address.
    static QString offsetCell(const QString& cell, int32_t rows);

    // Red above the limit, green at or below it.
    static bool exceedsLimit(double repeatability) { return repeatability > repeatabilityLimit; }

    static QString durationText(double seconds);
    static QString energyText(double wattHours);
    static QString amountText(double dollars);
    // (R/T - 1) * 100 of two energies, or `missing` when it cannot be formed.
    static double percentError(double measuredEnergy, double evseEnergyReading);

private:
    void beginStep();

    LogFunction log;
    StepFunction step;
};

} // namespace tarnwick
