/*
 * Defines the built-in tester models as shared constants and looks them up by name through a map
 * of copies, with the first model as fallback.
 */
#include "instruments/tables/DallixModelInfo.h"

DallixModelInfo::DallixModelInfo(const QString& name, bool modelFlag, double rating1,
                                 double rating2, double rating3, double rating4, double rating5,
                                 double rating6)
    : name(name), modelFlag(modelFlag), rating1(rating1), rating2(rating2), rating3(rating3),
      rating4(rating4), rating5(rating5), rating6(rating6)
{
}

bool DallixModelInfo::operator==(const DallixModelInfo& o) const
{
    // A default-built record has the same ratings as W7180 but still compares unequal, because its
    // name is empty and its flag false.
    return name == o.name && modelFlag == o.modelFlag && rating1 == o.rating1
        && rating2 == o.rating2 && rating3 == o.rating3 && rating4 == o.rating4
        && rating5 == o.rating5 && rating6 == o.rating6;
}

const DallixModelInfo& DallixModelInfo::W7180()
{
    static const DallixModelInfo info("W7180", true, 600.0, 100.0, 100.0, 1100.0, 220.0, 220.0);
    return info;
}

const DallixModelInfo& DallixModelInfo::W7460()
{
    static const DallixModelInfo info("W7460", true, 600.0, 100.0, 100.0, 1100.0, 700.0, 350.0);
    return info;
}

const QMap<QString, DallixModelInfo>& dallixModelInfos()
{
    // The keys come from the records themselves, so key and name can't drift apart.
    static const QMap<QString, DallixModelInfo> map{
        {DallixModelInfo::W7180().name, DallixModelInfo::W7180()},
        {DallixModelInfo::W7460().name, DallixModelInfo::W7460()},
    };
    return map;
}

DallixModelInfo getDallixModelInfo(const QString& name)
{
    // A caller that must detect an unknown model has to compare the returned name with the one it
    // asked for.
    return dallixModelInfos().value(name, DallixModelInfo::W7180());
}
