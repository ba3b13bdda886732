#pragma once

#include <QRegularExpression>
#include <QString>

class DatabaseHandle;

// The decisions of the tag management popup: what an add, rename or delete
// asks of the database and what the user is told.
class TagEdits
{
public:
    // What one edit did: a warning to show (empty for none) and whether the
    // database changed.
    struct Outcome {
        QString warning;
        bool changed = false;
    };

    explicit TagEdits(DatabaseHandle& db);

    Outcome add(const QString& name);
    // Nothing happens when the new name is the old one, unless that name is
    // a current tag (then it is refused as existing).
    Outcome rename(const QString& oldName, const QString& newName);
    Outcome remove(const QString& name);

    static QString deleteQuestion(const QString& name);
    // ASCII letters and digits only; the empty text passes.
    static QRegularExpression namePattern();
    static QString existsWarning();

private:
    DatabaseHandle& db;
};
