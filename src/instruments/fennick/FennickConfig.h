#pragma once

#include "core/ErrorCodeString.h"
#include "core/I_Jsonable.h"
#include "core/JArray.h"
#include "instruments/types/PartNumber.h"
#include "instruments/types/SerialNumber.h"
#include "instruments/types/Version.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>

// The configuration document of a Fennick comparator (revision 2.0.0r): the
// serial and part numbers of its boards and a few hardware texts. A
// document without "rev" is the older form: its board numbers carry other
// keys and may be in older formats; reading converts them and derives the
// comparator model into oldDeviceModel.
class FennickConfig : public I_Jsonable
{
public:
    static constexpr int frontEndCount = 6;

    static Version currentRev() { return Version(2, 0, 0, 'r'); }

    FennickConfig() = default;
    explicit FennickConfig(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    // Code 4 "Rev is invalid" unless rev is exactly 2.0.0r.
    ErrorCodeString validate() const;

    // insertedBy and insertedDateTime are not compared.
    bool operator==(const FennickConfig& other) const;
    bool operator!=(const FennickConfig& other) const { return !(*this == other); }

    // Older number forms: a serial #####-##-### gains a 0 in front of its
    // last group; in a part ###-wwww-wwww-#### the non-digits of the two
    // middle groups become 0. Other texts come back unchanged.
    static QString convertOlderSerial(const QString& text);
    static QString convertOlderPart(const QString& text);

    Version rev = currentRev();
    SerialNumber mainBoardSN;
    SerialNumber relayBoardSN;
    JArray<SerialNumber, frontEndCount> frontEndSN;
    PartNumber mainBoardPN;
    PartNumber relayBoardPN;
    JArray<PartNumber, frontEndCount> frontEndPN;
    bool isB01Fixed = false;
    QString hwRev;
    QString SOM;
    QString oldDeviceModel;
    QString insertedBy;
    QDateTime insertedDateTime;

private:
    void readOlderForm(const QJsonObject& object);
};

Q_DECLARE_METATYPE(FennickConfig)
