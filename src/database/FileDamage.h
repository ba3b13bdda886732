#pragma once

#include "core/ErrorCodeString.h"

#include <QString>

#include <functional>

class SqliteConnection;

// Whether a failure that a save, an import, a read or the making of the
// search tables met is damage of the database file itself, and who is told
// of damage of the user's kelm.db.
class FileDamage
{
public:
    FileDamage() = delete;

    // The failure may come from damage of the file: SQLite's own damage
    // codes, or a constraint failure of one of the program's derived tables
    // (named "kelm_..."), whose rows come from the file's own and break no
    // constraint while the file is sound.
    static bool mayBe(const ErrorCodeString& failure);
    // The damage that the quick check of the connection's main file finds
    // where `failure` may be damage, or where its pages pass, the integrity
    // check of the tables the failure names (of the whole file where it
    // names none): code 1011, or what kept the check from being made; code
    // 0 where the failure is the statement's own, or the file passes the
    // checks (damage of an attached file alone).
    static ErrorCodeString of(const ErrorCodeString& failure, SqliteConnection& db);

    // Damage met on the file at `dbPath` is told to `told`, once, on the
    // thread that met it, until `owner` ends the watch (a later watch takes
    // its place).
    using Told = std::function<void(const ErrorCodeString& damage)>;
    static void watch(const void* owner, const QString& dbPath, Told told);
    static void unwatch(const void* owner);
    // What `db`, a connection to `dbPath`, met: where it is damage of the
    // watched file, that damage (told once); otherwise `failure` as it is.
    static ErrorCodeString met(const QString& dbPath, const ErrorCodeString& failure, SqliteConnection& db);
};
