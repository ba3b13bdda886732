/*
 * Maps one ratio of a VT revision to JSON and database rows and back, and checks its values. One
 * field table serves reading, writing and comparing, so both forms use the same names. Checking is
 * a separate step that neither constructor takes.
 */
#include "records/VtRatio.h"

#include "records/VtAccuracyClass.h"
#include "records/VtBurden.h"

// Made once, on first use. A member missing from this table would be lost on saving and ignored by
// operator==.
const RecordFields<VtRatio>& VtRatio::fields()
{
    static const RecordFields<VtRatio> table = RecordFields<VtRatio>()
        .column(QStringLiteral("vtKey"), &VtRatio::vtKey)
        .column(QStringLiteral("vtRatioIndex"), &VtRatio::vtRatioIndex)
        .column(QStringLiteral("priNoml"), &VtRatio::priNoml)
        .column(QStringLiteral("secNoml"), &VtRatio::secNoml)
        .column(QStringLiteral("accClass"), &VtRatio::accClass)
        .column(QStringLiteral("burdenClass"), &VtRatio::burdenClass);
    return table;
}

VtRatio::VtRatio(const QJsonValue& value)
{
    fields().read(value, *this);
}

VtRatio::VtRatio(const KeyValues& row)
{
    fields().readRow(row, *this);
}

QJsonObject VtRatio::toJson() const
{
    return fields().toJson(*this);
}

KeyValues VtRatio::toKeyValue() const
{
    KeyValues row;
    fields().writeRow(*this, row);
    return row;
}

// Stops at the first broken rule and returns code 4 with the reason; a default ErrorCodeString
// means that the rules hold. Without checkKey, a vtKey of 0 is accepted.
ErrorCodeString VtRatio::validate(bool checkKey) const
{
    if (checkKey && vtKey == 0)
        return ErrorCodeString(4, QStringLiteral("vtKey should not be zero!"));
    if (vtRatioIndex < 0)
        return ErrorCodeString(4, QStringLiteral("vtRatioIndex must not be negative!"));
    // 0 passes, so a ratio with the default primary is not refused here.
    if (priNoml < 0.0)
        return ErrorCodeString(4, QStringLiteral("priNoml should not be negative!"));
    // Secondaries are whole volts: anything below 1 V is refused.
    if (secNoml < 1.0)
        return ErrorCodeString(4, QStringLiteral("secNoml should be greater than 0!"));
    if (!vtAccuracyClassNames().contains(accClass))
        return ErrorCodeString(4, QStringLiteral("Unsupported accuracy class '") + accClass
                                      + QStringLiteral("'!"));
    // "EXT" is refused although getVtBurden knows it, because vtBurdenNames() lists just the
    // standard burdens.
    if (!vtBurdenNames().contains(burdenClass))
        return ErrorCodeString(4, QStringLiteral("Unsupported burden class '") + burdenClass
                                      + QStringLiteral("'!"));
    return ErrorCodeString();
}

bool VtRatio::operator==(const VtRatio& other) const
{
    return fields().equal(*this, other);
}
