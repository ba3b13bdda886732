#include "app/KelmPreferences_1_0_3.h"

#include "app/PreferenceTables.h"

namespace {

const QString kViewTypeKey = QStringLiteral("vrMtrViewType");
const QString kSearchBasisKey = QStringLiteral("mtrSearchBasis");

} // namespace

KelmPreferences_1_0_3::KelmPreferences_1_0_3(const QJsonValue& value)
    : KelmPreferences_1_0_1(value)
{
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    const QJsonValue view = object.value(kViewTypeKey);
    if (view.isString())
        vrMtrViewType = meterViewTypeFromName(view.toString());
    const QJsonValue basis = object.value(kSearchBasisKey);
    if (basis.isString())
        mtrSearchBasis = meterSearchBasisFromName(basis.toString());
}

QJsonObject KelmPreferences_1_0_3::toJson() const
{
    QJsonObject object = KelmPreferences_1_0_1::toJson();
    object.insert(QStringLiteral("rev"), ownRev.toString());
    // A value without a name is written as an empty text.
    object.insert(kViewTypeKey, meterViewTypeNames().value(vrMtrViewType));
    object.insert(kSearchBasisKey, meterSearchBasisNames().value(mtrSearchBasis));
    return object;
}

bool KelmPreferences_1_0_3::operator==(const KelmPreferences_1_0_3& other) const
{
    return KelmPreferences_1_0_1::operator==(other) && vrMtrViewType == other.vrMtrViewType
           && mtrSearchBasis == other.mtrSearchBasis;
}

int KelmPreferences_1_0_3::effectiveMeterSearchBasis() const
{
    if (mtrSearchBasis != searchViaTopSN)
        return mtrSearchBasis;
    const QString first = meterWidgetsOrder.value(0);
    if (first == translated("Utility Serial"))
        return searchViaUtilSN;
    if (first == translated("Comm Serial"))
        return searchViaCommSN;
    return searchViaMeterSN;
}

void KelmPreferences_1_0_3::registerMetaType()
{
    qRegisterMetaType<KelmPreferences_1_0_3>("KelmPreferences");
}
