#pragma once

#include <QString>

// One column of a row as the database holds it: NULL, an integer, a real or
// a text. A text is either UTF-8 bytes that stay valid while the cell is
// read, or a QString.
struct DbCell
{
    enum Type { Null, Integer, Real, Text };

    Type type = Null;
    qint64 integer = 0;
    double real = 0.0;
    const char* utf8 = nullptr;
    int bytes = 0;
    const QString* string = nullptr;

    static DbCell ofString(const QString* text)
    {
        DbCell c;
        c.type = Text;
        c.string = text;
        return c;
    }

    // The text a collected row holds for this column: "" for NULL, the
    // decimal form of an integer, the shortest round-trip form of a real.
    QString text() const;
};
