#include "records/WfgSetup.h"

#include "core/PositiveFmod.h"
#include "instruments/tables/MeterFormPreset.h"
#include "instruments/tables/Service.h"
#include "records/WfgChannels.h"
#include "records/WfgTarget.h"

#include <QDebug>

#include <cmath>

namespace {

using Channels = WfgChannels<WfgSetup>;

// Not exactly 0.0; a NaN counts as not zero.
bool notZero(double value)
{
    return !(value == 0.0);
}

constexpr double sqrt3 = 1.7320508075688772;

} // namespace

const RecordFields<WfgSetup>& WfgSetup::fields()
{
    static const RecordFields<WfgSetup> table = [] {
        RecordFields<WfgSetup> t;
        Channels::addFields(t);
        return t;
    }();
    return table;
}

WfgSetup::WfgSetup(const QJsonValue& value)
    : I_DbRecord(value)
{
    fields().read(value, *this);
}

WfgSetup::WfgSetup(const KeyValues& row)
    : I_DbRecord(row)
{
    fields().readRow(row, *this);
}

WfgSetup::WfgSetup(const WfgTarget& target)
    : rmsVa(target.rmsVa)
    , waveformVa(target.waveformVa)
    , rmsVb(target.rmsVb)
    , phaseVb(target.phaseVb)
    , waveformVb(target.waveformVb)
    , rmsVc(target.rmsVc)
    , phaseVc(target.phaseVc)
    , waveformVc(target.waveformVc)
    , rmsIa(target.rmsIa)
    , phaseIa(target.phaseIa)
    , waveformIa(target.waveformIa)
    , rmsIb(target.rmsIb)
    , phaseIb(target.phaseIb)
    , waveformIb(target.waveformIb)
    , rmsIc(target.rmsIc)
    , phaseIc(target.phaseIc)
    , waveformIc(target.waveformIc)
    , frequency(target.frequency)
{
}

WfgSetup::WfgSetup(const Service& service)
{
    takeServicePhasors(service);
}

void WfgSetup::takeServicePhasors(const Service& service)
{
    rmsVa = service.channel(0).magnitude;
    if (!service.isSpService()) {
        rmsVb = service.channel(1).magnitude;
        phaseVb = service.channel(1).angle;
        rmsVc = service.channel(2).magnitude;
        phaseVc = service.channel(2).angle;
    }
    rmsIa = service.channel(3).magnitude;
    phaseIa = service.channel(3).angle;
    rmsIb = service.channel(4).magnitude;
    phaseIb = service.channel(4).angle;
    rmsIc = service.channel(5).magnitude;
    phaseIc = service.channel(5).angle;
}

WfgSetup::WfgSetup(int32_t meterForm, double voltage, double current, const QString& wfgSetupName,
                   const Service& service)
{
    const MeterFormPreset preset = getMeterFormPreset(static_cast<quint8>(meterForm & 0xff));
    if (!preset.services.contains(service) && !(preset.service == service))
        return;

    takeServicePhasors(service);

    double v = voltage;
    if (service == Service::wire2Ph1() || service == Service::spWire2Ph1()
        || service == Service::spWire3Residential() || service == Service::spWire3Network()
        || service == Service::spWire4Wye2V3I() || service == Service::spWire4Wye()
        || service == Service::spWire4Delta()) {
        rmsVa = v;
    } else if (service == Service::wire3Ph1()) {
        rmsVa = rmsVc = (meterForm == 2 || meterForm == 4) ? v * 0.5 : v;
    } else if (service == Service::wire3DeltaCg()) {
        if (v == 120.0)
            v = 240.0;
        rmsVa = rmsVc = v;
    } else if (service == Service::wire3Network() || service == Service::wire4Wye2V2I()
               || service == Service::wire4Wye2V3I()) {
        rmsVa = rmsVc = v;
    } else if (service == Service::wire4Wye()) {
        rmsVa = rmsVb = rmsVc = v;
    } else if (service == Service::wire4Delta3V2I() || service == Service::wire4Delta()) {
        if (v == 120.0)
            v = 240.0;
        rmsVa = rmsVb = v * 0.5;
        rmsVc = (v * sqrt3) * 0.5;
    }

    const bool deltaCg = service == Service::wire3DeltaCg();
    const auto powerFactorTurn = [&] {
        if (deltaCg) {
            phaseIa += 30.0;
            phaseIc += 30.0;
        } else {
            phaseIa += 60.0;
            phaseIb += 60.0;
            phaseIc += 60.0;
        }
    };
    const auto elementTurn = [&](double& phase) {
        if (deltaCg) {
            phaseIa += 30.0;
            phaseIc += 30.0;
        } else {
            phase += 60.0;
        }
    };
    const auto reverse = [&] {
        for (int i = 3; i < 6; ++i) {
            const WfgChannelRef c = getChannel(i);
            if (notZero(c.rms))
                c.phase = positiveFmod(c.phase + 180.0, 360.0);
        }
    };
    const auto lightAll = [&] {
        rmsIa /= 10.0;
        rmsIb /= 10.0;
        rmsIc /= 10.0;
    };

    const QString& code = wfgSetupName;
    if (code == QLatin1String("FL") || code == QLatin1String("ADV")) {
    } else if (code == QLatin1String("LL")) {
        lightAll();
    } else if (code == QLatin1String("PF")) {
        powerFactorTurn();
    } else if (code == QLatin1String("PFL")) {
        powerFactorTurn();
        lightAll();
    } else if (code == QLatin1String("RFL")) {
        reverse();
    } else if (code == QLatin1String("RLL")) {
        lightAll();
        reverse();
    } else if (code == QLatin1String("CR")) {
        rmsIa = rmsIb = rmsIc = 0.0;
    } else if (code == QLatin1String("AFL")) {
        rmsIb = rmsIc = 0.0;
    } else if (code == QLatin1String("ALL")) {
        rmsIa /= 10.0;
        rmsIb = rmsIc = 0.0;
    } else if (code == QLatin1String("APF")) {
        elementTurn(phaseIa);
        rmsIb = rmsIc = 0.0;
    } else if (code == QLatin1String("APFL")) {
        elementTurn(phaseIa);
        rmsIa /= 10.0;
        rmsIb = rmsIc = 0.0;
    } else if (code == QLatin1String("BFL")) {
        rmsIa = rmsIc = 0.0;
    } else if (code == QLatin1String("BLL")) {
        rmsIa = 0.0;
        rmsIb /= 10.0;
        rmsIc = 0.0;
    } else if (code == QLatin1String("BPF")) {
        elementTurn(phaseIb);
        rmsIa = rmsIc = 0.0;
    } else if (code == QLatin1String("BPFL")) {
        elementTurn(phaseIb);
        rmsIa = 0.0;
        rmsIb /= 10.0;
        rmsIc = 0.0;
    } else if (code == QLatin1String("CFL")) {
        rmsIa = rmsIb = 0.0;
    } else if (code == QLatin1String("CLL")) {
        rmsIa = rmsIb = 0.0;
        rmsIc /= 10.0;
    } else if (code == QLatin1String("CPF")) {
        elementTurn(phaseIc);
        rmsIa = rmsIb = 0.0;
    } else if (code == QLatin1String("CPFL")) {
        elementTurn(phaseIc);
        rmsIa = rmsIb = 0.0;
        rmsIc /= 10.0;
    } else {
        qWarning().noquote() << Q_FUNC_INFO << "Unknown WfgSetupName";
    }

    // A negative current is that many times the test current.
    for (double* rms : {&rmsIa, &rmsIb, &rmsIc}) {
        if (*rms < 0.0)
            *rms = *rms * -current;
    }

    for (int i = 0; i < 6; ++i) {
        if (getChannel(i).rms == 0.0)
            Channels::clearChannel(*this, i);
    }
}

WfgSetup WfgSetup::powerFactorSetup(const Service& service)
{
    WfgSetup setup(service);
    if (service == Service::wire3DeltaCg()) {
        setup.phaseIa += 30.0;
        setup.phaseIc += 30.0;
    } else {
        for (int i = 3; i < 6; ++i) {
            const WfgChannelRef c = setup.getChannel(i);
            if (notZero(c.rms))
                c.phase += 60.0;
        }
    }
    return setup;
}

ErrorCodeString WfgSetup::validateForService(bool checkKey, const Service& service) const
{
    const ErrorCodeString own = validate(checkKey);
    if (own.errorCode != 0)
        return own;

    const bool sp = service.isSpService();
    const auto fail = [](const QString& message) { return ErrorCodeString(4, message); };
    // Phases the same or 180 degrees apart.
    const auto samePhaseLine = [](double a, double b) {
        return std::fmod(positiveFmod(a, 360.0), 180.0) == std::fmod(positiveFmod(b, 360.0), 180.0);
    };
    const bool ia = notZero(rmsIa);
    const bool ib = notZero(rmsIb);
    const bool ic = notZero(rmsIc);

    for (int i = 0; i < 6; ++i) {
        const WfgChannelConstRef c = getChannel(i);
        const double serviceMagnitude = service.channel(static_cast<unsigned>(i)).magnitude;
        if (notZero(c.rms) && serviceMagnitude == 0.0)
            return fail(QStringLiteral("Channel %1 is not available in this service").arg(i));
        if (sp) {
            if (i == 1 && notZero(rmsVb))
                return fail(QStringLiteral("Single phase and Series parallel unit cannot use VB"));
            if (i == 2 && notZero(rmsVc))
                return fail(QStringLiteral("Single phase and Series parallel unit cannot use VC"));
            if (i == 4 && ib && ia && rmsIb != rmsIa)
                return fail(QStringLiteral("Series parallel unit cannot have different RMS values for IA and IB"));
            if (i == 5 && ic && ia && rmsIc != rmsIa)
                return fail(QStringLiteral("Series parallel unit cannot have different RMS values for IA and IC"));
            if (i == 5 && ic && ib && rmsIc != rmsIb)
                return fail(QStringLiteral("Series parallel unit cannot have different RMS values for IB and IC"));
            if (i == 4 && ib && ia && !samePhaseLine(phaseIb, phaseIa))
                return fail(QStringLiteral(
                    "Series parallel unit must have the same phase or 180° apart for IA and IB"));
            if (i == 5 && ic && ia && !samePhaseLine(phaseIc, phaseIa))
                return fail(QStringLiteral(
                    "Series parallel unit must have the same phase or 180° apart for IA and IC"));
            if (i == 5 && ic && ib && !samePhaseLine(phaseIc, phaseIb))
                return fail(QStringLiteral(
                    "Series parallel unit must have the same phase or 180° apart for IB and IC"));
            if (i == 4 && ib && ia && waveformIa != waveformIb)
                return fail(QStringLiteral("Series parallel unit cannot have different harmonics for IA and IB"));
            if (i == 5 && ic && ia && waveformIa != waveformIc)
                return fail(QStringLiteral("Series parallel unit cannot have different harmonics for IA and IC"));
            if (i == 5 && ic && ib && waveformIb != waveformIc)
                return fail(QStringLiteral("Series parallel unit cannot have different harmonics for IB and IC"));
        }
        if (serviceMagnitude != 0.0) {
            const ErrorCodeString shape = c.waveform.validate(false);
            if (shape.errorCode != 0)
                return fail(QStringLiteral("Invalid waveform: ") + shape.toString());
            const SynthWaveform::ChannelType channelType = c.waveform.waveformChannelType;
            if (c.waveform.waveformDataType != SynthWaveform::Sinusoidal) {
                const QString name = Channels::channelName(i);
                if (channelType == SynthWaveform::ChannelTypeUnknown)
                    return fail(QStringLiteral("Invalid waveform: Channel %1 has unknown channelType!").arg(name));
                if (i <= 2 && channelType != SynthWaveform::Voltage)
                    return fail(QStringLiteral("Invalid waveform: Channel %1 has non-voltage waveform!").arg(name));
                if (i >= 3 && channelType != SynthWaveform::Current)
                    return fail(QStringLiteral("Invalid waveform: Channel %1 has non-current waveform!").arg(name));
            }
        }
    }
    return own;
}

QJsonObject WfgSetup::toJson() const
{
    QJsonObject object = I_DbRecord::toJson();
    fields().write(*this, object);
    return object;
}

KeyValues WfgSetup::toKeyValue() const
{
    KeyValues row = I_DbRecord::toKeyValue();
    fields().writeRow(*this, row);
    return row;
}

ErrorCodeString WfgSetup::validate(bool checkKey) const
{
    const ErrorCodeString base = I_DbRecord::validate(checkKey);
    if (base.errorCode != 0)
        return base;
    for (int i = 0; i < 6; ++i) {
        const ErrorCodeString shape = getChannel(i).waveform.validate(checkKey);
        if (shape.errorCode != 0)
            return shape;
    }
    return ErrorCodeString();
}

bool WfgSetup::operator==(const WfgSetup& other) const
{
    return I_DbRecord::operator==(other) && fields().equal(*this, other);
}

WfgChannelRef WfgSetup::getChannel(int index)
{
    return Channels::channel(*this, index);
}

WfgChannelConstRef WfgSetup::getChannel(int index) const
{
    return Channels::channel(*this, index);
}

void WfgSetup::clearCurrents()
{
    Channels::clearCurrents(*this);
}

void WfgSetup::clearVoltages()
{
    Channels::clearVoltages(*this);
}

WfgSetup WfgSetup::withoutCurrents() const
{
    WfgSetup copy = *this;
    copy.clearCurrents();
    return copy;
}

WfgSetup WfgSetup::withoutVoltages() const
{
    WfgSetup copy = *this;
    copy.clearVoltages();
    return copy;
}

bool WfgSetup::isZero() const
{
    return Channels::isZero(*this);
}
