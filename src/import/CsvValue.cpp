#include "import/CsvValue.h"

int CsvValue::toInt(const QString& field)
{
    bool ok = false;
    const int v = field.toInt(&ok);
    return ok ? v : 0;
}

double CsvValue::toReal(const QString& field)
{
    bool ok = false;
    const double v = field.toDouble(&ok);
    return ok ? v : 0.0;
}

bool CsvValue::toFlag(const QString& field)
{
    return toInt(field) != 0;
}

QByteArray CsvValue::toBytes(const QString& base64Field)
{
    return QByteArray::fromBase64(base64Field.toUtf8());
}
