#pragma once

#include "core/ErrorCodeString.h"
#include "core/I_Jsonable.h"
#include "instruments/types/Version.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>

// The user preferences of a Fennick comparator (revision 2.0.0r). A
// document without "rev" is the older form and is converted while read.
// The enumerations are held as ints, -1 unknown, and travel as texts.
class FennickPreferences : public I_Jsonable
{
public:
    enum absoluteVsRatio { absoluteVsRatioUnknown = -1, absoluteValues = 0, percentRatio = 1 };
    enum resultType { resultTypeUnknown = -1, rcf = 0, percentError = 1 };
    enum phaseType { phaseTypeUnknown = -1, degrees = 0, milliRads = 1, minutes = 2 };
    enum ReferenceAmps { ReferenceAmpsUnknown = -1, OneAmp = 1, FiveAmps = 5 };

    static Version currentRev() { return Version(2, 0, 0, 'r'); }

    FennickPreferences() = default;
    explicit FennickPreferences(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    // Code 4 with the message of the first failed check.
    ErrorCodeString validate() const;

    // insertedBy and insertedDateTime are not compared.
    bool operator==(const FennickPreferences& other) const;
    bool operator!=(const FennickPreferences& other) const { return !(*this == other); }

    // Texts of the enumerations: an unlisted value gives the unknown text;
    // an unlisted text (case counts) gives -1.
    static QString absoluteVsRatioToText(int value);
    static int absoluteVsRatioFromText(const QString& text);
    static QString resultTypeToText(int value);
    static int resultTypeFromText(const QString& text);
    static QString phaseTypeToText(int value);
    static int phaseTypeFromText(const QString& text);
    static QString referenceAmpsToText(int value);
    static int referenceAmpsFromText(const QString& text);

    Version rev = currentRev();
    qint32 avrType = absoluteValues;
    qint32 rType = rcf;
    qint32 mType = degrees;
    bool enableAutoRundown = true;
    bool enableAutoPrint = true;
    bool enableHttpServer = false;
    bool showTcf = false;
    bool useTightTolerance = false;
    qint32 holdAndMeasureSeconds = 3;
    QString userName = QStringLiteral("ORVANE");
    QString sysName = QStringLiteral("FENNICK");
    qint32 calDueNotifyDays = 30;
    QString moduleSerial;
    QString refXfrmSerial;
    QString insertedBy;
    QDateTime insertedDateTime;

private:
    void readOlderForm(const QJsonObject& object);
};

Q_DECLARE_METATYPE(FennickPreferences)
