#pragma once

#include <QMap>
#include <QString>

// One Dallix tester model with its ratings.
class DallixModelInfo
{
public:
    DallixModelInfo() = default;
    DallixModelInfo(const QString& name, bool modelFlag, double rating1, double rating2,
                    double rating3, double rating4, double rating5, double rating6);

    bool operator==(const DallixModelInfo& o) const;
    bool operator!=(const DallixModelInfo& o) const { return !(*this == o); }

    // The built-in models, each built once on first use.
    static const DallixModelInfo& W7180();
    static const DallixModelInfo& W7460();

    QString name;
    bool modelFlag = false;
    double rating1 = 600.0;
    double rating2 = 100.0;
    double rating3 = 100.0;
    double rating4 = 1100.0;
    double rating5 = 220.0;
    double rating6 = 220.0;
};

// Name -> record of the built-in models.
const QMap<QString, DallixModelInfo>& dallixModelInfos();
// A copy of the named model; the W7180 record when unknown.
DallixModelInfo getDallixModelInfo(const QString& name);
