#pragma once

#include "core/ErrorCodeString.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class DatabaseHandle;

// The decisions of the CT and VT editors, the same for both kinds: the
// working ratio list with its default row, the serial marks, restoring the
// stored record and the steps of a save. Ratios travel as QVariant (a CtRatio
// or a VtRatio); TransformerEditsOf gives the two kinds.
class TransformerEdits
{
public:
    enum class SerialMark { Restore, Clear, Invalid };
    enum class SaveStep { MissingTap, SerialTaken, Unchanged, AskReason, Write };

    struct Fields {
        QString serial;
        QString manufacturer;
        QString model;
    };

    virtual ~TransformerEdits() = default;

    // "CT" or "VT", as the editors' texts name the kind.
    virtual QString kind() const = 0;
    virtual QStringList headers() const = 0;
    virtual bool editingExisting() const = 0;

    // The record as opened (or as last saved): its fields; the working list
    // becomes its ratio list and default row.
    virtual Fields showOriginal() = 0;
    // The newest stored record of the serial, shown like the original; false
    // when none is stored.
    virtual bool showStored(DatabaseHandle& db, const QString& serial, Fields& fields) = 0;
    virtual SerialMark serialMark(DatabaseHandle& db, const QString& text) const = 0;

    virtual int ratioCount() const = 0;
    virtual int defaultRow() const = 0;
    virtual void setDefaultRow(int row) = 0;
    // "Yes" or "" for the default column, then the ratio's columns.
    virtual QStringList rowTexts(int row) const = 0;
    // The ratio as "primary:secondary".
    virtual QString ratioText(int row) const = 0;
    // The last row with exactly these nominals; -1 when none.
    virtual int lastRowOf(double priNoml, double secNoml) const = 0;

    // A new ratio with the kind's defaults; a preset of 0 or more replaces a nominal.
    virtual QVariant newRatio(double presetPri, double presetSec) const = 0;
    virtual QVariant ratioAt(int row) const = 0;
    // Appends the ratio; returns its row.
    virtual int addRatio(const QVariant& ratio) = 0;
    // The edited values replace the row's; its key and index stay.
    virtual void replaceRatio(int row, const QVariant& ratio) = 0;
    // The default follows its ratio when a row above it goes.
    virtual void removeRatio(int row) = 0;

    // The first steps of a save; the candidate is kept for the rest.
    virtual SaveStep planSave(DatabaseHandle& db, const Fields& fields, const QString& userName) = 0;
    // The required tap as "primary:secondary" (CT only).
    virtual QString requiredRatioText() const = 0;
    // A major change: the reason (blank gives empty) and the next modification number.
    virtual void setMajorChange(const QString& reason) = 0;
    // Writes the candidate; on success it becomes the original.
    virtual ErrorCodeString writeCandidate(DatabaseHandle& db) = 0;
    virtual QString candidateSerial() const = 0;
    virtual QVariant original() const = 0;
};
