#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>

// A comparator module a Fennick comparator works with. Exchanged with the
// instruments as JSON inside their fixed configuration.
class ComparatorDevInfo
{
public:
    enum COMPARATOR_TYPE : int {
        UnknownComparator = -1,
        CurrentComparator = 0,
        VoltageComparator = 1,
    };

    ComparatorDevInfo() = default;
    // Starts from the defaults; reads each key present with the right JSON type.
    explicit ComparatorDevInfo(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const { return toJson(); }

    bool operator==(const ComparatorDevInfo& o) const;
    bool operator!=(const ComparatorDevInfo& o) const { return !(*this == o); }

    // The built-in models, each built once on first use.
    static const ComparatorDevInfo& OMBREL_C2();
    static const ComparatorDevInfo& OMBREL_V2();
    static const ComparatorDevInfo& OMBREL_C2X();
    static const ComparatorDevInfo& OMBREL_C2_1();

    QString m_model;
    COMPARATOR_TYPE m_ombrelType = CurrentComparator;
    int m_refIndex = 0;
    int m_errIndex = 1;
    int m_tutIndex = 2;
    double m_maxRefRms = 200.0;
    double m_maxErrRms = 2.0;
    double m_hamMinRef = 0.1;
    double m_zeroPointRms = 0.001;
    double m_fullScaleRms = 120.0;
    bool m_hasAutoRundown = true;
    bool m_hasErrorSignal = false;
    bool m_has5A1Arelay = false;
    bool m_hasRatioMismatchRelay = false;
};

// Value -> name of the comparator types.
const QMap<int, QString>& comparatorTypeNames();
// The name of the type; "UnknownComparator" for a value without an entry.
QJsonValue comparatorTypeToJson(const ComparatorDevInfo::COMPARATOR_TYPE& type);
// A JSON string gives the type of that exact name, or -1; any other JSON
// value leaves `type` unchanged.
void comparatorTypeFromJson(const QJsonValue& value, ComparatorDevInfo::COMPARATOR_TYPE& type);

// Model name -> record of the four built-in models.
const QMap<QString, ComparatorDevInfo>& comparatorDevInfos();
// A copy of the named model's record; the OMBREL-C2 record when unknown.
ComparatorDevInfo getComparatorDevInfo(const QString& model);
