#pragma once

#include <QJsonValue>
#include <QMap>
#include <QString>

// The quantities a standard pulse output can stand for, by number.
const QMap<int, QString>& pulseMetricNames();

// The metric's name; a number not in the table gives "Wh".
QJsonValue metricToJson(int metric);
// A JSON text gives the number of the first exactly matching name, or 0;
// any other JSON type leaves the metric unchanged.
void metricFromJson(const QJsonValue& value, int& metric);
