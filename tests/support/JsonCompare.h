#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// Key-by-key comparison of JSON values for tests: an empty text when they
// are equal, else the path of every difference ("meterInfo[0].serial: ...").
QString jsonDifferences(const QJsonValue& actual, const QJsonValue& expected);

// Reads a JSON file of the test's golden folder (an object or an array).
QJsonValue readJsonFile(const QString& path);

#define KELM_COMPARE_JSON(actual, expected)                                              \
    do {                                                                                 \
        const QString kelmJsonDiff_ = jsonDifferences(QJsonValue(actual), QJsonValue(expected)); \
        QVERIFY2(kelmJsonDiff_.isEmpty(), qPrintable(kelmJsonDiff_));                    \
    } while (false)
