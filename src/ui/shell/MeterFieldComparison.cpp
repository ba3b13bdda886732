#include "ui/shell/MeterFieldComparison.h"

namespace {
bool numbersDiffer(double a, double b)
{
    return !(a == b); // true when either is NaN
}
} // namespace

bool MeterFieldComparison::isBoolean(Field field)
{
    switch (field) {
    case Bidirectional:
    case Kyz:
    case Demand:
    case VectorialArithmetic:
        return true;
    default:
        return false;
    }
}

bool MeterFieldComparison::flag(const Meter& meter, Field field)
{
    switch (field) {
    case Bidirectional:
        return meter.isBidirectional;
    case Kyz:
        return meter.hasKYZ;
    case Demand:
        return meter.hasDemand;
    case VectorialArithmetic:
        return meter.vectorialArithmatic;
    default:
        return false;
    }
}

QString MeterFieldComparison::text(const Meter& meter, Field field)
{
    switch (field) {
    case Serial:
        return meter.meterSerial;
    case UtilitySerial:
        return meter.meterUtilitySerial;
    case ComSerial:
        return meter.meterComSerial;
    case Form:
        return QString::number(meter.meterForm);
    case Base:
        return meter.meterBase;
    case Kh:
        return QString::number(meter.meterKh, 'f', 3);
    case Kt:
        return QString::number(meter.meterKt, 'f', 3);
    case TA:
        return QString::number(meter.meterTA, 'f', 2);
    case MeterClass:
        return QString::number(meter.meterClass);
    case Voltage:
        return QString::number(meter.meterVoltage, 'f', 2);
    case AccuracyClass:
        return QString::number(meter.meterAccuracyClass, 'f', 1);
    case Manufacturer:
        return meter.meterManufacturer;
    case Model:
        return meter.meterModel;
    case CatalogNum:
        return meter.meterCatalogNum;
    case FunctionalityCode:
        return meter.meterFunctionalityCode;
    case Notes:
        return meter.meterNotes;
    case Multiplier:
        return QString::number(meter.multiplier, 'g', 6);
    case Bidirectional:
    case Kyz:
    case Demand:
    case VectorialArithmetic:
        break;
    }
    return QString();
}

bool MeterFieldComparison::differs(const Meter& a, const Meter& b, Field field)
{
    switch (field) {
    case Form:
        return a.meterForm != b.meterForm;
    case MeterClass:
        return a.meterClass != b.meterClass;
    case Kh:
        return numbersDiffer(a.meterKh, b.meterKh);
    case Kt:
        return numbersDiffer(a.meterKt, b.meterKt);
    case TA:
        return numbersDiffer(a.meterTA, b.meterTA);
    case Voltage:
        return numbersDiffer(a.meterVoltage, b.meterVoltage);
    case AccuracyClass:
        return numbersDiffer(a.meterAccuracyClass, b.meterAccuracyClass);
    case Multiplier:
        return numbersDiffer(a.multiplier, b.multiplier);
    case Bidirectional:
    case Kyz:
    case Demand:
    case VectorialArithmetic:
        return flag(a, field) != flag(b, field);
    default:
        return text(a, field) != text(b, field);
    }
}

QVector<MeterFieldComparison::Field> MeterFieldComparison::differingFields(const Meter& a, const Meter& b,
                                                                           const QVector<Field>& fields)
{
    QVector<Field> out;
    for (Field f : fields) {
        if (differs(a, b, f))
            out.append(f);
    }
    return out;
}

const QVector<MeterFieldComparison::Field>& MeterFieldComparison::informationFields()
{
    static const QVector<Field> fields{Serial,       UtilitySerial, ComSerial,     Form,
                                       Base,         Kh,            Kt,            TA,
                                       MeterClass,   Voltage,       AccuracyClass, Manufacturer,
                                       Model,        CatalogNum,    FunctionalityCode, Notes,
                                       Multiplier,   Bidirectional, Kyz,           Demand,
                                       VectorialArithmetic};
    return fields;
}

const QVector<MeterFieldComparison::Field>& MeterFieldComparison::bulkTestFields()
{
    static const QVector<Field> fields = [] {
        QVector<Field> f = informationFields();
        f.removeAll(Notes);
        f.removeAll(Multiplier);
        return f;
    }();
    return fields;
}
