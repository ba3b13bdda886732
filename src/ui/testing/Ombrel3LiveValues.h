#pragma once

#include "instruments/ombrel3/Ombrel3Status.h"
#include "records/CtTestResult.h"

#include <QMap>
#include <QPair>
#include <QString>
#include <QVector>

#include <cstdint>

class Ombrel3ValueFormat;

// The live values of the Ombrel3 page: the basic view's amplitudes and
// errors, and the engineering view's field texts.
class Ombrel3LiveValues
{
public:
    double reference = 0.0;
    double tut = 0.0;
    double rcf = 0.0;
    double phase = 0.0;
    // Accuracy class, or TCF when the class is not shown.
    double accClass = 0.0;

    // While running, from the comparator summary (measuring or holding) or
    // average; otherwise from the last measurement of the last result row.
    static Ombrel3LiveValues basic(const Ombrel3Status& status, const QVector<QPair<int32_t, CtTestResult>>& rows,
                                   bool showAccClass);
    // The engineering view: field object name -> text.
    static QMap<QString, QString> engineering(const Ombrel3Status& status, const Ombrel3ValueFormat& format);
};
