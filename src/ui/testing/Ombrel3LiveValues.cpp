/*
 * Picks the numbers for the two live views. During a sequence basic reads the comparator data of
 * the status, otherwise the result rows; engineering reads the status alone and returns finished
 * texts. The summary set replaces the running one while a measurement is being taken or held. For
 * the comparator basic stays with the Avg sets, whereas engineering switches between Avg and Std
 * by the format's rawData.
 */
#include "ui/testing/Ombrel3LiveValues.h"

#include "ui/testing/Ombrel3ValueFormat.h"

Ombrel3LiveValues Ombrel3LiveValues::basic(const Ombrel3Status& status,
                                           const QVector<QPair<int32_t, CtTestResult>>& rows, bool showAccClass)
{
    Ombrel3LiveValues values;
    if (status.operatingMode == Ombrel3Status::sequence) {
        const Ombrel3Ombrel& s = status.isRwbMeasuringOrHolding ? status.ombrelSummaryAvg : status.ombrelAvg;
        values.reference = s.rmsRef;
        values.tut = s.rmsTutComputed;
        values.rcf = s.rcfComputed;
        values.phase = s.phaseTutComputed;
        values.accClass = showAccClass ? s.accClassComputed : s.tcfComputed;
        return values;
    }
    // Keeps its default values when there are no rows or the last row has no measurement; earlier
    // rows are not searched.
    CtBurdenAndRatioMeasurement m;
    if (!rows.isEmpty() && !rows.last().second.burdenAndRatioMeasurements.isEmpty())
        m = rows.last().second.burdenAndRatioMeasurements.last();
    // The reference is derived from the other two values: 5 A secondary with an RCF of 1.002 gives
    // 5.01 A.
    values.reference = m.secCurrent * m.rcf;
    values.tut = m.secCurrent;
    values.rcf = m.rcf;
    values.phase = m.deltaPhase;
    values.accClass = showAccClass ? m.computedAccClass : m.correctionFactor();
    return values;
}

QMap<QString, QString> Ombrel3LiveValues::engineering(const Ombrel3Status& status, const Ombrel3ValueFormat& format)
{
    const bool summary = status.isRwbMeasuringOrHolding;
    // Comparator and burden are chosen by the same two flags, so the texts of one call come from
    // matching sets.
    const Ombrel3Ombrel& c = format.rawData ? (summary ? status.ombrelSummaryAvg : status.ombrelAvg)
                                            : (summary ? status.ombrelSummaryStd : status.ombrelStd);
    const Ombrel3Burden& b = format.rawData ? (summary ? status.burdenSummaryAvg : status.burdenAvg)
                                            : (summary ? status.burdenSummaryStd : status.burdenStd);
    const auto fixed = &Ombrel3ValueFormat::fixed;
    const QString degree = QStringLiteral("°");
    const QString percent = QStringLiteral("%");

    QMap<QString, QString> texts;
    texts.insert(QStringLiteral("txtRefRms"), fixed(c.rmsRef, 5));
    texts.insert(QStringLiteral("txtErrRms"), fixed(c.rmsErrChan, 5));
    texts.insert(QStringLiteral("txtTutMRms"), fixed(c.rmsTutMeasured, 5));
    texts.insert(QStringLiteral("txtTutCRms"), fixed(c.rmsTutComputed, 5));
    texts.insert(QStringLiteral("txtVoltRms"), fixed(b.voltage, 5));
    // Phases are relative to the reference, so its own is a constant 0, formatted like the other
    // current phases.
    texts.insert(QStringLiteral("txtRefPhase"), format.phase(0.0));
    texts.insert(QStringLiteral("txtErrPhase"), format.phase(c.phaseErrChan));
    texts.insert(QStringLiteral("txtTutMPhase"), format.phase(c.phaseTutMeasured));
    texts.insert(QStringLiteral("txtTutCPhase"), format.phase(c.phaseTutComputed));
    // The burden angle gets a plain degree sign here instead of going through format.phase as the
    // current angles do.
    texts.insert(QStringLiteral("txtVoltPhase"), fixed(b.phase, 3) + degree);
    texts.insert(QStringLiteral("txtMeasRCF"), format.rcf(c.rcfMeasured));
    texts.insert(QStringLiteral("txtCalcRCF"), format.rcf(c.rcfComputed));
    texts.insert(QStringLiteral("txtMeasPhaseErr"), format.phase(c.phaseErrMeasured));
    texts.insert(QStringLiteral("txtCalcPhaseErr"), format.phase(c.phaseErrComputed));
    // This field and the next show either the class or the TCF under one key, depending on
    // showAccClass.
    texts.insert(QStringLiteral("txtMeasTCF"), fixed(format.showAccClass ? c.accClassMeasured : c.tcfMeasured, 4));
    texts.insert(QStringLiteral("txtCalcTCF"), fixed(format.showAccClass ? c.accClassComputed : c.tcfComputed, 4));
    texts.insert(QStringLiteral("txtZRms"), Ombrel3ValueFormat::general(b.impedance));
    texts.insert(QStringLiteral("txtZPhase"), fixed(b.phase, 3) + degree);
    // THD is held as a fraction: 0.0123 shows as 1.23 percent.
    texts.insert(QStringLiteral("txtTHDRef"), fixed(status.thdRef * 100.0, 5) + percent);
    texts.insert(QStringLiteral("txtTHDErr"), fixed(status.thdError * 100.0, 5) + percent);
    texts.insert(QStringLiteral("txtTHDTutDir"), fixed(status.thdTutMeas * 100.0, 5) + percent);
    return texts;
}
