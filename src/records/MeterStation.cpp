/*
 * Maps a metering installation to JSON and to a flat database row, checks that its parts fit
 * together, and compares two versions of it. The field table holds whole parts for JSON and small
 * reference columns for the row, built by helpers that reach into a part through a getter. After a
 * row is read, a part therefore has little more than its key, name or serial and modification
 * number. Validation goes from the station's own texts to the parts and then to the match of form
 * and service, which needs both.
 */
#include "records/MeterStation.h"

#include "instruments/tables/MeterFormPreset.h"
#include "instruments/tables/Service.h"

namespace {

using Field = FieldTable<MeterStation>::Field;

// Phase 0 gives 'A', 1 gives 'B' and 2 gives 'C', the suffixes of the transformer columns.
QChar phaseLetter(int phase)
{
    return QChar(static_cast<ushort>('A' + phase));
}

// A row-only column of a part; `part` gives the part of a station (const or
// not). With `needsKey` the column is read only once the part's key is set.
template <typename Part, typename M, typename Owner>
Field partColumn(const QString& name, Part part, M Owner::*member, bool needsKey)
{
    Field f{name, nullptr, nullptr, nullptr};
    f.toText = [part, member](const MeterStation& s) { return toDbText(part(s).*member); };
    f.fromText = [part, member, needsKey](const QString& text, MeterStation& s) {
        auto& p = part(s);
        // The key column must be read before the columns that need it; a phase with key 0 keeps
        // its default serial and modification number.
        if (!needsKey || p.recordKey != 0)
            fromDbText(text, p.*member);
    };
    return f;
}

void addTransformerColumns(RecordFields<MeterStation>& table, bool voltage)
{
    // Adds the columns phase by phase, such as ctKeyA, ctSerialA, ctModificationNumA, with the key
    // first because the two after it depend on it when read.
    for (int phase = 0; phase < 3; ++phase) {
        const QChar letter = phaseLetter(phase);
        if (voltage) {
            const auto vt = [phase](auto& s) -> auto& { return s.vt[phase]; };
            table.column(partColumn(QStringLiteral("vtKey") + letter, vt, &I_DbRecord::recordKey, false))
                .column(partColumn(QStringLiteral("vtSerial") + letter, vt, &Vt::vtSerial, true))
                .column(partColumn(QStringLiteral("vtModificationNum") + letter, vt, &Vt::modificationNum, true));
        } else {
            const auto ct = [phase](auto& s) -> auto& { return s.ct[phase]; };
            table.column(partColumn(QStringLiteral("ctKey") + letter, ct, &I_DbRecord::recordKey, false))
                .column(partColumn(QStringLiteral("ctSerial") + letter, ct, &Ct::ctSerial, true))
                .column(partColumn(QStringLiteral("ctModificationNum") + letter, ct, &Ct::modificationNum, true));
        }
    }
}

} // namespace

const RecordFields<MeterStation>& MeterStation::fields()
{
    using S = MeterStation;
    // The lambda runs once, on the first call, and lets addTransformerColumns() add its columns
    // between the chained ones.
    static const RecordFields<S> table = [] {
        const auto site = [](auto& s) -> auto& { return s.site; };
        const auto meter = [](auto& s) -> auto& { return s.meter; };
        RecordFields<S> t;
        t.column(QStringLiteral("meterStationId"), &S::meterStationId)
            .jsonOnly(QStringLiteral("site"), &S::site)
            .column(partColumn(QStringLiteral("siteKey"), site, &I_DbRecord::recordKey, false))
            .column(partColumn(QStringLiteral("siteName"), site, &Site::siteName, false))
            .column(partColumn(QStringLiteral("siteModificationNum"), site, &Site::modificationNum, false))
            .jsonOnly(QStringLiteral("meter"), &S::meter)
            .column(partColumn(QStringLiteral("meterKey"), meter, &I_DbRecord::recordKey, false))
            .column(partColumn(QStringLiteral("meterSerial"), meter, &Meter::meterSerial, false))
            .column(partColumn(QStringLiteral("meterModificationNum"), meter, &Meter::modificationNum, false))
            .jsonOnly(QStringLiteral("ct"), &S::ct);
        addTransformerColumns(t, false);
        t.jsonOnly(QStringLiteral("vt"), &S::vt);
        addTransformerColumns(t, true);
        t.column(QStringLiteral("customerName"), &S::customerName)
            .column(QStringLiteral("defaultSequence"), &S::defaultSequence)
            .column(QStringLiteral("stationService"), &S::stationService)
            .column(QStringLiteral("stationCalPeriod"), &S::stationCalPeriod)
            .column(QStringLiteral("stationNotes"), &S::stationNotes)
            .column(QStringLiteral("modificationNum"), &S::modificationNum)
            .column(QStringLiteral("revReason"), &S::revReason)
            .column(QStringLiteral("previousKey"), &S::previousKey);
        return t;
    }();
    return table;
}

MeterStation::MeterStation(const QJsonValue& value) : I_DbRecord(value)
{
    fields().read(value, *this);
}

MeterStation::MeterStation(const KeyValues& row) : I_DbRecord(row)
{
    fields().readRow(row, *this);
}

QJsonObject MeterStation::toJson() const
{
    QJsonObject object = I_DbRecord::toJson();
    fields().write(*this, object);
    return object;
}

KeyValues MeterStation::toKeyValue() const
{
    KeyValues row = I_DbRecord::toKeyValue();
    fields().writeRow(*this, row);
    // Serial and modification number of a part without a key are left out,
    // except for the CT of phase A.
    for (int phase = 0; phase < 3; ++phase) {
        const QChar letter = phaseLetter(phase);
        // With ctKeyB at 0 the row loses ctSerialB and ctModificationNumB. ctSerialA stays even
        // without a key, but the row constructor takes it only when ctKeyA is set.
        if (phase > 0 && ct[phase].recordKey == 0) {
            row.remove(QStringLiteral("ctSerial") + letter);
            row.remove(QStringLiteral("ctModificationNum") + letter);
        }
        if (vt[phase].recordKey == 0) {
            row.remove(QStringLiteral("vtSerial") + letter);
            row.remove(QStringLiteral("vtModificationNum") + letter);
        }
    }
    return row;
}

// Stops at the first problem. checkKey is handed on to the parts, so a station checked with keys
// needs parts that pass their own key checks.
ErrorCodeString MeterStation::validate(bool checkKey) const
{
    const ErrorCodeString base = I_DbRecord::validate(checkKey);
    if (base.errorCode != 0)
        return base;
    if (checkKey && meterStationId.isEmpty())
        return invalid(QStringLiteral("Meter Site ID cannot be blank!"));
    if (stationService.isEmpty())
        return invalid(QStringLiteral("Blank service!"));
    if (!standardServiceNames().contains(stationService))
        return invalid(QStringLiteral("Unknown service '") + stationService + QStringLiteral("'!"));

    ErrorCodeString part = site.validate(checkKey);
    if (part.errorCode != 0)
        return part;
    part = meter.validate(checkKey);
    if (part.errorCode != 0)
        return part;

    // An out-of-range number gets a default preset; the bare cast would turn 265 into form 9 and
    // apply the rules of that form.
    const MeterFormPreset preset = meter.meterForm >= 0 && meter.meterForm <= 255
                                       ? getMeterFormPreset(static_cast<quint8>(meter.meterForm))
                                       : MeterFormPreset();
    const Service service = getService(stationService);
    // CTs and VTs are checked only for a form that is not self-contained; otherwise their contents
    // are ignored here.
    if (!preset.selfContained) {
        for (int phase = 0; phase < 3; ++phase) {
            // Phase A always; B and C when the service uses their current.
            if (phase > 0 && service.channel(3 + phase).magnitude == 0)
                continue;
            part = ct[phase].validate(checkKey);
            if (part.errorCode != 0)
                return part;
        }
        for (int phase = 0; phase < 3; ++phase) {
            // Unlike a CT, a VT is optional: one without a serial is skipped even when the service
            // uses the voltage of its phase.
            if (service.channel(phase).magnitude == 0 || vt[phase].vtSerial.isEmpty())
                continue;
            part = vt[phase].validate(checkKey);
            if (part.errorCode != 0)
                return part;
        }
    }
    // Comes last, so a faulty part is reported before a mismatch of form and service.
    if (!preset.services.contains(service))
        return invalid(QStringLiteral("Form '") + QString::number(meter.meterForm)
                       + QStringLiteral("' cannot run service '") + stationService + QStringLiteral("'!"));
    return ErrorCodeString();
}

bool MeterStation::operator==(const MeterStation& other) const
{
    return I_DbRecord::operator==(other) && fields().equal(*this, other);
}

double MeterStation::getMaxCtTestBurden() const
{
    const Service service = getService(stationService);
    double largest = 0.0;
    if (service.name.isEmpty())
        return largest;
    for (int phase = 0; phase < 3; ++phase) {
        // With burdens 10, 40 and 20 for phases A, B and C and no current on B, the result is 20.
        if (service.channel(3 + phase).magnitude == 0)
            continue;
        const double burden = ct[phase].getRatio(ct[phase].ctDefaultRatioIndex).maxTestBurden;
        if (burden > largest)
            largest = burden;
    }
    return largest;
}

bool MeterStation::equipmentDiffers(const MeterStation& other) const
{
    // Compares the parts with their own operators, whereas hasMajorChanges() asks isOtherMeter()
    // and ratiosDiffer() instead.
    return stationService != other.stationService || meter != other.meter || ct != other.ct
        || vt != other.vt;
}

bool MeterStation::hasMajorChanges(const MeterStation& other) const
{
    if (stationService != other.stationService || meter.isOtherMeter(other.meter))
        return true;
    // All three phases are compared, also those the service does not use.
    for (int i = 0; i < 3; ++i) {
        if (ct[i].ratiosDiffer(other.ct[i]) || vt[i].ratiosDiffer(other.vt[i]))
            return true;
    }
    return false;
}
