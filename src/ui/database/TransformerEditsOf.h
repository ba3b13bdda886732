/*
 * Runs an editing session on one CT or VT with three sets of data: record_ as the baseline,
 * ratios_ with defaultRow_ as the working list, and candidate_ as the version to be written.
 * showOriginal() or showStored() loads the working list, the ratio methods edit it and planSave()
 * builds the candidate from it. After AskReason, setMajorChange() completes the candidate;
 * writeCandidate() then stores it and makes it the baseline. Kind supplies pointers to members, so
 * the same code reaches the differently named fields of both records.
 */
#pragma once

#include "database/DatabaseHandle.h"
#include "ui/database/TransformerEdits.h"

#include <QDateTime>
#include <QVector>

// The editors' decisions for one kind of transformer; Kind gives the
// record's members and texts (CtEditorKind, VtEditorKind).
template <typename Kind>
class TransformerEditsOf : public TransformerEdits
{
public:
    using Record = typename Kind::Record;
    using Ratio = typename Kind::Ratio;

    // requiredPri/requiredSec < 0: no tap is required.
    explicit TransformerEditsOf(const Record& record, double requiredPri = -1.0, double requiredSec = -1.0)
        : record_(record)
        , editing_(record.recordKey != 0)
        , requiredPri_(requiredPri)
        , requiredSec_(requiredSec)
    {
    }

    QString kind() const override { return Kind::name(); }
    QStringList headers() const override { return Kind::headers(); }
    bool editingExisting() const override { return editing_; }

    // The constructor leaves the working list empty, so this or showStored() has to run before
    // rows are used.
    Fields showOriginal() override { return show(record_); }

    // Replaces only the working list. record_ stays the baseline, so a later save is still
    // compared with it and linked to it. When nothing is stored, fields and list are left as they
    // were.
    bool showStored(DatabaseHandle& db, const QString& serial, Fields& fields) override
    {
        const Record stored = Kind::stored(db, serial.trimmed());
        if (stored.recordKey == 0)
            return false;
        fields = show(stored);
        return true;
    }

    SerialMark serialMark(DatabaseHandle& db, const QString& text) const override
    {
        const QString s = text.trimmed();
        const bool storedExists = Kind::stored(db, s).recordKey != 0;
        if (!storedExists)
            return SerialMark::Clear;
        // A stored serial can be restored when it is the record's own or an existing record is
        // being edited; for a new record it is a clash.
        if (s == record_.*Kind::serial || editing_)
            return SerialMark::Restore;
        return SerialMark::Invalid;
    }

    int ratioCount() const override { return ratios_.size(); }
    int defaultRow() const override { return defaultRow_; }
    void setDefaultRow(int row) override { defaultRow_ = row; }

    QStringList rowTexts(int row) const override
    {
        const Ratio& r = ratios_.at(row);
        return QStringList{row == defaultRow_ ? QStringLiteral("Yes") : QString(), ratioTextOf(r)} + Kind::columns(r);
    }

    QString ratioText(int row) const override { return ratioTextOf(ratios_.at(row)); }

    int lastRowOf(double priNoml, double secNoml) const override
    {
        // Nominals are compared exactly, without tolerance; searching from the end makes the
        // latest of several equal ratios win.
        for (int i = ratios_.size() - 1; i >= 0; --i) {
            if (ratios_.at(i).priNoml == priNoml && ratios_.at(i).secNoml == secNoml)
                return i;
        }
        return -1;
    }

    QVariant newRatio(double presetPri, double presetSec) const override
    {
        Ratio r;
        // Zero counts as a preset; a negative number leaves the default of a newly made Ratio.
        if (presetPri >= 0)
            r.priNoml = presetPri;
        if (presetSec >= 0)
            r.secNoml = presetSec;
        return QVariant::fromValue(r);
    }

    QVariant ratioAt(int row) const override { return QVariant::fromValue(ratios_.at(row)); }

    int addRatio(const QVariant& ratio) override
    {
        // QVariant gives a default Ratio when it holds another type, so a CT ratio handed to the
        // VT editor would lose its values.
        Ratio r = ratio.value<Ratio>();
        r.*Kind::ratioIndex = ratios_.size();
        ratios_.append(r);
        const int n = ratios_.size();
        // Pulls a default beyond the end back to the last row. A first ratio always becomes the
        // default, also after removing all rows had left -1.
        if (defaultRow_ >= n)
            defaultRow_ = n - 1;
        if (n == 1)
            defaultRow_ = 0;
        return n - 1;
    }

    void replaceRatio(int row, const QVariant& ratio) override
    {
        Ratio r = ratio.value<Ratio>();
        // The incoming ratio may carry another key and index, so both are taken from the row
        // before it is overwritten.
        r.*Kind::ratioKey = ratios_.at(row).*Kind::ratioKey;
        r.*Kind::ratioIndex = ratios_.at(row).*Kind::ratioIndex;
        ratios_[row] = r;
    }

    void removeRatio(int row) override
    {
        ratios_.removeAt(row);
        // With default row 2, removing row 0 moves it to 1. Removing the default itself passes the
        // role to the following row, or to the new last row if there is none; an emptied list
        // gives -1.
        if (row < defaultRow_)
            --defaultRow_;
        if (defaultRow_ >= ratios_.size())
            defaultRow_ = ratios_.size() - 1;
    }

    SaveStep planSave(DatabaseHandle& db, const Fields& fields, const QString& userName) override
    {
        // Starting from the baseline carries along the values that the editor does not show. Each
        // call rebuilds the candidate, discarding an earlier setMajorChange().
        candidate_ = record_;
        candidate_.*Kind::serial = fields.serial.trimmed();
        candidate_.*Kind::manufacturer = fields.manufacturer.trimmed();
        candidate_.*Kind::model = fields.model.trimmed();
        candidate_.*Kind::defaultIndex = defaultRow_;
        candidate_.*Kind::ratios = ratios_;
        // Only the exact pair -1, -1 switches the requirement off.
        if (!(requiredPri_ == -1.0 && requiredSec_ == -1.0)) {
            if (candidate_.findRatioIndex(requiredPri_, requiredSec_) < 0)
                return SaveStep::MissingTap;
        }
        if (!editing_ && Kind::stored(db, candidate_.*Kind::serial).recordKey != 0)
            return SaveStep::SerialTaken;
        // Compared before the key, user and time below are replaced, so that those do not pass for
        // edits.
        if (record_.recordKey != 0 && candidate_ == record_)
            return SaveStep::Unchanged;

        // Each save gets a key of its own and points back to the baseline's; for a new record
        // previousKey is 0.
        candidate_.recordKey = DatabaseHandle::generateRecordKey();
        candidate_.insertedBy = userName;
        candidate_.insertedDateTime = db.stampAfterStored(candidate_);
        candidate_.previousKey = record_.recordKey;
        QVector<Ratio>& list = candidate_.*Kind::ratios;
        // Removed rows leave gaps in the numbering: indexes 0 and 2 become 0 and 1. The ratios
        // also take the new key, which ties them to this version; ratios_ itself is not
        // renumbered.
        for (int i = 0; i < list.size(); ++i) {
            list[i].*Kind::ratioIndex = i;
            list[i].*Kind::ratioKey = candidate_.recordKey;
        }
        // Changed ratios need a reason before writing; other edits can be written at once. The
        // candidate is otherwise complete in both cases.
        if (record_.recordKey != 0 && record_.ratiosDiffer(candidate_))
            return SaveStep::AskReason;
        return SaveStep::Write;
    }

    QString requiredRatioText() const override
    {
        return QStringLiteral("%1:%2").arg(requiredPri_).arg(requiredSec_);
    }

    // Belongs between planSave() and writeCandidate(). A baseline number of 3 gives 4; without
    // this call the candidate keeps the baseline's number. A reason that is not blank is stored
    // untrimmed.
    void setMajorChange(const QString& reason) override
    {
        candidate_.revReason = reason.trimmed().isEmpty() ? QString() : reason;
        candidate_.modificationNum = record_.modificationNum + 1;
    }

    ErrorCodeString writeCandidate(DatabaseHandle& db) override
    {
        const ErrorCodeString result = Kind::save(db, candidate_);
        // Moves on only after success; after a failure a retry still compares with and links to
        // the same baseline.
        if (result.errorCode == 0)
            record_ = candidate_;
        return result;
    }

    QString candidateSerial() const override { return candidate_.*Kind::serial; }
    QVariant original() const override { return QVariant::fromValue(record_); }

    const Record& record() const { return record_; }
    const QVector<Ratio>& ratios() const { return ratios_; }

private:
    static QString ratioTextOf(const Ratio& r)
    {
        // Six significant digits: 14400 stays "14400", but 1234567 becomes "1.23457e+06".
        return QString::number(r.priNoml, 'g', 6) + QLatin1Char(':') + QString::number(r.secNoml, 'g', 6);
    }

    Fields show(const Record& shown)
    {
        ratios_ = shown.*Kind::ratios;
        defaultRow_ = shown.*Kind::defaultIndex;
        return Fields{shown.*Kind::serial, shown.*Kind::manufacturer, shown.*Kind::model};
    }

    Record record_;
    // Holds nothing useful until planSave() has run.
    Record candidate_;
    QVector<Ratio> ratios_;
    int defaultRow_ = 0;
    bool editing_ = false;
    double requiredPri_ = -1.0;
    double requiredSec_ = -1.0;
};
