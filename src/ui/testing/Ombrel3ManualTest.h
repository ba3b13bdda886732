#pragma once

#include "records/Sequence.h"

#include <QString>

// The single test that the Ombrel3 page's START TEST runs: the load types
// of its secondary current and the one-test sequence, never stored.
class Ombrel3ManualTest
{
public:
    enum class LoadType { FullLoad, LightLoad, RatingFactor, Amps, PercentFullScale, Unknown };

    // How the secondary-current field shows for a load type.
    struct CurrentField
    {
        bool shown = false;
        QString suffix;
        double minimum = 0.0;
        double maximum = 0.0;
        int decimals = 0;
        double step = 0.0;
        double value = 0.0;
    };

    // "FL", "LL", "RF", "Amps", "%FS"; Unknown for any other text.
    static LoadType loadType(const QString& text);
    // Shown only for Amps and %FS, with their ranges; hidden otherwise.
    static CurrentField currentField(LoadType type);
    // The secondary test current code: -1 FL, -0.1 LL, -99 RF, amperes, or
    // a percentage of full scale v as -v / 100. Unknown gives 0.
    static double secondaryCode(LoadType type, double fieldValue);

    struct Fields
    {
        int testType = 22;         // 22 ratio with burden, 23 demagnetisation
        double secondaryCode = -1.0;
        QString burden;
        QString notes;             // as typed; trimmed here
    };
    // Named "MANUAL TEST", device type Ombrel3, one test set-up.
    static Sequence build(const Fields& fields);

    static QString sequenceName() { return QStringLiteral("MANUAL TEST"); }
};
