#pragma once

#include "core/ErrorCodeString.h"
#include "core/I_Jsonable.h"
#include "core/JArray.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

// One user-defined export: the records it applies to (its target), the query
// that gives its rows, the regular-expression rules that rewrite the rows and
// the header, and the output file's name, extension and folder. Its JSON form
// is a one-member object {name: definition}.
class CustomExport : public I_Jsonable
{
public:
    // A regular-expression rule: pattern, format, description.
    using RegExDef = JArray<QString, 3>;

    enum Target {
        TargetUnknown = -1,
        TargetMeter = 0,
        TargetCt = 1,
        TargetVt = 2,
        TargetCharger = 3,
        TargetMeterSite = 4,
        TargetMeterSequenceResult = 5,
        TargetCtSequenceResult = 6,
        TargetVtSequenceResult = 7,
        TargetEvseSequenceResult = 8,
        TargetMeterSiteSequenceResult = 9
    };

    CustomExport() = default;
    explicit CustomExport(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    bool operator==(const CustomExport& other) const;
    bool operator!=(const CustomExport& other) const { return !(*this == other); }

    // Code 0, or 4 with the first failed rule's message.
    ErrorCodeString validate() const;

    // --- Placeholder names ---------------------------------------------------
    // "Unknown", "DateTimeStamp", "Username", "GUID", "Custom", "serials",
    // "resultKeys".
    static const QStringList& placeholderNames();
    // The first five: the names a file-name format may hold in <...>.
    static const QStringList& fileNamePlaceholderNames();

    // --- Targets ---------------------------------------------------------------
    static QString targetToString(int target);
    static int stringToTarget(const QString& name);
    // Every key but Unknown, ascending.
    static QList<int> getTargetNames();
    static bool isResultTarget(int target);
    static QStringList getAllowedQueryParams(int target);
    static QStringList getTargetQueryParams(const QString& query, int target, QStringList& otherParams);

    // --- Field checks (empty text when valid) ----------------------------------
    static QString validateRegExDef(const QString& regex, const QString& format);
    static QString validateHeaderRegExDef(const QString& regex, const QString& format);
    static QVector<int> getCaptureIndices(const QString& format, int* maxIndex = nullptr);
    static QStringList getFileNameParams(const QString& format);
    static QString getFileNameParamType(const QString& param);
    static QString validateFileNameFormat(const QString& format, const QString& ext);
    static QString validateFileExt(const QString& ext);
    static bool isValidFileName(const QString& text);

    QString name;
    int target = TargetUnknown;
    QString query;
    bool processHeader = false;
    RegExDef headerRegExDef;
    QVector<RegExDef> regExDef;
    QString fileNameFormat;
    QString fileExt;
    QString outputDir;
};
