/*
 * Holds the nominal presets of the known meter forms and answers lookups by form number. Small
 * helper functions describe the recurring channel pairings and service sets, and a macro combines
 * them into one shared constant per form. The constants are copied into a list, highest form
 * first, from which the form numbers and the self-contained and transformer-rated lists are
 * derived. Each list is built on first use and pulls in the ones it depends on, so callers need no
 * set-up order.
 */
#include "instruments/tables/MeterFormPreset.h"

#include <cstdlib>

namespace {

using PowerPairs = MeterFormPreset::PowerPairs;

// Channels -99 = none.
MetPowerPair pair(int v1, int v2, int i1, int i2, double factor)
{
    return MetPowerPair(true, v1, v2, i1, i2, factor);
}

// An element the form lacks.
MetPowerPair off()
{
    // Fills the slot of a missing element so that the others keep their index: C is at index 2
    // even when B is absent.
    return MetPowerPair(false, -99, -99, -99, -99, 0.0);
}

// The channel-pair schemes of the presets, elements A, B, C.
PowerPairs p1() { return {pair(0, -99, 3, -99, 1.0), off(), off()}; }
// A single element across two voltage channels, 0 and 2, and two current channels, 3 and 5, with a
// factor of 0.5.
PowerPairs p2() { return {pair(0, 2, 3, 5, 0.5), off(), off()}; }
PowerPairs p3() { return {pair(0, -99, 3, -99, 1.0), off(), pair(2, -99, 5, -99, 1.0)}; }
// Elements A and C both name current channel 4 as their second current. Voltage channel 1 is used
// by neither.
PowerPairs p4() { return {pair(0, -99, 3, 4, 1.0), off(), pair(2, -99, 5, 4, 1.0)}; }
// Only element A spans two voltages and two currents and takes the factor 0.5; element C is a
// plain pair with 1.0.
PowerPairs p5() { return {pair(0, 1, 3, 4, 0.5), off(), pair(2, -99, 5, -99, 1.0)}; }
PowerPairs p6()
{
    return {pair(0, -99, 3, -99, 1.0), pair(1, -99, 4, -99, 1.0), pair(2, -99, 5, -99, 1.0)};
}
// Element A spans voltages 0 and 1 like the scheme p5, but has one current channel and keeps the
// factor 1.0, so the two schemes aren't interchangeable.
PowerPairs p7() { return {pair(0, 1, 3, -99, 1.0), off(), pair(2, -99, 5, -99, 1.0)}; }

// The sets of field services.
QVector<Service> s1() { return {Service::wire2Ph1()}; }
QVector<Service> s2() { return {Service::wire3Ph1()}; }
QVector<Service> s3()
{
    return {Service::wire3Ph1(), Service::wire3DeltaCg(), Service::wire3Network(),
            Service::wire4Wye2V2I()};
}
QVector<Service> s4()
{
    // The set s3 without its last service, wire4Wye2V2I.
    return {Service::wire3Ph1(), Service::wire3DeltaCg(), Service::wire3Network()};
}
QVector<Service> s5()
{
    // The set s3 with wire4Delta3V2I added at the end.
    return {Service::wire3Ph1(), Service::wire3DeltaCg(), Service::wire3Network(),
            Service::wire4Wye2V2I(), Service::wire4Delta3V2I()};
}
QVector<Service> s6() { return {Service::wire4Wye2V3I()}; }
QVector<Service> s7() { return {Service::wire4Delta()}; }
QVector<Service> s8() { return {Service::wire4Wye(), Service::wire4Delta()}; }

// Highest form first.
QVector<const MeterFormPreset*> builtInPresets()
{
    using M = MeterFormPreset;
    // This order carries through to the derived lists, so a new form goes in at its descending
    // place. It also needs a declaration in the class and a row in the table below; left out here,
    // it would be reachable by its accessor but unknown to lookups.
    return {&M::form166(), &M::form145(), &M::form136(), &M::form135(), &M::form125(),
            &M::form116(), &M::form112(), &M::form109(), &M::form106(), &M::form103(),
            &M::form76(),  &M::form66(),  &M::form56(),  &M::form45(),  &M::form39(),
            &M::form36(),  &M::form35(),  &M::form32(),  &M::form29(),  &M::form26(),
            &M::form25(),  &M::form17(),  &M::form16(),  &M::form15(),  &M::form14(),
            &M::form13(),  &M::form12(),  &M::form11(),  &M::form10(),  &M::form9(),
            &M::form8(),   &M::form6(),   &M::form5(),   &M::form4(),   &M::form3(),
            &M::form2(),   &M::form1()};
}

QVector<MeterFormPreset> presetsWhere(bool selfContained)
{
    QVector<MeterFormPreset> presets;
    // Filters the full list in sequence, which keeps the highest form first in the result.
    for (const MeterFormPreset& p : meterFormPresets()) {
        if (p.selfContained == selfContained)
            presets.append(p);
    }
    return presets;
}

} // namespace

MeterFormPreset::MeterFormPreset(quint8 form, bool selfContained, double voltage, int meterClass,
                                 double kh, bool extraFlag, bool hasMeterView,
                                 const PowerPairs& powerPairs, const Service& service,
                                 const QVector<Service>& services)
    : form(form), selfContained(selfContained), voltage(voltage), meterClass(meterClass), kh(kh),
      extraFlag(extraFlag), hasMeterView(hasMeterView), powerPairs(powerPairs), service(service),
      services(services)
{
}

bool MeterFormPreset::usesChannel(int channel) const
{
    for (const MetPowerPair& p : powerPairs) {
        for (int c : {p.v1, p.v2, p.i1, p.i2}) {
            // Signs of stored channels are ignored. The marker -99 turns into 99, outside the
            // channel range 0 to 5, so an absent channel never matches a real one. With the scheme
            // p4, channel 4 gives true and channel 1 false; a negative argument gives false.
            if (channel == std::abs(c))
                return true;
        }
    }
    return false;
}

bool MeterFormPreset::operator==(const MeterFormPreset& o) const
{
    // The form number takes part, so forms 12 and 13 compare unequal although their other values
    // are the same.
    return form == o.form && selfContained == o.selfContained && voltage == o.voltage
        && meterClass == o.meterClass && kh == o.kh && extraFlag == o.extraFlag
        && hasMeterView == o.hasMeterView && powerPairs == o.powerPairs && service == o.service
        && services == o.services;
}

// form, self-contained, voltage, class, Kh, extra flag, meter view, pairs, service, services
#define KELM_FORM_PRESET(number, sc, volts, cls, kh, extra, meterView, pairs, spService, set) \
    const MeterFormPreset& MeterFormPreset::form##number()                                   \
    {                                                                                        \
        static const MeterFormPreset preset(number, sc, volts, cls, kh, extra, meterView,    \
                                            pairs(), Service::spService(), set());           \
        return preset;                                                                       \
    }

// The number serves twice, as the accessor's suffix and as the form value. The scheme and set are
// given as bare function names, which the macro calls when the preset is first built. Row 2, for
// example, defines form2() with 240.0, class 200, Kh 7.2, a meter view, the pairs of p2(), the
// service spWire3Residential() and the set s2().
KELM_FORM_PRESET(1, true, 120.0, 100, 1.8, false, false, p1, spWire2Ph1, s1)
KELM_FORM_PRESET(2, true, 240.0, 200, 7.2, false, true, p2, spWire3Residential, s2)
KELM_FORM_PRESET(3, false, 120.0, 20, 0.6, false, false, p1, spWire2Ph1, s1)
KELM_FORM_PRESET(4, false, 240.0, 20, 0.6, false, true, p2, spWire3Residential, s2)
KELM_FORM_PRESET(5, false, 120.0, 20, 1.2, false, false, p3, spWire3Network, s3)
KELM_FORM_PRESET(6, false, 120.0, 20, 1.8, false, false, p4, spWire4Wye2V3I, s6)
KELM_FORM_PRESET(8, false, 240.0, 20, 2.4, false, true, p5, spWire4Delta, s7)
KELM_FORM_PRESET(9, false, 120.0, 20, 1.8, false, false, p6, spWire4Wye, s8)
KELM_FORM_PRESET(10, false, 120.0, 20, 1.8, false, false, p6, spWire4Wye, s8)
KELM_FORM_PRESET(11, false, 120.0, 20, 2.4, false, false, p6, spWire4Wye, s7)
KELM_FORM_PRESET(12, true, 120.0, 200, 14.4, false, false, p3, spWire3Network, s3)
KELM_FORM_PRESET(13, true, 120.0, 200, 14.4, false, false, p3, spWire3Network, s3)
KELM_FORM_PRESET(14, true, 120.0, 200, 21.6, false, false, p4, spWire4Wye2V3I, s6)
KELM_FORM_PRESET(15, true, 240.0, 200, 28.8, false, true, p5, spWire4Delta, s7)
KELM_FORM_PRESET(16, true, 120.0, 200, 21.6, false, false, p6, spWire4Wye, s8)
KELM_FORM_PRESET(17, true, 120.0, 200, 21.6, false, false, p6, spWire4Wye, s7)
KELM_FORM_PRESET(25, true, 120.0, 200, 14.4, false, false, p3, spWire3Network, s3)
KELM_FORM_PRESET(26, false, 120.0, 20, 1.2, false, false, p3, spWire3Network, s3)
KELM_FORM_PRESET(29, false, 120.0, 20, 1.2, false, false, p4, spWire4Wye2V3I, s6)
KELM_FORM_PRESET(32, true, 120.0, 200, 14.4, true, false, p3, spWire3Network, s3)
KELM_FORM_PRESET(35, false, 120.0, 20, 1.2, false, false, p3, spWire3Network, s3)
KELM_FORM_PRESET(36, false, 120.0, 20, 1.8, false, false, p4, spWire4Wye2V3I, s6)
KELM_FORM_PRESET(39, false, 120.0, 20, 1.8, false, false, p6, spWire4Wye, s8)
KELM_FORM_PRESET(45, false, 120.0, 20, 1.2, false, true, p7, spWire3Network, s5)
KELM_FORM_PRESET(56, false, 120.0, 20, 1.2, false, true, p7, spWire3Network, s5)
KELM_FORM_PRESET(66, false, 120.0, 20, 1.2, false, false, p3, spWire3Network, s3)
KELM_FORM_PRESET(76, false, 120.0, 20, 1.8, false, false, p4, spWire4Wye2V3I, s6)
KELM_FORM_PRESET(103, false, 120.0, 20, 0.6, true, false, p1, spWire2Ph1, s1)
KELM_FORM_PRESET(106, false, 120.0, 20, 1.8, true, false, p4, spWire4Wye2V3I, s6)
KELM_FORM_PRESET(109, false, 120.0, 20, 1.8, true, false, p6, spWire4Wye, s8)
KELM_FORM_PRESET(112, true, 120.0, 200, 14.4, true, false, p3, spWire3Network, s4)
KELM_FORM_PRESET(116, true, 120.0, 200, 21.6, true, false, p6, spWire4Wye, s8)
KELM_FORM_PRESET(125, true, 120.0, 200, 14.4, true, false, p3, spWire3Network, s4)
KELM_FORM_PRESET(135, false, 120.0, 20, 1.2, true, false, p3, spWire3Network, s4)
KELM_FORM_PRESET(136, false, 120.0, 20, 1.8, true, false, p4, spWire4Wye2V3I, s6)
KELM_FORM_PRESET(145, false, 120.0, 20, 1.2, true, true, p7, spWire3Network, s5)
KELM_FORM_PRESET(166, false, 120.0, 20, 1.2, true, false, p3, spWire3Network, s4)

#undef KELM_FORM_PRESET

const QVector<MeterFormPreset>& meterFormPresets()
{
    static const QVector<MeterFormPreset> presets = [] {
        QVector<MeterFormPreset> list;
        // Copies the presets, so entries here equal the accessors' objects in value but not in
        // address; compare with == and not by pointer.
        for (const MeterFormPreset* p : builtInPresets())
            list.append(*p);
        return list;
    }();
    return presets;
}

const QVector<quint8>& meterForms()
{
    static const QVector<quint8> forms = [] {
        QVector<quint8> list;
        // Index i here belongs to index i of the preset list, since both come from the same walk.
        for (const MeterFormPreset& p : meterFormPresets())
            list.append(p.form);
        return list;
    }();
    return forms;
}

const QVector<MeterFormPreset>& selfContainedPresets()
{
    // Filtered once and then shared; the full list is built first if nothing has asked for it yet.
    static const QVector<MeterFormPreset> presets = presetsWhere(true);
    return presets;
}

const QVector<MeterFormPreset>& transformerRatedPresets()
{
    static const QVector<MeterFormPreset> presets = presetsWhere(false);
    return presets;
}

MeterFormPreset getMeterFormPreset(quint8 form)
{
    // Walks the whole list: a later entry of the same number would win.
    MeterFormPreset found;
    for (const MeterFormPreset& p : meterFormPresets()) {
        if (p.form == form)
            found = p;
    }
    // With no match, such as form 7, this is still the default preset. Its form, class and Kh are
    // 0, so check the form before dividing by Kh.
    return found;
}
