#pragma once

#include <QByteArray>
#include <QString>

// Conversions of import fields: text that is not a number gives 0.
class CsvValue
{
public:
    static int toInt(const QString& field);
    static double toReal(const QString& field);
    // An integer other than 0; "true" and other words are false.
    static bool toFlag(const QString& field);
    static QByteArray toBytes(const QString& base64Field);
};
