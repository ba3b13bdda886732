/*
 * Reads, writes, compares and checks the 2.0.1r calibration through one static field table per
 * level: document, channel, grid point and temperature point. The JSON constructors, toJson() and
 * operator== all go through these tables, so a key is named in one place. The document constructor
 * also notes the revision the source named and turns 2.0.0r content into 2.0.1r. Checking is a
 * separate step: no constructor here calls validate(), but the 3.0.0r upgrade does so before it
 * copies any calibration values.
 */
#include "instruments/types/MetCalibration_2_0_1.h"

#include "instruments/types/MetCalibrationDetail.h"

using namespace metcal_detail;

namespace {

using Doc = MetCalibration_2_0_1;
using Chan = MetCalibration_2_0_1::MetChanCalibration;
using Point = MetCalibration_2_0_1::MetCalPoint;
using TempCor = MetCalibration_2_0_1::MetTempCor;

const FieldTable<Point>& pointTable()
{
    static const FieldTable<Point> table = FieldTable<Point>()
                                               .add(QStringLiteral("rmsX"), &Point::rmsX)
                                               .add(QStringLiteral("rmsY"), &Point::rmsY)
                                               .add(QStringLiteral("rmsCorr"), &Point::rmsCorr)
                                               .add(QStringLiteral("phaseCorr"), &Point::phaseCorr);
    return table;
}

const FieldTable<TempCor>& tempTable()
{
    static const FieldTable<TempCor> table =
        FieldTable<TempCor>()
            .add(QStringLiteral("temp"), &TempCor::temp)
            .add(QStringLiteral("rmsCorr"), &TempCor::rmsCorr)
            .add(QStringLiteral("phaseCorr"), &TempCor::phaseCorr);
    return table;
}

const FieldTable<Chan>& chanTable()
{
    static const FieldTable<Chan> table = [] {
        FieldTable<Chan> t;
        // Uses the numeric reader: 3 is stored as 3, 2.5 becomes 0, and a JSON string leaves the
        // default 0. The range is tested later, in validate().
        t.add<qint32>(QStringLiteral("chanType"), &Chan::chanType, readChanTypeNumber);
        addUncompared(t, QStringLiteral("_chanIndex"), &Chan::_chanIndex);
        t.add(QStringLiteral("engCallFactor"), &Chan::engCallFactor)
            .add(QStringLiteral("phaseCorr"), &Chan::phaseCorr)
            .add(QStringLiteral("offsetCorr"), &Chan::offsetCorr);
        addUncompared(t, QStringLiteral("calPtsChan"), &Chan::calPtsChan);
        addList(t, QStringLiteral("calPts"), &Chan::calPts);
        addList(t, QStringLiteral("adcTempPts"), &Chan::adcTempPts);
        addList(t, QStringLiteral("ctTempPts"), &Chan::ctTempPts);
        t.add(QStringLiteral("seriesResistance"), &Chan::seriesResistance);
        return t;
    }();
    return table;
}

const FieldTable<Doc>& docTable()
{
    static const FieldTable<Doc> table = [] {
        FieldTable<Doc> t;
        // Parses with the same Version::fromJson as readFromRev, so a named revision is the same
        // in both until the 2.0.0r fix-up replaces rev.
        t.add<Version>(QStringLiteral("rev"), &Doc::rev,
                       [](const QJsonValue& v, Version& r) { r = Version::fromJson(v); })
            .add(QStringLiteral("calDate"), &Doc::calDate)
            .add(QStringLiteral("technician"), &Doc::technician)
            .add(QStringLiteral("model"), &Doc::model)
            .add(QStringLiteral("serialNo"), &Doc::serialNo)
            .add(QStringLiteral("standardModel"), &Doc::standardModel)
            .add(QStringLiteral("standardSerialNo"), &Doc::standardSerialNo);
        addList(t, QStringLiteral("chan"), &Doc::chan);
        t.add(QStringLiteral("calibratedFrequency"), &Doc::calibratedFrequency)
            .add(QStringLiteral("calibratedWithMeteringPhasors"),
                 &Doc::calibratedWithMeteringPhasors);
        return t;
    }();
    return table;
}

} // namespace

// Point

MetCalibration_2_0_1::MetCalPoint::MetCalPoint(const QJsonValue& value)
{
    pointTable().read(value, *this);
}

QJsonObject MetCalibration_2_0_1::MetCalPoint::toJson() const
{
    return pointTable().toJson(*this);
}

bool MetCalibration_2_0_1::MetCalPoint::operator==(const MetCalPoint& other) const
{
    return pointTable().equal(*this, other);
}

// Temperature point

MetCalibration_2_0_1::MetTempCor::MetTempCor(const QJsonValue& value)
{
    tempTable().read(value, *this);
}

QJsonObject MetCalibration_2_0_1::MetTempCor::toJson() const
{
    return tempTable().toJson(*this);
}

bool MetCalibration_2_0_1::MetTempCor::operator==(const MetTempCor& other) const
{
    return tempTable().equal(*this, other);
}

// Channel

MetCalibration_2_0_1::MetChanCalibration::MetChanCalibration(const QJsonValue& value)
{
    chanTable().read(value, *this);
}

QJsonObject MetCalibration_2_0_1::MetChanCalibration::toJson() const
{
    return chanTable().toJson(*this);
}

bool MetCalibration_2_0_1::MetChanCalibration::operator==(const MetChanCalibration& other) const
{
    return chanTable().equal(*this, other);
}

// Stops at the first failure and returns it with code 4. Messages carry _chanIndex, the number
// held in the channel itself, not its position in chan.
ErrorCodeString MetCalibration_2_0_1::MetChanCalibration::validate() const
{
    if (chanType < MetChanUnknown || chanType > MetChanAdmittance)
        return invalid(QStringLiteral("Invalid channel type for channel %1").arg(_chanIndex));
    // NaN or infinity must be stopped here, because the 3.0.0r upgrade multiplies this factor by
    // offsetCorr to get the constant term of engCoef.
    if (!std::isfinite(engCallFactor))
        return invalid(QStringLiteral("Invalid engCallFactor for channel %1").arg(_chanIndex));
    if (!std::isfinite(phaseCorr))
        return invalid(QStringLiteral("Invalid phaseCorr for channel %1").arg(_chanIndex));
    if (!std::isfinite(offsetCorr))
        return invalid(QStringLiteral("Invalid offsetCorr for channel %1").arg(_chanIndex));
    // Empty grids and temperature tables pass, so a channel without correction points is valid.
    return checkTables(calPts, adcTempPts, ctTempPts, _chanIndex);
}

// Document

MetCalibration_2_0_1::MetCalibration_2_0_1(const QJsonValue& value)
{
    // Only an object is read. Otherwise the members keep their defaults, rev included, so
    // validate() still passes; the 0.0.0A in readFromRev is what marks such a document.
    if (!value.isObject()) {
        readFromRev = Version();
        return;
    }
    const QJsonObject object = value.toObject();
    const auto revIt = object.constFind(QStringLiteral("rev"));
    // Taken from the raw JSON, so a 2.0.0r source is still reported as 2.0.0r after rev is changed
    // below.
    readFromRev = revIt == object.constEnd() ? Version() : Version::fromJson(revIt.value());
    docTable().read(object, *this);

    // 2.0.0r kept the phase and offset corrections with the other sign.
    if (rev == Version(2, 0, 0, 'r')) {
        // Moving rev to 2.0.1r lets validate() accept the document and keeps the signs from being
        // flipped again if it is written out and read back.
        rev = ownRev();
        for (MetChanCalibration& c : chan) {
            // A channel with phaseCorr 0.2 and offsetCorr -0.5 ends with -0.2 and 0.5. Of the
            // tables, only the grid points change sign; the temperature points stay as read.
            c.phaseCorr = -c.phaseCorr;
            c.offsetCorr = -c.offsetCorr;
            for (QVector<MetCalPoint>& row : c.calPts) {
                for (MetCalPoint& p : row)
                    p.phaseCorr = -p.phaseCorr;
            }
        }
    }
}

QJsonObject MetCalibration_2_0_1::toJson() const
{
    return docTable().toJson(*this);
}

bool MetCalibration_2_0_1::operator==(const MetCalibration_2_0_1& other) const
{
    return docTable().equal(*this, other);
}

ErrorCodeString MetCalibration_2_0_1::validate() const
{
    // A source of another revision, other than the converted 2.0.0r, fails here, which is how the
    // upgrade to 3.0.0r comes to refuse it.
    const ErrorCodeString revCheck = checkRev(rev, ownRev());
    if (revCheck.errorCode != 0)
        return revCheck;
    for (const MetChanCalibration& c : chan) {
        const ErrorCodeString result = c.validate();
        if (result.errorCode != 0)
            return result;
    }
    return ErrorCodeString();
}
