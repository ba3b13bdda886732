#pragma once

#include "app/KelmStatus.h"

#include <QString>
#include <QVector>

// The Vorel units a standard validation or Vorel-to-RD calibration may use:
// every unit of the status that can measure accuracy, in key order, shown as
// model-serial with its synthesizer kind, with its IP address.
class VorelUnitList
{
public:
    struct Entry
    {
        QString text;
        QString ip;
    };

    static QVector<Entry> entries(const KelmStatus& status);
};
