#include "remote/documents/TrennicStatus.h"

#include "remote/documents/DateTimeText.h"
#include "remote/documents/DocumentFields.h"

#include <QDebug>

namespace kelmremote {

namespace {

using Status = TrennicStatus;

// A nested document: read from an object value only, written whole.
template<typename D>
void nested(DocumentFields<Status>& table, const QString& key, D Status::*member)
{
    table.add(
        key,
        [member](const QJsonObject& json, const QString& k, Status& doc) {
            readJsonField(json, k, doc.*member);
        },
        [member](const Status& doc) { return QJsonValue((doc.*member).toJson()); });
}

void dateTime(DocumentFields<Status>& table, const QString& key, QDateTime Status::*member)
{
    table.add(
        key,
        [member](const QJsonObject& json, const QString& k, Status& doc) {
            const QJsonValue value = json.value(k);
            if (value.isString())
                doc.*member = DateTimeText::read(value.toString());
        },
        [member](const Status& doc) { return QJsonValue(DateTimeText::write(doc.*member)); });
}

void address(DocumentFields<Status>& table, const QString& key, Network Status::*member)
{
    table.add(
        key,
        [member](const QJsonObject& json, const QString& k, Status& doc) {
            const QJsonValue value = json.value(k);
            if (value.isString())
                doc.*member = Network(value.toString());
        },
        [member](const Status& doc) { return QJsonValue((doc.*member).toString()); });
}

const DocumentFields<Status>& fields()
{
    static const DocumentFields<Status> table = []() {
        DocumentFields<Status> t;
        t.add(
            QStringLiteral("operatingMode"),
            [](const QJsonObject& json, const QString& k, Status& doc) {
                const QJsonValue value = json.value(k);
                if (value.isString())
                    doc.operatingMode = Status::stringToOperatingMode(value.toString());
            },
            [](const Status& doc) { return QJsonValue(Status::opModeToString(doc.operatingMode)); });
        t.add(
            QStringLiteral("waitState"),
            [](const QJsonObject& json, const QString& k, Status& doc) {
                const QJsonValue value = json.value(k);
                if (value.isString())
                    doc.waitState = Status::stringToWaitState(value.toString());
            },
            [](const Status& doc) { return QJsonValue(Status::waitStateToString(doc.waitState)); });
        t.value(QStringLiteral("waitStateMsg"), &Status::waitStateMsg);
        t.value(QStringLiteral("pulseAlignModePulses"), &Status::pulseAlignModePulses);
        t.value(QStringLiteral("settlingTimeRemainingMs"), &Status::settlingTimeRemainingMs);
        t.value(QStringLiteral("userName"), &Status::userName);
        dateTime(t, QStringLiteral("lastLoginDateTime"), &Status::lastLoginDateTime);
        dateTime(t, QStringLiteral("currentDateTime"), &Status::currentDateTime);
        nested(t, QStringLiteral("battery"), &Status::battery);
        address(t, QStringLiteral("ethernet"), &Status::ethernet);
        address(t, QStringLiteral("wifi"), &Status::wifi);
        nested(t, QStringLiteral("temperatures"), &Status::temperatures);
        nested(t, QStringLiteral("siteInfo"), &Status::siteInfo);
        nested(t, QStringLiteral("targetSetup"), &Status::targetSetup);
        nested(t, QStringLiteral("sequence"), &Status::sequence);
        nested(t, QStringLiteral("siteTestResults"), &Status::siteTestResults);
        nested(t, QStringLiteral("metrology"), &Status::metrology);
        return t;
    }();
    return table;
}

// The number of an exact name, the first in ascending order; -1 for none.
int numberOf(const QMap<int, QString>& names, const QString& text)
{
    for (auto it = names.constBegin(); it != names.constEnd(); ++it)
        if (it.value() == text)
            return it.key();
    return -1;
}

} // namespace

TrennicStatus::TrennicStatus(const QJsonObject& json)
{
    fields().read(json, *this);
}

QJsonObject TrennicStatus::toJson() const
{
    return fields().write(*this);
}

const QMap<int, QString>& TrennicStatus::operatingModeNames()
{
    static const QMap<int, QString> names = {
        {0, QStringLiteral("idle")},     {1, QStringLiteral("powerSave")},
        {2, QStringLiteral("pulseAlign")}, {3, QStringLiteral("sequence")},
        {4, QStringLiteral("wfgCalibration")},
    };
    return names;
}

const QMap<int, QString>& TrennicStatus::waitStateNames()
{
    static const QMap<int, QString> names = {
        {0, QStringLiteral("none")},        {1, QStringLiteral("delay")},
        {2, QStringLiteral("paused")},      {3, QStringLiteral("infoMsg")},
        {4, QStringLiteral("errorMsg")},    {5, QStringLiteral("waitForBool")},
        {6, QStringLiteral("waitForInt")},  {7, QStringLiteral("waitForDouble")},
        {8, QStringLiteral("waitForString")},
    };
    return names;
}

QString TrennicStatus::opModeToString(TR_OPERATING_MODE mode)
{
    const auto it = operatingModeNames().constFind(int(mode));
    if (it != operatingModeNames().constEnd())
        return it.value();
    qWarning().noquote()
        << QStringLiteral("static QString TrennicStatus::opModeToString(TrennicStatus::TR_OPERATING_MODE)");
    return operatingModeNames().first();
}

QString TrennicStatus::waitStateToString(TR_USER_WAIT_STATE state)
{
    const auto it = waitStateNames().constFind(int(state));
    if (it != waitStateNames().constEnd())
        return it.value();
    qWarning().noquote()
        << QStringLiteral("static QString TrennicStatus::waitStateToString(TrennicStatus::TR_USER_WAIT_STATE)");
    return waitStateNames().first();
}

TrennicStatus::TR_OPERATING_MODE TrennicStatus::stringToOperatingMode(const QString& text)
{
    const int number = numberOf(operatingModeNames(), text);
    if (number >= 0)
        return TR_OPERATING_MODE(number);
    qWarning().noquote() << QStringLiteral(
        "static TrennicStatus::TR_OPERATING_MODE TrennicStatus::stringToOperatingMode(const QString&)");
    return TR_OPERATING_MODE(operatingModeNames().firstKey());
}

TrennicStatus::TR_USER_WAIT_STATE TrennicStatus::stringToWaitState(const QString& text)
{
    const int number = numberOf(waitStateNames(), text);
    if (number >= 0)
        return TR_USER_WAIT_STATE(number);
    qWarning().noquote() << QStringLiteral(
        "static TrennicStatus::TR_USER_WAIT_STATE TrennicStatus::stringToWaitState(const QString&)");
    return TR_USER_WAIT_STATE(waitStateNames().firstKey());
}

} // namespace kelmremote
