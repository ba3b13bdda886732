#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVector>

class DatabaseHandle;

// A picture of a database's tables: one box per table with its columns,
// their types, the primary key and, for each foreign key, the table it
// refers to. Read from the database itself, so it shows the schema the
// file has.
class DbSchemaPicture
{
public:
    struct Column
    {
        QString name;
        QString type;
        bool primaryKey = false;
        QString refersTo; // the referred table of a foreign key
    };
    struct Table
    {
        QString name;
        QVector<Column> columns;
    };

    // The user tables of `db`, by name, without SQLite's own.
    static QVector<Table> readTables(DatabaseHandle& db);
    // The text of one column line in a box.
    static QString columnLine(const Column& column);
    static QImage render(const QVector<Table>& tables);
};
