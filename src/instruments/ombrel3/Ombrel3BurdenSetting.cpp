#include "instruments/ombrel3/Ombrel3BurdenSetting.h"

#define KELM_BURDEN_SETTING(function, text, selector, limit)                    \
    const Ombrel3BurdenSetting& Ombrel3BurdenSetting::function()                \
    {                                                                           \
        static const Ombrel3BurdenSetting s(QStringLiteral(text), selector, limit); \
        return s;                                                               \
    }

KELM_BURDEN_SETTING(E_0_04, "E-0.04", 1, 20.0)
KELM_BURDEN_SETTING(E_0_2, "E-0.2", 2, 20.0)
KELM_BURDEN_SETTING(B_0_1, "B-0.1", 3, 20.0)
KELM_BURDEN_SETTING(B_0_2, "B-0.2", 4, 20.0)
KELM_BURDEN_SETTING(B_0_5, "B-0.5", 5, 20.0)
KELM_BURDEN_SETTING(B_0_9, "B-0.9", 6, 20.0)
KELM_BURDEN_SETTING(B_1_8, "B-1.8", 8, 20.0)
KELM_BURDEN_SETTING(B_1, "B-1", 7, 20.0)
KELM_BURDEN_SETTING(B_2, "B-2", 9, 10.0)
KELM_BURDEN_SETTING(B_4, "B-4", 10, 10.0)
KELM_BURDEN_SETTING(B_8, "B-8", 11, 10.0)
KELM_BURDEN_SETTING(EXT, "EXT", 12, 20.0)
KELM_BURDEN_SETTING(BYP, "BYP", 0, 20.0)
KELM_BURDEN_SETTING(DMG, "DMG", 13, 20.0)

#undef KELM_BURDEN_SETTING

const QVector<Ombrel3BurdenSetting>& ombrel3BurdenSettings()
{
    using S = Ombrel3BurdenSetting;
    static const QVector<S> list{S::E_0_04(), S::E_0_2(), S::B_0_1(), S::B_0_2(), S::B_0_5(),
                                 S::B_0_9(),  S::B_1_8(), S::B_1(),   S::B_2(),   S::B_4(),
                                 S::B_8(),    S::EXT(),   S::BYP(),   S::DMG()};
    return list;
}

Ombrel3BurdenSetting::Ombrel3BurdenSetting(const QString& settingName, int settingSelector,
                                           double settingLimit)
    : name(settingName)
    , selector(settingSelector)
    , limit(settingLimit)
{
}

Ombrel3BurdenSetting::Ombrel3BurdenSetting(const QString& settingName)
{
    for (const Ombrel3BurdenSetting& s : ombrel3BurdenSettings()) {
        if (s.name == settingName) {
            *this = s;
            break;
        }
    }
}

bool Ombrel3BurdenSetting::operator==(const Ombrel3BurdenSetting& other) const
{
    return name == other.name && selector == other.selector && limit == other.limit;
}
