#pragma once

#include "records/TestSetup.h"

#include <QString>

#include <optional>

// The texts the sequence test rows show for one test.
class SeqTestRowText
{
public:
    // Meter row: the tag cell (the user's tag, or the load point and the
    // test type's name).
    static QString meterTag(const TestSetup& setup);

    // EVSE row.
    struct Evse
    {
        QString index;
        QString iterations;
        QString load;
        QString loadSign;
        QString time;
        QString energy;
        // Empty: the test-name cell keeps its text.
        std::optional<QString> testName;
        bool loadHidden = false;
        bool timeAndEnergyHidden = false;
        // The non-fixed cells keep their places but are not drawn.
        bool nonFixedBlank = false;
    };
    static Evse evse(const TestSetup& setup);
};
