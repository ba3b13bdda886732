#pragma once

#include "records/Ct.h"
#include "records/Vt.h"

#include <QString>
#include <QStringList>

// The transformer-under-test records of the comparator page: the texts of
// the ratio list and a new CT or VT made of the field values.
class FennickTutRecords
{
public:
    // The values of the TUT fields of the form.
    struct Fields
    {
        QString serial;
        double priNoml = 0.0;
        double secNoml = 0.0;
        QString accClass;
        QString burdenClass;
        double ratingFactor = 0.0; // CT only
    };

    // Primary and secondary, general notation, up to 6 significant digits: "200:5".
    static QString ratioText(double priNoml, double secNoml);
    static QStringList ratioTexts(const Ct& ct);
    static QStringList ratioTexts(const Vt& vt);
    // The first entry whose text equals that of the ratio; -1 when none.
    static int entryOf(const QStringList& texts, double priNoml, double secNoml);

    // One ratio, index 0, of the field values; the key (0 for none) is both
    // the record's and the ratio's.
    static Ct newCt(const Fields& fields, qint64 recordKey);
    static Vt newVt(const Fields& fields, qint64 recordKey);
};
