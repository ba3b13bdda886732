#pragma once

#include <QString>
#include <QtGlobal>

// The room a making in the background keeps on the disk of its file's
// folder (see StepBuild::giveBack): before each piece, the folder's free
// bytes (statvfs) must hold what the piece may write, bounded by what the
// last piece wrote for as many units (its pages, and as many again for
// their journal), above a margin kept for the user's saves: the larger of
// kMarginFloor and an eighth of the database file. A piece that writes
// more than its bound and meets a full disk is rolled back (its journal
// and the pages it added go), and the making stops for room all the same:
// the saves, which wait for the piece, find the room it had. A making that
// stopped for room and gave back what it made begins again once the free
// bytes hold what is left of it (all of it: the file it had made, scaled
// by its progress to the whole, at least a piece) and the margin, with a
// piece's room over (at the next start, say, or once the user made room:
// the builder looks at the free bytes every few seconds meanwhile). From
// then on no piece is bounded above what is left of the making, so the
// room it began with lasts to its end; where the making writes more than
// its progress told (a last phase that counts no units), it stops again
// with the room short of the margin, and waits for more than it made.
class BuildRoom
{
public:
    static constexpr qint64 kMarginFloor = qint64(4) << 20;
    // What a piece may write before the pieces tell more.
    static constexpr qint64 kPieceFloor = qint64(256) << 10;

    explicit BuildRoom(const QString& dbPath);

    // The free bytes of `folder` for this user; -1 when statvfs fails.
    static qint64 freeBytes(const QString& folder);
    // The bytes kept free for the user's saves.
    qint64 margin() const;
    // Why a piece of `amount` units may not begin now (the free bytes, the
    // piece's bound and the margin); empty when it may, or when the free
    // bytes cannot be read (the disk then answers for itself).
    QString beforePiece(int amount);
    // A piece of `amount` units committed, having written `bytes` of pages.
    void pieceMade(int amount, qint64 bytes);
    // The making stopped for room and gave back `given` bytes, having made
    // `done` of its `total` units (StepBuild::Progress).
    void stopped(qint64 given, qint64 done, qint64 total);
    // The making may begin: it never stopped for room, or the free bytes
    // hold what is left of it and the margin since it did. Once it may,
    // its own pieces (which beforePiece() bounds) no longer hold it back.
    bool mayBegin();
    // The structure is whole: what was left of a making is made.
    void wholeMade();

private:
    const QString dbPath_;
    const QString folder_;
    // What the last piece wrote, its journal counted, and its units.
    qint64 lastBytes_ = 0;
    int lastAmount_ = 1;
    // What is left of a making that stopped for room (-1: none), whether
    // it waits for that room, and the pages its pieces wrote since.
    qint64 left_ = -1;
    bool waiting_ = false;
    qint64 madeSince_ = 0;
};
