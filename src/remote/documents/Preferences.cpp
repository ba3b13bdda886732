#include "remote/documents/Preferences.h"

#include "remote/documents/DocumentFields.h"

namespace kelmremote {

namespace {

using Doc = Preferences;

const QVector<int Doc::*>& members()
{
    static const QVector<int Doc::*> list{
        &Doc::airplaneMode, &Doc::netConnect, &Doc::ipType,      &Doc::bluetoothConnect,
        &Doc::colorPHA,     &Doc::colorPHB,   &Doc::colorPHC,    &Doc::beeperSound,
        &Doc::pulseTone,    &Doc::tempUnit,   &Doc::delayBetweenTests};
    return list;
}

const DocumentFields<Doc>& fields()
{
    static const DocumentFields<Doc> table = []() {
        const char* keys[] = {"airplaneMode", "netConnect", "ipType",    "bluetoothConnect",
                              "colorPHA",     "colorPHB",   "colorPHC",  "beeperSound",
                              "pulseTone",    "tempUnit",   "delayBetweenTests"};
        DocumentFields<Doc> t;
        for (int i = 0; i < members().size(); ++i)
            t.value(QString::fromLatin1(keys[i]), members().at(i));
        return t;
    }();
    return table;
}

} // namespace

Preferences::Preferences(const QJsonObject& json)
{
    fields().read(json, *this);
}

QJsonObject Preferences::toJson() const
{
    return fields().write(*this);
}

bool Preferences::operator==(const Preferences& other) const
{
    for (int Doc::*member : members()) {
        if (this->*member != other.*member)
            return false;
    }
    return true;
}

} // namespace kelmremote
