#pragma once

#include "database/CompanionFile.h"
#include "database/search/SearchUpkeep.h"

// The search file as the companion of the user's kelm.db (see SearchFile):
// attached when the file is the user's, its schema checked, its pair with
// kelm.db's change counter kept by every commit, its tables caught up with
// the rows each write transaction changed, and its builder woken when the
// tables are to be made again.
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
    void begun(sqlite3* db) override;
    void rowChanged(int op, const char* table, qint64 rowid) override;
    void savepoint() override { saved_ = changed_; }
    void rolledBackToSavepoint() override { changed_ = saved_; }
    ErrorCodeString guard(sqlite3* db, bool remakeLater) override;
    ErrorCodeString beforeCommit(sqlite3* db) override;
    ErrorCodeString beforeOwnCommit(sqlite3* db) override;
    void ended(bool committed) override;
    bool confirmed(sqlite3* db) override;
    void notConfirmed() override;
    // After commits that wrote the search file: a synced commit sets its
    // clean mark.
    void closing(sqlite3* db) override;

private:
    // The search file holds only what the program makes (checked again
    // whenever its schema changed).
    bool trusted(sqlite3* db);

    sqlite3* db_ = nullptr;
    QByteArray fileName_;
    bool readOnly_ = false;
    // The SearchFile::searchFileGeneration() the file was last looked for at.
    int generation_ = -1;
    bool attached_ = false;
    // kelm.db's change counter at the start of the open write transaction;
    // -1 when not read.
    qint64 counterAtBegin_ = -1;
    // The search file's schema cookie when its schema was last found the
    // program's own.
    int ownSchemaVersion_ = -1;
    // The search tables are to be made again once the open transaction
    // commits: a failed catch-up dropped them, or they are not the file's.
    bool dropped_ = false;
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
