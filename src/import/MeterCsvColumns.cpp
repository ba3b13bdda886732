/*
 * Maps the meter columns of a CSV import onto Meter members through one table, which also supplies
 * the template's keys and the defaults reported for absent columns. Storing and reporting are
 * separate: a shown default is only text for the report, and a Meter keeps the value it was built
 * with when its column is missing. Form and base have no setter in the table because one field can
 * give both; formOf works them out and the caller puts the result into the meter.
 */
#include "import/MeterCsvColumns.h"

#include "import/CsvValue.h"
#include "records/DbText.h"
#include "records/Meter.h"

namespace {

using Store = std::function<void(Meter&, const QString&)>;

// The setter holds only the member pointer, so the one static table serves any Meter.
Store text(QString Meter::*member)
{
    return [member](Meter& m, const QString& f) { m.*member = f; };
}

Store real(double Meter::*member)
{
    return [member](Meter& m, const QString& f) { m.*member = CsvValue::toReal(f); };
}

Store flag(bool Meter::*member)
{
    return [member](Meter& m, const QString& f) { m.*member = CsvValue::toFlag(f); };
}

// Reads the value back from a Meter built for a form, so that the report can show the preset's
// value instead of the fixed text in the table.
std::function<QString(const Meter&)> shown(double Meter::*member)
{
    return [member](const Meter& m) { return toDbText(m.*member); };
}

const QString blank = QStringLiteral("[Blank]");
const QString no = QStringLiteral("false");

} // namespace

const QVector<MeterCsvColumns::Column>& MeterCsvColumns::columns()
{
    // The order matters: keys() passes it on as the column order and missingDefaults() as the
    // order of the report.
    static const QVector<Column> list{
        {QStringLiteral("meterSerialNumber"), QString(), text(&Meter::meterSerial)},
        {QStringLiteral("meterForm"), QString(), nullptr},
        {QStringLiteral("meterBase"), QStringLiteral("S"), nullptr},
        {QStringLiteral("meterVoltage"), QStringLiteral("120"), real(&Meter::meterVoltage),
         shown(&Meter::meterVoltage)},
        {QStringLiteral("meterKh"), QStringLiteral("1.8"), real(&Meter::meterKh), shown(&Meter::meterKh)},
        {QStringLiteral("meterKt"), QStringLiteral("1.8"), real(&Meter::meterKt), shown(&Meter::meterKt)},
        {QStringLiteral("meterClass"), QStringLiteral("20"),
         [](Meter& m, const QString& f) { m.meterClass = CsvValue::toInt(f); },
         [](const Meter& m) { return QString::number(m.meterClass); }},
        {QStringLiteral("meterTA"), QStringLiteral("2.5"), real(&Meter::meterTA), shown(&Meter::meterTA)},
        {QStringLiteral("meterAccuracyClass"), QStringLiteral("1"), real(&Meter::meterAccuracyClass)},
        {QStringLiteral("meterManufacturer"), blank, text(&Meter::meterManufacturer)},
        {QStringLiteral("meterModel"), blank, text(&Meter::meterModel)},
        {QStringLiteral("meterCatalogNum"), blank, text(&Meter::meterCatalogNum)},
        {QStringLiteral("meterUtilitySerial"), blank, text(&Meter::meterUtilitySerial)},
        {QStringLiteral("meterComSerial"), blank, text(&Meter::meterComSerial)},
        {QStringLiteral("meterFunctionalityCode"), blank, text(&Meter::meterFunctionalityCode)},
        {QStringLiteral("meterHasDemand"), no, flag(&Meter::hasDemand)},
        {QStringLiteral("meterHasKYZ"), no, flag(&Meter::hasKYZ)},
        {QStringLiteral("meterIsBidirectional"), no, flag(&Meter::isBidirectional)},
        {QStringLiteral("meterVectorialArithmatic"), no, flag(&Meter::vectorialArithmatic)},
        {QStringLiteral("meterImage"), QStringLiteral("0"),
         [](Meter& m, const QString& f) { m.meterImage = CsvValue::toBytes(f); }},
        {QStringLiteral("meterNotes"), blank, text(&Meter::meterNotes)},
        {QStringLiteral("meterRetired"), no, flag(&Meter::meterRetired)},
        {QStringLiteral("meterDefaultSequence"), blank, text(&Meter::defaultSequence)},
    };
    return list;
}

QStringList MeterCsvColumns::keys()
{
    QStringList list;
    for (const Column& c : columns())
        list.append(c.key);
    return list;
}

QVector<QPair<QString, QString>> MeterCsvColumns::missingDefaults(const QStringList& header)
{
    QVector<QPair<QString, QString>> pairs;
    for (const Column& c : columns()) {
        if (!c.shownDefault.isEmpty() && !header.contains(c.key))
            pairs.append({c.key, c.shownDefault});
    }
    return pairs;
}

void MeterCsvColumns::store(Meter& meter, const QStringList& header, const QStringList& fields)
{
    for (const Column& c : columns()) {
        if (!c.store)
            continue;
        // A row shorter than the header leaves the remaining members untouched: with a column at
        // index 20 and only 18 fields, nothing is stored for it.
        const int at = header.indexOf(c.key);
        if (at >= 0 && at < fields.size())
            c.store(meter, fields.at(at));
    }
}

MeterFormRule MeterCsvColumns::formOf(const QStringList& header, const QStringList& fields)
{
    const int formAt = header.indexOf(QStringLiteral("meterForm"));
    const int baseAt = header.indexOf(QStringLiteral("meterBase"));
    // An absent form field becomes an empty string, which the rule turns into form 0.
    const QString form = formAt >= 0 && formAt < fields.size() ? fields.at(formAt) : QString();
    // A row that ends before its meterBase field is treated like a file without that column: the
    // rule gets null, and only the form field can supply a base.
    if (baseAt >= 0 && baseAt < fields.size()) {
        const QString base = fields.at(baseAt);
        return MeterFormRule::apply(form, &base);
    }
    return MeterFormRule::apply(form, nullptr);
}
