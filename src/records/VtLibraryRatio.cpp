/*
 * Converts one library ratio to and from JSON and database rows, and checks it against the
 * supported accuracy and burden classes. The conversions and the comparison go through the same
 * field table, which alone supplies the content of both forms. The constructors do not call
 * validate, so a ratio that was just read may still hold values it refuses.
 */
#include "records/VtLibraryRatio.h"

#include "records/VtAccuracyClass.h"
#include "records/VtBurden.h"

const RecordFields<VtLibraryRatio>& VtLibraryRatio::fields()
{
    using R = VtLibraryRatio;
    // The strings are the names used in JSON and rows; after renaming one, data stored under the
    // old name would no longer be found.
    static const RecordFields<R> table = RecordFields<R>()
        .column(QStringLiteral("vtLibraryKey"), &R::vtLibraryKey)
        .column(QStringLiteral("vtRatioIndex"), &R::vtRatioIndex)
        .column(QStringLiteral("priNoml"), &R::priNoml)
        .column(QStringLiteral("secNoml"), &R::secNoml)
        .column(QStringLiteral("accClass"), &R::accClass)
        .column(QStringLiteral("burdenClass"), &R::burdenClass);
    return table;
}

VtLibraryRatio::VtLibraryRatio(const QJsonValue& value)
{
    fields().read(value, *this);
}

VtLibraryRatio::VtLibraryRatio(const KeyValues& row)
{
    fields().readRow(row, *this);
}

QJsonObject VtLibraryRatio::toJson() const
{
    return fields().toJson(*this);
}

KeyValues VtLibraryRatio::toKeyValue() const
{
    KeyValues row;
    fields().writeRow(*this, row);
    return row;
}

// Returns the first broken rule with error code 4. VtLibrary::validate puts the reason behind its
// own text, so it should read well as the end of a longer message.
ErrorCodeString VtLibraryRatio::validate(bool checkKey) const
{
    if (checkKey && vtLibraryKey == 0)
        return ErrorCodeString(4, QStringLiteral("vtKey should not be zero!"));
    if (vtRatioIndex < 0)
        return ErrorCodeString(4, QStringLiteral("vtRatioIndex must not be negative!"));
    // A model's nominals are never 0.
    if (priNoml <= 0.0)
        return ErrorCodeString(4, QStringLiteral("priNoml should not be negative!"));
    if (secNoml <= 0.0)
        return ErrorCodeString(4, QStringLiteral("secNoml should not be negative!"));
    if (!vtAccuracyClassNames().contains(accClass))
        return ErrorCodeString(4, QStringLiteral("Unsupported accuracy class '") + accClass
                                      + QStringLiteral("'!"));
    // The name must match exactly: "W" passes, while "w" and "EXT" are refused because
    // vtBurdenNames() does not hold them.
    if (!vtBurdenNames().contains(burdenClass))
        return ErrorCodeString(4, QStringLiteral("Unsupported burden class '") + burdenClass
                                      + QStringLiteral("'!"));
    return ErrorCodeString();
}

bool VtLibraryRatio::operator==(const VtLibraryRatio& other) const
{
    return fields().equal(*this, other);
}
