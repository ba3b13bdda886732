#pragma once

#include "remote/records/RecordFields.h"

#include <QString>

namespace kelmremote {

// One channel of a waveform setup or target: references into the record,
// or into the record's fallbacks where the channel has no such field.
struct WaveformChannelRef
{
    double& magnitude;
    double& phase;
    QString& file;
};

// The channel fields shared by waveform setups and targets.
namespace WaveformChannels {

// Channel indices: 0 VA, 1 VB, 2 VC, 3 IA, 4 IB, 5 IC. VA is the reference
// channel and has no phase.
template<typename R>
void addFields(RecordFields<R>& table)
{
    table.real(QStringLiteral("VA"), &R::VA)
        .text(QStringLiteral("VA_file"), &R::VA_file)
        .real(QStringLiteral("VB"), &R::VB)
        .real(QStringLiteral("VB_phase"), &R::VB_phase)
        .text(QStringLiteral("VB_file"), &R::VB_file)
        .real(QStringLiteral("VC"), &R::VC)
        .real(QStringLiteral("VC_phase"), &R::VC_phase)
        .text(QStringLiteral("VC_file"), &R::VC_file)
        .real(QStringLiteral("IA"), &R::IA)
        .real(QStringLiteral("IA_phase"), &R::IA_phase)
        .text(QStringLiteral("IA_file"), &R::IA_file)
        .real(QStringLiteral("IB"), &R::IB)
        .real(QStringLiteral("IB_phase"), &R::IB_phase)
        .text(QStringLiteral("IB_file"), &R::IB_file)
        .real(QStringLiteral("IC"), &R::IC)
        .real(QStringLiteral("IC_phase"), &R::IC_phase)
        .text(QStringLiteral("IC_file"), &R::IC_file)
        .real(QStringLiteral("frequency"), &R::frequency)
        .flag(QStringLiteral("lineLock"), &R::lineLock);
}

// The fallbacks are the record's own and are cleared on every call, so a
// value written through one never shows up in a later view.
template<typename R>
WaveformChannelRef channel(R& record, int index, double& fallbackMagnitude, double& fallbackPhase,
                           QString& fallbackFile)
{
    fallbackMagnitude = 0.0;
    fallbackPhase = 0.0;
    fallbackFile.clear();
    switch (index) {
    case 0:
        return {record.VA, fallbackPhase, record.VA_file};
    case 1:
        return {record.VB, record.VB_phase, record.VB_file};
    case 2:
        return {record.VC, record.VC_phase, record.VC_file};
    case 3:
        return {record.IA, record.IA_phase, record.IA_file};
    case 4:
        return {record.IB, record.IB_phase, record.IB_file};
    case 5:
        return {record.IC, record.IC_phase, record.IC_file};
    default:
        return {fallbackMagnitude, fallbackPhase, fallbackFile};
    }
}

// A NaN counts as output.
template<typename R>
bool hasOutput(const R& record)
{
    return !(record.VA == 0.0 && record.VB == 0.0 && record.VC == 0.0 && record.IA == 0.0
             && record.IB == 0.0 && record.IC == 0.0);
}

} // namespace WaveformChannels

} // namespace kelmremote
