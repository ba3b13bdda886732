#pragma once

#include <sqlite3.h>

// A file of SQLite's over one the default VFS opened (`real`), which it
// lives in front of, in the memory SQLite gave the file: every call is
// handed to the real file but those a wrapper answers itself.
class WrappedFile : public sqlite3_file
{
public:
    WrappedFile(const WrappedFile&) = delete;
    WrappedFile& operator=(const WrappedFile&) = delete;

    // The bytes a wrapper takes before the real file, in the memory of a
    // file SQLite gives the VFS (its szOsFile counts them too).
    static constexpr int kShellBytes = 64;
    // Where the real file of a wrapper in `file` lives.
    static sqlite3_file* realIn(sqlite3_file* file);

protected:
    explicit WrappedFile(sqlite3_file* real);
    ~WrappedFile() = default;

    sqlite3_file* real() const { return real_; }
    // Methods that hand each call to the real file, of SQLite's `version`
    // of them; a wrapper puts its own in the place of those it answers.
    static sqlite3_io_methods forwarding(int version);
    // The version of the methods a real file has, as a wrapper may take
    // them (1 to 3).
    static int versionOf(const sqlite3_file* real);
    // A wrapper's methods of each version 1 to 3 (null for another): those
    // of forwarding(), with `answered` putting the wrapper's own in place.
    template <void (*answered)(sqlite3_io_methods&)>
    static const sqlite3_io_methods* methodsOf(int version)
    {
        static const struct Tables
        {
            sqlite3_io_methods byVersion[3];
            Tables()
            {
                for (int v = 1; v <= 3; ++v) {
                    byVersion[v - 1] = forwarding(v);
                    answered(byVersion[v - 1]);
                }
            }
        } tables;
        return version >= 1 && version <= 3 ? &tables.byVersion[version - 1] : nullptr;
    }
    static sqlite3_file* realOf(sqlite3_file* file) { return static_cast<WrappedFile*>(file)->real_; }

private:
    sqlite3_file* real_;
};
