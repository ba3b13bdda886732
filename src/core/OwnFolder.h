#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// A folder of the program's own, as lstat() finds it: a real folder (never a
// link) owned by this user. Whatever else stands at its name is never
// followed, emptied or removed as a tree: a link loses its name alone, any
// other thing is set aside by a rename.
class OwnFolder
{
public:
    // Empty when `path` is a folder of the program's own; otherwise why not
    // ("missing" when nothing is there).
    static QString problem(const QString& path);
    static bool isOwn(const QString& path) { return problem(path).isEmpty(); }

    // What make() set aside: its new name, and why it was no folder of the
    // program's own (as problem() says it).
    struct SetAside
    {
        QString to;
        QString why;
        bool isNull() const { return to.isEmpty(); }
    };

    // Makes `path` a folder of the program's own (mode 0700 when made here,
    // its missing parents as QDir::mkpath makes them). A link in its place is
    // removed (what it names stays as it is); any other thing is renamed
    // beside it to "<name>.foreign-<yyyyMMdd-HHmmsszzz>", told in `setAside`.
    // Empty on success, else the failure's text.
    static QString make(const QString& path, SetAside* setAside = nullptr);

    // In the folder of the program's own `path`, removes the files and links
    // whose names `own` accepts (a link alone, never what it names); folders
    // and anything else stay. Nothing happens when `path` is not the
    // program's. The names removed.
    static QStringList removeNames(const QString& path, const std::function<bool(const QString&)>& own);

    // Removes the folder of the program's own `path` with what it holds,
    // never through a link: a link inside loses its name alone, and a
    // folder inside that is not the user's own stays (and so does every
    // folder above it). A link at `path` itself loses its name; anything
    // else that is not a folder stays. True when nothing is left at `path`.
    static bool removeTree(const QString& path);

    // The folder of the program's own `path` opened by its own name without
    // following a link (O_DIRECTORY, close-on-exec), checked with fstat;
    // -1 when it is anything else. The caller closes it.
    static int open(const QString& path);
};
