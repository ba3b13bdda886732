/*
 * Defines the built-in charging cables as shared constants and finds them by name through a map
 * filled on first use.
 */
#include "instruments/tables/EvseCableInfo.h"

EvseCableInfo::EvseCableInfo(const QString& name, int isDc, int code2, double rating1,
                             double rating2, double rating3)
    : name(name), isDc(isDc), code2(code2), rating1(rating1), rating2(rating2), rating3(rating3)
{
}

bool EvseCableInfo::operator==(const EvseCableInfo& o) const
{
    return name == o.name && isDc == o.isDc && code2 == o.code2 && rating1 == o.rating1
        && rating2 == o.rating2 && rating3 == o.rating3;
}

const EvseCableInfo& EvseCableInfo::CCS1_AC_Cable()
{
    // Built on the first call; later calls return the same object, so the reference can be kept.
    static const EvseCableInfo info("CCS1_AC_Cable", 0, 0, 80.0, 80.0, 80.0);
    return info;
}

const EvseCableInfo& EvseCableInfo::CCS1_DC_Cable()
{
    static const EvseCableInfo info("CCS1_DC_Cable", 1, 0, 350.0, 350.0, 80.0);
    return info;
}

const EvseCableInfo& EvseCableInfo::Tesla_AC_Cable()
{
    static const EvseCableInfo info("Tesla_AC_Cable", 0, 0, 80.0, 80.0, 80.0);
    return info;
}

const EvseCableInfo& EvseCableInfo::Tesla_DC_Cable()
{
    static const EvseCableInfo info("Tesla_DC_Cable", 1, 0, 400.0, 200.0, 80.0);
    return info;
}

const QMap<QString, EvseCableInfo>& evseCableInfos()
{
    static const QMap<QString, EvseCableInfo> map = [] {
        QMap<QString, EvseCableInfo> m;
        // A cable has to be listed here to be found by name. The loop goes over pointers, so a
        // record is copied just once, into the map.
        for (const EvseCableInfo* c :
             {&EvseCableInfo::CCS1_AC_Cable(), &EvseCableInfo::CCS1_DC_Cable(),
              &EvseCableInfo::Tesla_AC_Cable(), &EvseCableInfo::Tesla_DC_Cable()})
            m.insert(c->name, *c);
        return m;
    }();
    return map;
}

EvseCableInfo getEvseCableInfo(const QString& name)
{
    // An unknown name yields isDc 0 and three ratings of 80, the same values as an AC cable; only
    // the empty name tells them apart.
    return evseCableInfos().value(name, EvseCableInfo());
}
