#pragma once

#include "database/sqlite/CompanionFile.h"
#include "database/sqlite/FileLooks.h"
#include "database/search/SearchUpkeep.h"

// The search file as the companion of the user's kelm.db (see SearchFile):
// attached when the file is the user's and it passed the checks, its
// header and schema checked again before anything of it is read, its pair
// with kelm.db's change counter and its own kept by every commit, its
// tables caught up with the rows each write transaction changed, and its
// builder woken when the tables are to be made again. A writable
// connection attaches the file anew when another took its name or it was
// found in doubt.
class SearchCompanion : public CompanionFile
{
public:
    SearchCompanion() = default;
    // Before the connection closes: the statements it kept are finalized.
    ~SearchCompanion() override;
    SearchCompanion(const SearchCompanion&) = delete;
    SearchCompanion& operator=(const SearchCompanion&) = delete;

    void opened(sqlite3* db, const QByteArray& fileName, bool readOnly) override;
    bool attach(sqlite3* db) override;
    bool attached() const override { return attached_; }
    QString schemaName() const override;
    void begun(sqlite3* db, bool aside = false) override;
    void rowChanged(int op, const char* table, qint64 rowid) override;
    void savepoint() override { saved_ = changed_; }
    void rolledBackToSavepoint() override { changed_ = saved_; }
    ErrorCodeString guard(sqlite3* db, bool remakeLater) override;
    ErrorCodeString beforeCommit(sqlite3* db, bool runsAgain) override;
    qint64 bytesHeld(sqlite3* db) override;
    ErrorCodeString giveRoomBack(sqlite3* db, qint64* given) override;
    ErrorCodeString beforeOwnCommit(sqlite3* db) override;
    void standAside() override;
    void ended(bool committed) override;
    bool confirmed(sqlite3* db, const QStringList& reads) override;
    void notConfirmed() override;
    void failed(sqlite3* db, const ErrorCodeString& error, const QString& statement) override;
    // After commits that wrote the search file: a synced commit sets its
    // clean mark.
    void closing(sqlite3* db) override;

private:
    // The search file holds only what the program makes (checked again
    // whenever its schema changed).
    bool trusted(sqlite3* db);
    // Why the search file's own check finds its pages not whole; empty
    // when they are, or (`unread`) when the check did not end.
    QString pagesProblem(sqlite3* db, bool* unread);

    sqlite3* db_ = nullptr;
    QByteArray fileName_;
    QString path_;
    bool readOnly_ = false;
    // Told that kelm.db stays in WAL mode.
    bool walTold_ = false;
    // The SearchFile::searchFileGeneration() the file was last looked for at.
    int generation_ = -1;
    // The file is the user's: it has a search file.
    bool uses_ = false;
    // The search file was looked for, and what was at its name then; a
    // failed attach is tried again once that changed (or, `retry_`, at
    // once: another connection was replacing it).
    bool tried_ = false;
    FileLooks::Id triedId_;
    bool retry_ = false;
    bool attached_ = false;
    FileLooks::Id attachedId_;
    // kelm.db's change counter and the search file's own at the start of
    // the open write transaction; -1 when not read.
    qint64 counterAtBegin_ = -1;
    qint64 ownAtBegin_ = -1;
    // The open transaction leaves the attached file alone: another took
    // its name, or it is in doubt; it is attached anew after.
    bool handsOff_ = false;
    // The statistics were checked since the file was attached.
    bool statsChecked_ = false;
    // The search file's schema cookie when its schema was last found the
    // program's own.
    int ownSchemaVersion_ = -1;
    // The counters (kelm.db's and the file's own) and boot id at which a
    // read last found the pair whole: a commit to either file raises its
    // counter, so at the same counters it is whole still. -1: not found.
    qint64 wholeCounter_ = -1;
    qint64 wholeOwn_ = -1;
    QString wholeBoot_;
    // The errno of the search file's (and its journal's) last failed call
    // as a read began: only one that changed since is that read's.
    FileLooks::IoErrors ioAtRead_;
    // The search file's own counter when its own check last found its
    // pages whole: at the same counter it is whole still. -1: not found.
    qint64 pagesWholeAt_ = -1;
    // The search tables are to be made again once the open transaction
    // commits: a failed catch-up dropped them, or they are not the file's.
    bool dropped_ = false;
    // The open transaction's save is to have the builder tidy the tables
    // once it commits.
    bool tidy_ = false;
    // The open transaction's commit writes the search file; one did.
    bool writing_ = false;
    bool wrote_ = false;
    // The open transaction syncs the search file.
    bool synced_ = false;
    // Rows of the searched tables written since the last commit, and as
    // they were at the savepoint.
    SearchUpkeep::ChangedRows changed_;
    SearchUpkeep::ChangedRows saved_;
};
