/*
 * Describes the Vt record to generic editing code at compile time. Pointers to members say where
 * the serial, default index and ratio list sit, and static functions supply the texts and the
 * database calls, so there is no instance state to keep.
 */
#pragma once

#include "database/DatabaseHandle.h"
#include "records/Vt.h"

#include <QStringList>

// The VT editor's record members and texts for TransformerEditsOf.
struct VtEditorKind {
    using Record = Vt;
    using Ratio = VtRatio;

    static constexpr QString Vt::*serial = &Vt::vtSerial;
    static constexpr QString Vt::*manufacturer = &Vt::vtManufacturer;
    static constexpr QString Vt::*model = &Vt::vtModel;
    static constexpr int Vt::*defaultIndex = &Vt::vtDefaultRatioIndex;
    static constexpr QVector<VtRatio> Vt::*ratios = &Vt::vtRatios;
    static constexpr qint64 VtRatio::*ratioKey = &VtRatio::vtKey;
    static constexpr int VtRatio::*ratioIndex = &VtRatio::vtRatioIndex;

    static QString name() { return QStringLiteral("VT"); }
    static QStringList headers()
    {
        return {QStringLiteral("Default"), QStringLiteral("Ratio"), QStringLiteral("Acc. Class"),
                QStringLiteral("Bur. Class")};
    }
    // These two texts match the last two entries of headers(), in that order.
    static QStringList columns(const VtRatio& r) { return {r.accClass, r.burdenClass}; }
    static Vt stored(DatabaseHandle& db, const QString& serial) { return db.getVt(serial); }
    static ErrorCodeString save(DatabaseHandle& db, const Vt& vt) { return db.saveVt(vt); }
};
