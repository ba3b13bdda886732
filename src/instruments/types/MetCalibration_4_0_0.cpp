/*
 * Reads, writes, compares, checks and upgrades the 4.0.0r calibration document. One static field
 * table per type drives JSON reading, JSON writing and equality, so a field added to a table
 * reaches reading and writing together, and equality too unless it goes in with addUncompared. An
 * object whose rev matches is read straight through the tables, while one with another rev passes
 * through MetCalibration_3_0_0 and the upgrade constructor. The outcome of reading stays in
 * readFromRev, conversionFailed and conversionError, from which checkReadIntact derives its
 * result. validate looks at the content instead, and isCalibrated builds on it.
 */
#include "instruments/types/MetCalibration_4_0_0.h"

#include "instruments/types/MetCalibrationDetail.h"
#include "instruments/types/MetCalibration_3_0_0.h"

using namespace metcal_detail;

namespace {

using Doc = MetCalibration_4_0_0;
using Chan = MetCalibration_4_0_0::MetChanCalibration;
using Range = MetCalibration_4_0_0::MetRangeCalibration;
using Point = MetCalibration_4_0_0::MetCalPoint;
using TempCor = MetCalibration_4_0_0::MetTempCor;

// The literals are the JSON keys, so changing one changes the document format, while renaming only
// the member does not. The local static is built on the first call, and C++ initialises it once
// even when several threads arrive together.
const FieldTable<Point>& pointTable()
{
    static const FieldTable<Point> table = FieldTable<Point>()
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

const FieldTable<Range>& rangeTable()
{
    // The table is filled inside a lambda because addList takes it as an argument instead of
    // chaining like add. The static can still be const and is built only once.
    static const FieldTable<Range> table = [] {
        FieldTable<Range> t;
        t.add(QStringLiteral("_rangeIndex"), &Range::_rangeIndex)
            .add(QStringLiteral("_chanIndex"), &Range::_chanIndex)
            .add(QStringLiteral("_rangeMax"), &Range::_rangeMax)
            .add(QStringLiteral("_rangeMin"), &Range::_rangeMin)
            .add(QStringLiteral("engCoef"), &Range::engCoef)
            .add(QStringLiteral("phaseCorr"), &Range::phaseCorr);
        addList(t, QStringLiteral("pwlPts"), &Range::pwlPts);
        addList(t, QStringLiteral("adcTempPts"), &Range::adcTempPts);
        addList(t, QStringLiteral("ctTempPts"), &Range::ctTempPts);
        return t;
    }();
    return table;
}

const FieldTable<Chan>& chanTable()
{
    static const FieldTable<Chan> table = [] {
        FieldTable<Chan> t;
        t.add(QStringLiteral("_chanIndex"), &Chan::_chanIndex);
        // chanType is an integer member that appears in JSON as a name, so it needs its own adder
        // instead of add.
        addChanTypeByName(t, &Chan::chanType);
        addList(t, QStringLiteral("chanCalRange"), &Chan::chanCalRange);
        // These three fields are read and written but take no part in equality. Two channels that
        // differ only in seriesResistanceLine, say 0.1 against 0.2, compare equal, so == cannot be
        // used to detect a change in them.
        addUncompared(t, QStringLiteral("calPtsChan"), &Chan::calPtsChan);
        addUncompared(t, QStringLiteral("seriesResistanceLine"), &Chan::seriesResistanceLine);
        addUncompared(t, QStringLiteral("seriesResistanceNeutral"), &Chan::seriesResistanceNeutral);
        return t;
    }();
    return table;
}

const FieldTable<Doc>& docTable()
{
    // readFromRev, conversionFailed and conversionError have no entry here, and that is what keeps
    // them out of the JSON and out of ==. A new field that describes the reading and not the
    // calibration must stay out as well.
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

// A template because the 3.0.0 and 4.0.0 temperature points are separate types with the same three
// members. The upgrade uses it for both temperature tables.
template <typename To, typename From>
To copyTempCor(const From& old)
{
    To p;
    p.temp = old.temp;
    p.amplCorr = old.amplCorr;
    p.phaseCorr = old.phaseCorr;
    return p;
}

} // namespace

// Point

MetCalibration_4_0_0::MetCalPoint::MetCalPoint(const QJsonValue& value)
{
    pointTable().read(value, *this);
}

QJsonObject MetCalibration_4_0_0::MetCalPoint::toJson() const
{
    return pointTable().toJson(*this);
}

bool MetCalibration_4_0_0::MetCalPoint::operator==(const MetCalPoint& other) const
{
    return pointTable().equal(*this, other);
}

// Temperature point

MetCalibration_4_0_0::MetTempCor::MetTempCor(const QJsonValue& value)
{
    tempTable().read(value, *this);
}

QJsonObject MetCalibration_4_0_0::MetTempCor::toJson() const
{
    return tempTable().toJson(*this);
}

bool MetCalibration_4_0_0::MetTempCor::operator==(const MetTempCor& other) const
{
    return tempTable().equal(*this, other);
}

// Range

MetCalibration_4_0_0::MetRangeCalibration::MetRangeCalibration()
{
    // The neutral pair: constant term 0 and factor 1. isCalibrated takes a factor of exactly 1.0
    // as the sign of a range that has not been calibrated, so a range built here counts as such
    // until engCoef[1] is changed.
    engCoef[0] = 0.0;
    engCoef[1] = 1.0;
}

MetCalibration_4_0_0::MetRangeCalibration::MetRangeCalibration(const QJsonValue& value)
{
    // engCoef starts at 0, 0 (JArray's value-initialised state).
    rangeTable().read(value, *this);
}

QJsonObject MetCalibration_4_0_0::MetRangeCalibration::toJson() const
{
    return rangeTable().toJson(*this);
}

bool MetCalibration_4_0_0::MetRangeCalibration::operator==(const MetRangeCalibration& other) const
{
    return rangeTable().equal(*this, other);
}

// _chanIndex is handed over beside the three tables. It is this range's own copy of the channel
// number, so it has to be kept equal to that of the owning channel.
ErrorCodeString MetCalibration_4_0_0::MetRangeCalibration::validate() const
{
    return checkTables(pwlPts, adcTempPts, ctTempPts, _chanIndex);
}

// Channel

MetCalibration_4_0_0::MetChanCalibration::MetChanCalibration(const QJsonValue& value)
{
    chanTable().read(value, *this);
}

QJsonObject MetCalibration_4_0_0::MetChanCalibration::toJson() const
{
    return chanTable().toJson(*this);
}

bool MetCalibration_4_0_0::MetChanCalibration::operator==(const MetChanCalibration& other) const
{
    return chanTable().equal(*this, other);
}

ErrorCodeString MetCalibration_4_0_0::MetChanCalibration::validate() const
{
    // The unsigned cast lets one comparison reject both ends: -1 becomes 4294967295, which is
    // above MetChanAdmittance (4). Values 0 to 4 pass, so an unknown channel type is accepted
    // here.
    if (static_cast<quint32>(chanType) > static_cast<quint32>(MetChanAdmittance))
        return invalid(QStringLiteral("Invalid channel type for channel %1").arg(_chanIndex));
    if (chanCalRange.isEmpty())
        return invalid(QStringLiteral("There must be at least 1 range"));
    return ErrorCodeString();
}

// Document

MetCalibration_4_0_0::MetCalibration_4_0_0(const QJsonValue& value)
{
    // Without an object there is no revision to report, so readFromRev gets the default Version
    // and the remaining members keep their defaults.
    if (!value.isObject()) {
        readFromRev = Version();
        conversionFailed = true;
        conversionError = notAnObject();
        return;
    }
    const QJsonObject object = value.toObject();
    const QJsonValue revValue = object.value(QStringLiteral("rev"));
    // Only an exact match of the revision text is read directly, and readFromRev then keeps its
    // default, ownRev(). A missing, non-string or different rev goes to the 3.0.0 reader, and the
    // assignment below replaces the whole object, including the marks that say how the reading
    // went.
    if (revValue.isString() && revValue.toString() == ownRev().toString()) {
        docTable().read(object, *this);
        return;
    }
    *this = MetCalibration_4_0_0(MetCalibration_3_0_0(value));
}

MetCalibration_4_0_0::MetCalibration_4_0_0(const MetCalibration_3_0_0& old)
{
    // Set before the early returns, so a failed upgrade still reports the revision its source
    // named. rev itself is not copied from the old document: it stays at ownRev(), because the
    // result is a 4.0.0r document.
    readFromRev = old.readFromRev;
    // An old document that stands in for a lost source passes its own check
    // (it is empty), so its mark is carried over first.
    if (old.conversionFailed) {
        conversionFailed = true;
        conversionError = old.conversionError;
        return;
    }
    // The check runs before any calibration field is copied. A rejected document therefore leaves
    // plain defaults with the failure marks, never a half-filled mixture.
    const ErrorCodeString check = old.validate();
    if (check.errorCode != 0) {
        conversionFailed = true;
        conversionError = check.errorString;
        return;
    }

    calDate = old.calDate;
    neutralCurrentChans = old.neutralCurrentChans;
    calibratedFrequency = old.calibratedFrequency;
    meteringPhasors = old.meteringPhasors;
    model = old.model;
    serialNo = old.serialNo;
    technician = old.technician;
    standardModel = old.standardModel;
    standardSerialNo = old.standardSerialNo;

    chan.reserve(old.chan.size());
    // Channel numbers come from the position in the list. Three old channels give _chanIndex 0, 1
    // and 2, and the single range of each gets the same number with _rangeIndex 0.
    for (int position = 0; position < old.chan.size(); ++position) {
        const MetCalibration_3_0_0::MetChanCalibration& o = old.chan.at(position);
        MetChanCalibration c;
        c._chanIndex = position;
        c.chanType = o.chanType;
        c.calPtsChan = o.calPtsChan;
        c.seriesResistanceLine = o.seriesResistanceLine;
        c.seriesResistanceNeutral = o.seriesResistanceNeutral;

        // The coefficients, phase correction and tables that sat on the 3.0.0 channel move into
        // one range. Creating that range for each channel also meets the rule in
        // MetChanCalibration::validate that a channel has at least one.
        MetRangeCalibration r;
        r._rangeIndex = 0;
        r._chanIndex = position;
        // Both limits are set to -1.0 and not taken from the old document. This differs from the
        // 0.0 that a default range has.
        r._rangeMax = -1.0;
        r._rangeMin = -1.0;
        r.engCoef = o.engCoef;
        r.phaseCorr = o.phaseCorr;
        r.pwlPts.reserve(o.pwlPts.size());
        // The grid is copied point by point because the two revisions use different point classes.
        // Row order and row lengths are kept, so a row of five points stays a row of five and an
        // empty row stays empty.
        for (const QVector<MetCalibration_3_0_0::MetCalPoint>& oldRow : o.pwlPts) {
            QVector<MetCalPoint> row;
            row.reserve(oldRow.size());
            for (const MetCalibration_3_0_0::MetCalPoint& op : oldRow) {
                MetCalPoint p;
                p.rmsX = op.rmsX;
                p.rmsY = op.rmsY;
                p.amplCorr = op.amplCorr;
                p.phaseCorr = op.phaseCorr;
                row.append(p);
            }
            r.pwlPts.append(row);
        }
        for (const MetCalibration_3_0_0::MetTempCor& t : o.adcTempPts)
            r.adcTempPts.append(copyTempCor<MetTempCor>(t));
        for (const MetCalibration_3_0_0::MetTempCor& t : o.ctTempPts)
            r.ctTempPts.append(copyTempCor<MetTempCor>(t));
        c.chanCalRange.append(r);
        chan.append(c);
    }
}

QJsonObject MetCalibration_4_0_0::toJson() const
{
    return docTable().toJson(*this);
}

bool MetCalibration_4_0_0::operator==(const MetCalibration_4_0_0& other) const
{
    return docTable().equal(*this, other);
}

ErrorCodeString MetCalibration_4_0_0::validate() const
{
    // The revision is checked first, and the first problem found is the one returned, so the order
    // of the checks decides which message a caller sees.
    const ErrorCodeString revCheck = checkRev(rev, ownRev());
    if (revCheck.errorCode != 0)
        return revCheck;
    const int count = chan.size();
    // The entries are positions in chan, so with four channels 0 to 3 are in bounds and 4 is not.
    // The bounds test must come before chan.at(index), which requires a valid index. An empty list
    // passes.
    for (qint32 index : neutralCurrentChans) {
        if (index < 0 || index >= count)
            return invalid(QStringLiteral("Neutral current index out of bounds"));
        if (chan.at(index).chanType != MetChanCurrent)
            return invalid(QStringLiteral("Invalid neutral current index"));
    }
    for (const MetChanCalibration& c : chan) {
        const ErrorCodeString result = c.validate();
        if (result.errorCode != 0)
            return result;
        // calPtsChan also refers to a position in chan, which a channel cannot check alone, so the
        // test sits here: with four channels, 3 passes and 4 is rejected.
        if (c.calPtsChan >= count)
            return invalid(QStringLiteral("Invalid calPtsChan"));
    }
    return ErrorCodeString();
}

bool MetCalibration_4_0_0::isCalibrated() const
{
    // A document that fails validation is reported as not calibrated, whatever its coefficients
    // are.
    if (validate().errorCode != 0)
        return false;
    for (const MetChanCalibration& c : chan) {
        for (const MetRangeCalibration& r : c.chanCalRange) {
            // The comparison is exact and one range is enough to decide: factors 1.0002 and 1.0 in
            // the same channel give false. The constant term engCoef[0] is not considered.
            if (r.engCoef[1] == 1.0)
                return false;
        }
    }
    return true;
}

MetCalibration_4_0_0 MetCalibration_4_0_0::withDefaultCorrections() const
{
    // The loops below iterate by non-const reference, which makes each QVector detach from the
    // data it shares with this object, so the original keeps its corrections. The grid positions
    // rmsX and rmsY, the temperatures, engCoef and each range's own phaseCorr are kept in the
    // copy.
    MetCalibration_4_0_0 copy(*this);
    for (MetChanCalibration& c : copy.chan) {
        for (MetRangeCalibration& r : c.chanCalRange) {
            for (QVector<MetCalPoint>& row : r.pwlPts) {
                for (MetCalPoint& p : row) {
                    p.amplCorr = 1.0;
                    p.phaseCorr = 0.0;
                }
            }
            for (MetTempCor& t : r.adcTempPts) {
                t.amplCorr = 1.0;
                t.phaseCorr = 0.0;
            }
            for (MetTempCor& t : r.ctTempPts) {
                t.amplCorr = 1.0;
                t.phaseCorr = 0.0;
            }
        }
    }
    return copy;
}

ErrorCodeString MetCalibration_4_0_0::checkReadIntact() const
{
    // The answer rests on the marks left by the constructors, not on the present content. Editing
    // calibration fields afterwards does not turn a failed reading into an intact one.
    return readIntact(conversionFailed, readFromRev, conversionError, ownRev());
}
