/*
 * Converts ratios to list texts, finds a ratio among those texts and builds a new one-ratio CT or
 * VT from form values. Writing the list and searching it both go through ratioText(), so a ratio
 * is found by its formatted text and not by comparing doubles.
 */
#include "ui/testing/FennickTutRecords.h"

// Larger values switch to exponent form: 14400 and 120 give "14400:120", while 1234567 gives
// "1.23457e+06".
QString FennickTutRecords::ratioText(double priNoml, double secNoml)
{
    return QString::number(priNoml, 'g', 6) + QLatin1Char(':') + QString::number(secNoml, 'g', 6);
}

QStringList FennickTutRecords::ratioTexts(const Ct& ct)
{
    QStringList texts;
    for (const CtRatio& r : ct.ctRatios)
        texts << ratioText(r.priNoml, r.secNoml);
    return texts;
}

QStringList FennickTutRecords::ratioTexts(const Vt& vt)
{
    QStringList texts;
    for (const VtRatio& r : vt.vtRatios)
        texts << ratioText(r.priNoml, r.secNoml);
    return texts;
}

// Ratios that agree to six significant digits count as equal: 200.0000001 to 5 finds "200:5".
int FennickTutRecords::entryOf(const QStringList& texts, double priNoml, double secNoml)
{
    return texts.indexOf(ratioText(priNoml, secNoml));
}

// The default ratio index and the index of the single ratio are both 0 and must stay equal for the
// default to point at it.
Ct FennickTutRecords::newCt(const Fields& f, qint64 recordKey)
{
    Ct ct;
    ct.recordKey = recordKey;
    ct.ctSerial = f.serial;
    ct.ctDefaultRatioIndex = 0;
    CtRatio ratio;
    ratio.ctKey = recordKey;
    ratio.ctRatioIndex = 0;
    ratio.priNoml = f.priNoml;
    ratio.secNoml = f.secNoml;
    ratio.accClass = f.accClass;
    ratio.burdenClass = f.burdenClass;
    ratio.ratingFactor = f.ratingFactor;
    ct.ctRatios = {ratio};
    return ct;
}

// Same as newCt(), except that the rating factor of the fields is not used.
Vt FennickTutRecords::newVt(const Fields& f, qint64 recordKey)
{
    Vt vt;
    vt.recordKey = recordKey;
    vt.vtSerial = f.serial;
    vt.vtDefaultRatioIndex = 0;
    VtRatio ratio;
    ratio.vtKey = recordKey;
    ratio.vtRatioIndex = 0;
    ratio.priNoml = f.priNoml;
    ratio.secNoml = f.secNoml;
    ratio.accClass = f.accClass;
    ratio.burdenClass = f.burdenClass;
    vt.vtRatios = {ratio};
    return vt;
}
