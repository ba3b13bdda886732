/*
 * Reads, writes, compares and checks the 3.0.0r calibration, and builds one from 2.0.1r. A JSON
 * source that names exactly this revision goes straight through the static field tables; any other
 * object is first read as 2.0.1r, validated there and copied field by field. When that check fails
 * the document keeps its defaults, and conversionFailed, conversionError and readFromRev tell why.
 * Callers need checkReadIntact() to tell such a document from a real one, since validate() passes
 * on the defaults.
 */
#include "instruments/types/MetCalibration_3_0_0.h"

#include "instruments/types/MetCalibrationDetail.h"

using namespace metcal_detail;

namespace {

using Doc = MetCalibration_3_0_0;
using Chan = MetCalibration_3_0_0::MetChanCalibration;
using Point = MetCalibration_3_0_0::MetCalPoint;
using TempCor = MetCalibration_3_0_0::MetTempCor;

const FieldTable<Point>& pointTable()
{
    static const FieldTable<Point> table =
        FieldTable<Point>()
            // Read before "amplCorr" so that the current name wins; never written.
            .custom(QStringLiteral("rmsCorr"), nullptr,
                    [](const QJsonValue& v, Point& p) { ::fromJsonValue(v, p.amplCorr); })
            .add(QStringLiteral("rmsX"), &Point::rmsX)
            .add(QStringLiteral("rmsY"), &Point::rmsY)
            .add(QStringLiteral("amplCorr"), &Point::amplCorr)
            .add(QStringLiteral("phaseCorr"), &Point::phaseCorr);
    return table;
}

const FieldTable<TempCor>& tempTable()
{
    static const FieldTable<TempCor> table =
        FieldTable<TempCor>()
            .add(QStringLiteral("temp"), &TempCor::temp)
            .add(QStringLiteral("amplCorr"), &TempCor::amplCorr)
            .add(QStringLiteral("phaseCorr"), &TempCor::phaseCorr);
    return table;
}

const FieldTable<Chan>& chanTable()
{
    static const FieldTable<Chan> table = [] {
        FieldTable<Chan> t;
        // Held as a number as in 2.0.1r but written by name, so the upgrade can copy the value
        // while the JSON forms differ.
        addChanTypeByName(t, &Chan::chanType);
        addUncompared(t, QStringLiteral("_chanIndex"), &Chan::_chanIndex);
        // Unlike in 2.0.1r, calPtsChan takes part in == here, and the document's validate()
        // compares it with the number of channels.
        t.add(QStringLiteral("engCoef"), &Chan::engCoef)
            .add(QStringLiteral("phaseCorr"), &Chan::phaseCorr)
            .add(QStringLiteral("calPtsChan"), &Chan::calPtsChan);
        addList(t, QStringLiteral("pwlPts"), &Chan::pwlPts);
        addList(t, QStringLiteral("adcTempPts"), &Chan::adcTempPts);
        addList(t, QStringLiteral("ctTempPts"), &Chan::ctTempPts);
        t.add(QStringLiteral("seriesResistanceLine"), &Chan::seriesResistanceLine)
            .add(QStringLiteral("seriesResistanceNeutral"), &Chan::seriesResistanceNeutral);
        return t;
    }();
    return table;
}

const FieldTable<Doc>& docTable()
{
    static const FieldTable<Doc> table = [] {
        FieldTable<Doc> t;
        t.add(QStringLiteral("rev"), &Doc::rev)
            .add(QStringLiteral("calDate"), &Doc::calDate)
            .add(QStringLiteral("technician"), &Doc::technician)
            .add(QStringLiteral("model"), &Doc::model)
            .add(QStringLiteral("serialNo"), &Doc::serialNo)
            .add(QStringLiteral("standardModel"), &Doc::standardModel)
            .add(QStringLiteral("standardSerialNo"), &Doc::standardSerialNo);
        addList(t, QStringLiteral("chan"), &Doc::chan);
        t.add(QStringLiteral("neutralCurrentChans"), &Doc::neutralCurrentChans)
            .add(QStringLiteral("calibratedFrequency"), &Doc::calibratedFrequency)
            .add(QStringLiteral("meteringPhasors"), &Doc::meteringPhasors);
        return t;
    }();
    return table;
}

// Carries a temperature point over with only a name changed: rmsCorr 1.02 becomes amplCorr 1.02.
// The caller must name the target type, as it cannot be deduced from the argument.
template <typename To, typename From>
To convertTempCor(const From& old)
{
    To p;
    p.temp = old.temp;
    p.amplCorr = old.rmsCorr;
    p.phaseCorr = old.phaseCorr;
    return p;
}

} // namespace

// Point

MetCalibration_3_0_0::MetCalPoint::MetCalPoint(const QJsonValue& value)
{
    pointTable().read(value, *this);
}

QJsonObject MetCalibration_3_0_0::MetCalPoint::toJson() const
{
    return pointTable().toJson(*this);
}

bool MetCalibration_3_0_0::MetCalPoint::operator==(const MetCalPoint& other) const
{
    return pointTable().equal(*this, other);
}

// Temperature point

MetCalibration_3_0_0::MetTempCor::MetTempCor(const QJsonValue& value)
{
    tempTable().read(value, *this);
}

QJsonObject MetCalibration_3_0_0::MetTempCor::toJson() const
{
    return tempTable().toJson(*this);
}

bool MetCalibration_3_0_0::MetTempCor::operator==(const MetTempCor& other) const
{
    return tempTable().equal(*this, other);
}

// Channel

MetCalibration_3_0_0::MetChanCalibration::MetChanCalibration()
{
    // Constant 0 and factor 1 leave a value unchanged: 0 + 1 * 5 = 5. isCalibrated() takes a
    // factor of 1.0 as the sign of an uncalibrated channel.
    engCoef[0] = 0.0;
    engCoef[1] = 1.0;
}

MetCalibration_3_0_0::MetChanCalibration::MetChanCalibration(const QJsonValue& value)
{
    // engCoef starts at 0, 0 (JArray's value-initialised state).
    chanTable().read(value, *this);
}

QJsonObject MetCalibration_3_0_0::MetChanCalibration::toJson() const
{
    return chanTable().toJson(*this);
}

bool MetCalibration_3_0_0::MetChanCalibration::operator==(const MetChanCalibration& other) const
{
    return chanTable().equal(*this, other);
}

ErrorCodeString MetCalibration_3_0_0::MetChanCalibration::validate() const
{
    if (chanType < MetChanUnknown || chanType > MetChanAdmittance)
        return invalid(QStringLiteral("Invalid channel type for channel %1").arg(_chanIndex));
    return checkTables(pwlPts, adcTempPts, ctTempPts, _chanIndex);
}

// Document

MetCalibration_3_0_0::MetCalibration_3_0_0(const QJsonValue& value)
{
    if (!value.isObject()) {
        readFromRev = Version();
        conversionFailed = true;
        conversionError = notAnObject();
        return;
    }
    const QJsonObject object = value.toObject();
    const QJsonValue revValue = object.value(QStringLiteral("rev"));
    // This path leaves readFromRev at 3.0.0r and does not call validate(), so the content is
    // unchecked until the caller does. A document of a later revision, such as 4.0.0r, goes on to
    // the 2.0.1r reader instead, and the revision check there makes the conversion fail.
    if (revValue.isString() && revValue.toString() == ownRev().toString()) {
        docTable().read(object, *this);
        return;
    }
    *this = MetCalibration_3_0_0(MetCalibration_2_0_1(value));
}

MetCalibration_3_0_0::MetCalibration_3_0_0(const MetCalibration_2_0_1& old)
{
    // Copied before the check so that a failed upgrade can still name the source revision.
    readFromRev = old.readFromRev;
    // Checking first keeps a bad old document from being half converted: on failure rev, chan and
    // the other content stay at their defaults.
    const ErrorCodeString check = old.validate();
    if (check.errorCode != 0) {
        conversionFailed = true;
        conversionError = check.errorString;
        return;
    }

    calDate = old.calDate;
    technician = old.technician;
    model = old.model;
    serialNo = old.serialNo;
    standardModel = old.standardModel;
    standardSerialNo = old.standardSerialNo;
    calibratedFrequency = old.calibratedFrequency;
    // The older flag is not carried over.
    meteringPhasors = true;

    // neutralCurrentChans has no counterpart in 2.0.1r and stays empty, so an upgraded document
    // names no neutral current channels.
    chan.reserve(old.chan.size());
    for (const MetCalibration_2_0_1::MetChanCalibration& o : old.chan) {
        MetChanCalibration c;
        c.chanType = o.chanType;
        c._chanIndex = o._chanIndex;
        // constant + factor * v == engCallFactor * (v + offsetCorr)
        c.engCoef[0] = o.offsetCorr * o.engCallFactor;
        // With engCallFactor 2 and offsetCorr 0.5, engCoef becomes 1 and 2. For v = 3 both forms
        // give 7: 1 + 2 * 3 and 2 * (3 + 0.5).
        c.engCoef[1] = o.engCallFactor;
        c.phaseCorr = o.phaseCorr;
        c.calPtsChan = o.calPtsChan;
        c.pwlPts.reserve(o.calPts.size());
        // Rows and points keep their order, so the growing rmsX and rmsY confirmed on the old grid
        // also hold for pwlPts.
        for (const QVector<MetCalibration_2_0_1::MetCalPoint>& oldRow : o.calPts) {
            QVector<MetCalPoint> row;
            row.reserve(oldRow.size());
            for (const MetCalibration_2_0_1::MetCalPoint& op : oldRow) {
                MetCalPoint p;
                p.rmsX = op.rmsX;
                p.rmsY = op.rmsY;
                p.amplCorr = op.rmsCorr;
                p.phaseCorr = op.phaseCorr;
                row.append(p);
            }
            c.pwlPts.append(row);
        }
        for (const MetCalibration_2_0_1::MetTempCor& t : o.adcTempPts)
            c.adcTempPts.append(convertTempCor<MetTempCor>(t));
        for (const MetCalibration_2_0_1::MetTempCor& t : o.ctTempPts)
            c.ctTempPts.append(convertTempCor<MetTempCor>(t));
        // The single old resistance goes to the line side; the neutral side has no source value
        // and is set to 0.
        c.seriesResistanceLine = o.seriesResistance;
        c.seriesResistanceNeutral = 0.0;
        chan.append(c);
    }
}

QJsonObject MetCalibration_3_0_0::toJson() const
{
    return docTable().toJson(*this);
}

bool MetCalibration_3_0_0::operator==(const MetCalibration_3_0_0& other) const
{
    return docTable().equal(*this, other);
}

ErrorCodeString MetCalibration_3_0_0::validate() const
{
    const ErrorCodeString revCheck = checkRev(rev, ownRev());
    if (revCheck.errorCode != 0)
        return revCheck;
    const int count = chan.size();
    for (const MetChanCalibration& c : chan) {
        const ErrorCodeString result = c.validate();
        if (result.errorCode != 0)
            return result;
        // A channel cannot see the list it belongs to, so this reference is tested here: with 4
        // channels, 3 is accepted and 4 is refused.
        if (c.calPtsChan >= count)
            return invalid(QStringLiteral("Invalid calPtsChan"));
    }
    for (qint32 index : neutralCurrentChans) {
        // Entries are zero-based positions in chan, not _chanIndex values. The range test must
        // come first, because at() requires a valid position: with 3 channels, index 3 is refused
        // before the lookup below.
        if (index < 0 || index >= count)
            return invalid(QStringLiteral("Neutral current index out of bounds"));
        if (chan.at(index).chanType != MetChanCurrent)
            return invalid(QStringLiteral("Invalid neutral current index"));
    }
    return ErrorCodeString();
}

bool MetCalibration_3_0_0::isCalibrated() const
{
    if (validate().errorCode != 0)
        return false;
    for (const MetChanCalibration& c : chan) {
        // One channel still at the default factor makes the whole document uncalibrated. The
        // comparison is exact, so 1.0001 counts as calibrated, and the constant term is not looked
        // at.
        if (c.engCoef[1] == 1.0)
            return false;
    }
    return true;
}

// Reports the outcome stored when the document was built and does not look at the content, so
// later edits to the fields leave the answer unchanged.
ErrorCodeString MetCalibration_3_0_0::checkReadIntact() const
{
    return readIntact(conversionFailed, readFromRev, conversionError, ownRev());
}
