/*
 * Ties CT records to the TransformerEditsOf template through member pointers, texts and static
 * functions, so that the template can work on a Ct without naming its fields.
 */
#pragma once

#include "database/DatabaseHandle.h"
#include "records/Ct.h"

#include <QStringList>

// The CT editor's record members and texts for TransformerEditsOf.
struct CtEditorKind {
    using Record = Ct;
    using Ratio = CtRatio;

    static constexpr QString Ct::*serial = &Ct::ctSerial;
    static constexpr QString Ct::*manufacturer = &Ct::ctManufacturer;
    static constexpr QString Ct::*model = &Ct::ctModel;
    static constexpr int Ct::*defaultIndex = &Ct::ctDefaultRatioIndex;
    static constexpr QVector<CtRatio> Ct::*ratios = &Ct::ctRatios;
    static constexpr qint64 CtRatio::*ratioKey = &CtRatio::ctKey;
    static constexpr int CtRatio::*ratioIndex = &CtRatio::ctRatioIndex;

    static QString name() { return QStringLiteral("CT"); }
    static QStringList headers()
    {
        return {QStringLiteral("Default"), QStringLiteral("Ratio"), QStringLiteral("Acc. Class"),
                QStringLiteral("Bur. Class"), QStringLiteral("RF")};
    }
    static QStringList columns(const CtRatio& r)
    {
        // These match the last three headers in order, so both lists must change together; a
        // rating factor of 1.5 is shown as "1.50".
        return {r.accClass, r.burdenClass, QString::number(r.ratingFactor, 'f', 2)};
    }
    // Both calls go straight to the handle given; save() passes its result back to the caller.
    static Ct stored(DatabaseHandle& db, const QString& serial) { return db.getCt(serial); }
    static ErrorCodeString save(DatabaseHandle& db, const Ct& ct) { return db.saveCt(ct); }
};
