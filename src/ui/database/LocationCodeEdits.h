#pragma once

#include <QCoreApplication>
#include <QString>

class DatabaseHandle;
class LocationCodeLibrary;

// Additions, renames and deletions of the location-code library, stored at
// once. An outcome either changed the library, was ignored (empty or
// unchanged reply) or carries the message to show.
class LocationCodeEdits
{
    Q_DECLARE_TR_FUNCTIONS(LocationCodeEdits)

public:
    struct Outcome
    {
        bool changed = false;
        QString message; // shown as a warning when not empty
        QString code;    // the code to select after a change
    };

    LocationCodeEdits(DatabaseHandle& db, const QString& userName);

    // A new entry for the trimmed reply.
    Outcome add(const QString& reply);
    // The current entry replaced by one for the trimmed reply, in one
    // transaction: on any failure the old entry stays current.
    Outcome rename(const QString& current, const QString& reply);
    // The current entry marked deleted.
    Outcome remove(const QString& current);

private:
    // True when the code may not be added; outcome then says why (nothing
    // for an empty code).
    bool refused(const QString& code, Outcome& outcome);
    LocationCodeLibrary newEntry(const QString& code) const;

    DatabaseHandle& db;
    QString userName;
};
