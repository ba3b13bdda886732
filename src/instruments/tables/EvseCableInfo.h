#pragma once

#include <QMap>
#include <QString>

// One EV charging cable with its ratings.
class EvseCableInfo
{
public:
    EvseCableInfo() = default;
    EvseCableInfo(const QString& name, int isDc, int code2, double rating1, double rating2,
                  double rating3);

    bool operator==(const EvseCableInfo& o) const;
    bool operator!=(const EvseCableInfo& o) const { return !(*this == o); }

    // The built-in cables, each built once on first use.
    static const EvseCableInfo& CCS1_AC_Cable();
    static const EvseCableInfo& CCS1_DC_Cable();
    static const EvseCableInfo& Tesla_AC_Cable();
    static const EvseCableInfo& Tesla_DC_Cable();

    QString name;
    int isDc = 0; // 1 for the DC cables
    int code2 = 0;
    double rating1 = 80.0;
    double rating2 = 80.0;
    double rating3 = 80.0;
};

// Name -> record of the built-in cables.
const QMap<QString, EvseCableInfo>& evseCableInfos();
// A copy of the named cable; a default record (empty name) when unknown.
EvseCableInfo getEvseCableInfo(const QString& name);
