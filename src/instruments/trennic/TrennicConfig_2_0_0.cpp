#include "instruments/trennic/TrennicConfig_2_0_0.h"

#include "core/FieldTable.h"
#include "instruments/types/SynthesizerLimits.h"

namespace {

void readVersion(const QJsonValue& value, Version& target)
{
    target = Version::fromJson(value);
}

const FieldTable<TrennicConfig_2_0_0>& fields()
{
    using D = TrennicConfig_2_0_0;
    static const FieldTable<D> table = FieldTable<D>()
        .add<Version>(QStringLiteral("rev"), &D::rev, readVersion)
        .add(QStringLiteral("maxSynCurrent"), &D::maxSynCurrent)
        .add(QStringLiteral("minSynCurrent"), &D::minSynCurrent)
        .add(QStringLiteral("maxSynFrequency"), &D::maxSynFrequency)
        .add(QStringLiteral("minSynFrequency"), &D::minSynFrequency)
        .add(QStringLiteral("defaultFrequency"), &D::defaultFrequency)
        .add(QStringLiteral("feedbackAmplitudeCorrection"), &D::feedbackAmplitudeCorrection)
        .add(QStringLiteral("feedbackPhaseCorrection"), &D::feedbackPhaseCorrection)
        .add(QStringLiteral("mainBoardSN"), &D::mainBoardSN)
        .add(QStringLiteral("ctBoardSN"), &D::ctBoardSN)
        .add(QStringLiteral("gpsBoardSN"), &D::gpsBoardSN)
        .add(QStringLiteral("pbBoardSN"), &D::pbBoardSN)
        .add(QStringLiteral("i2cBoardSN"), &D::i2cBoardSN)
        .add(QStringLiteral("mainBoardPN"), &D::mainBoardPN)
        .add(QStringLiteral("ctBoardPN"), &D::ctBoardPN)
        .add(QStringLiteral("gpsBoardPN"), &D::gpsBoardPN)
        .add(QStringLiteral("pbBoardPN"), &D::pbBoardPN)
        .add(QStringLiteral("i2cBoardPN"), &D::i2cBoardPN)
        .add(QStringLiteral("hwRev"), &D::hwRev)
        .add(QStringLiteral("SOM"), &D::SOM)
        .addUncompared(QStringLiteral("insertedBy"), &D::insertedBy)
        .addUncompared(QStringLiteral("insertedDateTime"), &D::insertedDateTime);
    return table;
}

} // namespace

TrennicConfig_2_0_0::TrennicConfig_2_0_0(const QJsonValue& value)
{
    fields().read(value, *this);
}

QJsonObject TrennicConfig_2_0_0::toJson() const
{
    return fields().toJson(*this);
}

bool TrennicConfig_2_0_0::operator==(const TrennicConfig_2_0_0& other) const
{
    return fields().equal(*this, other);
}

ErrorCodeString TrennicConfig_2_0_0::validate() const
{
    return SynthesizerLimits{maxSynCurrent, minSynCurrent, maxSynFrequency, minSynFrequency,
                             defaultFrequency, feedbackAmplitudeCorrection, feedbackPhaseCorrection}
        .validate();
}
