#pragma once

// What a waveform set-up and a waveform target share: the six channels
// Va, Vb, Vc, Ia, Ib, Ic (index 0 to 5) with their rms, phase and shape, and
// the frequency. Rec declares the members and, privately, the scratch values
// that back Va's phase and the channels outside 0 to 5:
//   double scratchRms, scratchPhase; SynthWaveform scratchWaveform;

#include "records/RecordFields.h"
#include "records/SynthWaveform.h"
#include "records/WfgChannelRef.h"

#include <QString>

template <typename Rec>
class WfgChannels
{
public:
    // The 18 columns in table order, each a JSON key of the same name. A
    // waveform's column holds only its name; its JSON key the whole object.
    static void addFields(RecordFields<Rec>& table)
    {
        table.column(QStringLiteral("rmsVa"), &Rec::rmsVa)
            .column(waveformColumn(QStringLiteral("waveformVa"), &Rec::waveformVa))
            .column(QStringLiteral("rmsVb"), &Rec::rmsVb)
            .column(QStringLiteral("phaseVb"), &Rec::phaseVb)
            .column(waveformColumn(QStringLiteral("waveformVb"), &Rec::waveformVb))
            .column(QStringLiteral("rmsVc"), &Rec::rmsVc)
            .column(QStringLiteral("phaseVc"), &Rec::phaseVc)
            .column(waveformColumn(QStringLiteral("waveformVc"), &Rec::waveformVc))
            .column(QStringLiteral("rmsIa"), &Rec::rmsIa)
            .column(QStringLiteral("phaseIa"), &Rec::phaseIa)
            .column(waveformColumn(QStringLiteral("waveformIa"), &Rec::waveformIa))
            .column(QStringLiteral("rmsIb"), &Rec::rmsIb)
            .column(QStringLiteral("phaseIb"), &Rec::phaseIb)
            .column(waveformColumn(QStringLiteral("waveformIb"), &Rec::waveformIb))
            .column(QStringLiteral("rmsIc"), &Rec::rmsIc)
            .column(QStringLiteral("phaseIc"), &Rec::phaseIc)
            .column(waveformColumn(QStringLiteral("waveformIc"), &Rec::waveformIc))
            .column(QStringLiteral("frequency"), &Rec::frequency);
    }

    // Va's phase is a scratch value of the record, 0 on every call; an index
    // outside 0 to 5 gives scratch values (0, 0, a default waveform). Writing
    // through them changes nothing that is stored, sent or compared.
    static WfgChannelRef channel(Rec& r, int index)
    {
        switch (index) {
        case 0:
            r.scratchPhase = 0.0;
            return {r.rmsVa, r.scratchPhase, r.waveformVa};
        case 1:
            return {r.rmsVb, r.phaseVb, r.waveformVb};
        case 2:
            return {r.rmsVc, r.phaseVc, r.waveformVc};
        case 3:
            return {r.rmsIa, r.phaseIa, r.waveformIa};
        case 4:
            return {r.rmsIb, r.phaseIb, r.waveformIb};
        case 5:
            return {r.rmsIc, r.phaseIc, r.waveformIc};
        default:
            r.scratchRms = 0.0;
            r.scratchPhase = 0.0;
            r.scratchWaveform.reset();
            return {r.scratchRms, r.scratchPhase, r.scratchWaveform};
        }
    }

    // Read-only: Va's phase and the dummies are shared constants.
    static WfgChannelConstRef channel(const Rec& r, int index)
    {
        static const double zero = 0.0;
        static const SynthWaveform sine;
        switch (index) {
        case 0:
            return {r.rmsVa, zero, r.waveformVa};
        case 1:
            return {r.rmsVb, r.phaseVb, r.waveformVb};
        case 2:
            return {r.rmsVc, r.phaseVc, r.waveformVc};
        case 3:
            return {r.rmsIa, r.phaseIa, r.waveformIa};
        case 4:
            return {r.rmsIb, r.phaseIb, r.waveformIb};
        case 5:
            return {r.rmsIc, r.phaseIc, r.waveformIc};
        default:
            return {zero, zero, sine};
        }
    }

    static void clearCurrents(Rec& r)
    {
        for (int i = 3; i < 6; ++i)
            clearChannel(r, i);
    }

    static void clearVoltages(Rec& r)
    {
        for (int i = 0; i < 3; ++i)
            clearChannel(r, i);
    }

    // rms 0, phase 0 and a plain sine.
    static void clearChannel(Rec& r, int index)
    {
        const WfgChannelRef c = channel(r, index);
        c.rms = 0.0;
        c.phase = 0.0;
        c.waveform.reset();
    }

    // All six rms exactly 0 (a NaN is not).
    static bool isZero(const Rec& r)
    {
        return r.rmsVa == 0.0 && r.rmsVb == 0.0 && r.rmsVc == 0.0 && r.rmsIa == 0.0
               && r.rmsIb == 0.0 && r.rmsIc == 0.0;
    }

    // "VA", "VB", "VC", "IA", "IB", "IC".
    static QString channelName(int index)
    {
        return QString(QLatin1Char(index < 3 ? 'V' : 'I')) + QLatin1Char(static_cast<char>('A' + index % 3));
    }

private:
    static typename FieldTable<Rec>::Field waveformColumn(const QString& name, SynthWaveform Rec::*member)
    {
        typename FieldTable<Rec>::Field f{
            name,
            [member](const Rec& r) { return QJsonValue((r.*member).toJson()); },
            [member](const QJsonValue& v, Rec& r) { readSynthWaveformJson(v, r.*member); },
            [member](const Rec& a, const Rec& b) { return a.*member == b.*member; }};
        f.toText = [member](const Rec& r) { return (r.*member).getWaveformName(); };
        f.fromText = [member](const QString& text, Rec& r) { (r.*member).setWaveformName(text); };
        return f;
    }
};
