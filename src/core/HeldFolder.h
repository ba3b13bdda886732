#pragma once

#include "core/FileId.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

// A folder of the program's own held open from its look on (as
// OwnFolder::open() opens it), so that what is made, moved and looked at in
// it lands in that folder, whatever is put at its name meanwhile. Its new
// files are made there with O_CREAT|O_EXCL|O_NOFOLLOW, mode 0600 as
// kelm.db: nothing is written through a link or over a file that stands.
// A file written whole is made under its passing name (".<name>.partial")
// and has its own name only once it is whole and synced.
class HeldFolder
{
public:
    using Id = FileId;
    // The next bytes of what is written into a new file, into `buffer`:
    // how many (at most `max`), 0 at the end, -1 where they cannot be read.
    using Source = std::function<qint64(char* buffer, qint64 max)>;

    explicit HeldFolder(const QString& path);
    ~HeldFolder();
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // Why it is not held ("<path> is not a folder of the program's own:
    // <why>"); empty when it is.
    QString problem() const;
    QString path() const { return path_; }
    QString filePath(const QString& name) const;

    // The new file `name`, open for writing (close-on-exec); -1 with errno
    // where it cannot be made (what stands at the name stays). `made` gets
    // the file's id.
    int create(const QString& name, Id* made = nullptr) const;
    // The name a file of `name` has until it is whole.
    static QString passingName(const QString& name);
    static bool isPassingName(const QString& name);
    // The new file `name` with what `next` gives up to its end: written
    // and synced under its passing name, then renamed to `name` (never
    // over one that stands) and the folder synced. A file whose write
    // fails is removed. Empty on success, else the system's word for why.
    // `made` gets the id of the file made, null where none could be made
    // (one whose write failed is gone).
    QString write(const QString& name, const Source& next, Id* made = nullptr) const;
    QString write(const QString& name, const QByteArray& bytes, Id* made = nullptr) const;
    // The same, left under its passing name (what stood there before goes):
    // wholeAs() gives it its own name.
    QString writePassing(const QString& name, const Source& next, Id* made = nullptr) const;
    // Renames the file `id` at the passing name of `name` to `name` (never
    // over one that stands) and syncs the folder; empty, or why not.
    QString wholeAs(const QString& name, const Id& id) const;
    // `name` written whole anew: `bytes` go to its passing name, which is
    // then renamed over it and the folder synced, so that `name` is always
    // one whole version or the other. Texts as write() gives them.
    QString replace(const QString& name, const QByteArray& bytes, Id* made = nullptr) const;
    // A copy of the regular file `source` (never a link or a FIFO) as the
    // new file `name`, made as write() makes it; empty, or why not.
    QString copyIn(const QString& source, const QString& name, Id* made = nullptr) const;
    // The regular file `name` opened for reading (never through a link,
    // without blocking, close-on-exec); -1 for anything else.
    int openFile(const QString& name) const;
    // Renames `from` to the new name `name` (an existing one stays); empty
    // on success, else why not.
    QString moveIn(const QString& from, const QString& name) const;
    // Renames `name` back out to the new path `to`; false where it cannot.
    bool moveOut(const QString& name, const QString& to) const;
    // Renames `name` to the new name `newName` of the held folder `into`;
    // false (errno set) where it cannot.
    bool moveTo(const QString& name, const HeldFolder& into, const QString& newName) const;
    // Syncs the folder's entries (a rename made in it lasts).
    bool sync() const;
    // The names the folder holds (without "." and "..").
    QStringList names() const;

    // What stands at `name` in the folder, as lstat() says it; null when
    // nothing does.
    Id idOf(const QString& name) const;
    bool holds(const QString& name) const { return !idOf(name).isNull(); }
    // Removes the file `name` when it is `id` (any file or link when `id`
    // is null), never a folder.
    bool remove(const QString& name, const Id& id) const;
    bool remove(const QString& name) const;
    // filePath(`name`), as the system now resolves it, reaches the file
    // `id`: a step that names it tells where it stands.
    bool reaches(const QString& name, const Id& id) const;
    // A name of `name` that reaches it through the descriptor held, for a
    // library that opens files by name (SQLite): "/proc/self/fd/<n>/<name>".
    QString heldName(const QString& name) const;

private:
    QString path_;
    int fd_ = -1;
};
