#include "remote/documents/Configuration.h"

#include "remote/documents/DocumentFields.h"

namespace kelmremote {

namespace {

using Doc = Configuration;

void version(DocumentFields<Doc>& t, const QString& key, Version Doc::*member)
{
    t.add(
        key,
        [member](const QJsonObject& json, const QString& k, Doc& doc) {
            const QJsonValue v = json.value(k);
            if (v.isString())
                doc.*member = Version(v.toString());
        },
        [member](const Doc& doc) { return QJsonValue((doc.*member).toString()); });
}

template<typename Number>
void boardNumber(DocumentFields<Doc>& t, const QString& key, Number Doc::*member)
{
    t.add(
        key,
        [member](const QJsonObject& json, const QString& k, Doc& doc) {
            readJsonField(json, k, doc.*member);
        },
        [member](const Doc& doc) { return QJsonValue((doc.*member).toString()); });
}

const DocumentFields<Doc>& fields()
{
    static const DocumentFields<Doc> table = []() {
        DocumentFields<Doc> t;
        version(t, QStringLiteral("rev"), &Doc::rev);
        t.value(QStringLiteral("maxSynCurrent"), &Doc::maxSynCurrent);
        t.value(QStringLiteral("minSynCurrent"), &Doc::minSynCurrent);
        t.value(QStringLiteral("maxSynFrequency"), &Doc::maxSynFrequency);
        t.value(QStringLiteral("minSynFrequency"), &Doc::minSynFrequency);
        t.value(QStringLiteral("defaultFrequency"), &Doc::defaultFrequency);
        t.value(QStringLiteral("feedbackAmplitudeCorrection"), &Doc::feedbackAmplitudeCorrection);
        t.value(QStringLiteral("feedbackPhaseCorrection"), &Doc::feedbackPhaseCorrection);
        t.value(QStringLiteral("thermalCutoff"), &Doc::thermalCutoff);
        t.value(QStringLiteral("thermalRestore"), &Doc::thermalRestore);
        boardNumber(t, QStringLiteral("mainBoardSN"), &Doc::mainBoardSN);
        boardNumber(t, QStringLiteral("ctBoardSN"), &Doc::ctBoardSN);
        boardNumber(t, QStringLiteral("gpsBoardSN"), &Doc::gpsBoardSN);
        boardNumber(t, QStringLiteral("pbBoardSN"), &Doc::pbBoardSN);
        boardNumber(t, QStringLiteral("i2cBoard1SN"), &Doc::i2cBoard1SN);
        boardNumber(t, QStringLiteral("i2cBoard2SN"), &Doc::i2cBoard2SN);
        boardNumber(t, QStringLiteral("i2cBoard3SN"), &Doc::i2cBoard3SN);
        boardNumber(t, QStringLiteral("mainBoardPN"), &Doc::mainBoardPN);
        boardNumber(t, QStringLiteral("ctBoardPN"), &Doc::ctBoardPN);
        boardNumber(t, QStringLiteral("gpsBoardPN"), &Doc::gpsBoardPN);
        boardNumber(t, QStringLiteral("pbBoardPN"), &Doc::pbBoardPN);
        boardNumber(t, QStringLiteral("i2cBoard1PN"), &Doc::i2cBoard1PN);
        boardNumber(t, QStringLiteral("i2cBoard2PN"), &Doc::i2cBoard2PN);
        boardNumber(t, QStringLiteral("i2cBoard3PN"), &Doc::i2cBoard3PN);
        version(t, QStringLiteral("dbSchemaRev"), &Doc::dbSchemaRev);
        version(t, QStringLiteral("mbFpgaRev"), &Doc::mbFpgaRev);
        version(t, QStringLiteral("ctFpgaRev"), &Doc::ctFpgaRev);
        t.value(QStringLiteral("hwRev"), &Doc::hwRev);
        t.value(QStringLiteral("linuxRev"), &Doc::linuxRev);
        t.value(QStringLiteral("SOM"), &Doc::SOM);
        return t;
    }();
    return table;
}

} // namespace

Configuration::Configuration(const QJsonObject& json)
{
    fields().read(json, *this);
}

QJsonObject Configuration::toJson() const
{
    return fields().write(*this);
}

bool Configuration::operator==(const Configuration& o) const
{
    return rev == o.rev && maxSynCurrent == o.maxSynCurrent && minSynCurrent == o.minSynCurrent
           && maxSynFrequency == o.maxSynFrequency && minSynFrequency == o.minSynFrequency
           && defaultFrequency == o.defaultFrequency
           && feedbackAmplitudeCorrection == o.feedbackAmplitudeCorrection
           && feedbackPhaseCorrection == o.feedbackPhaseCorrection
           && thermalCutoff == o.thermalCutoff && thermalRestore == o.thermalRestore
           && mainBoardSN == o.mainBoardSN && ctBoardSN == o.ctBoardSN && gpsBoardSN == o.gpsBoardSN
           && pbBoardSN == o.pbBoardSN && i2cBoard1SN == o.i2cBoard1SN
           && i2cBoard2SN == o.i2cBoard2SN && i2cBoard3SN == o.i2cBoard3SN
           && mainBoardPN == o.mainBoardPN && ctBoardPN == o.ctBoardPN && gpsBoardPN == o.gpsBoardPN
           && pbBoardPN == o.pbBoardPN && i2cBoard1PN == o.i2cBoard1PN
           && i2cBoard2PN == o.i2cBoard2PN && i2cBoard3PN == o.i2cBoard3PN
           && dbSchemaRev == o.dbSchemaRev && mbFpgaRev == o.mbFpgaRev && ctFpgaRev == o.ctFpgaRev
           && hwRev == o.hwRev && linuxRev == o.linuxRev && SOM == o.SOM;
}

} // namespace kelmremote
