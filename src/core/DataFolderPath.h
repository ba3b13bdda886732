#pragma once

#include <QByteArray>
#include <QString>

// The per-user data folder's path as the environment gives it
// (XDG_DATA_HOME, else HOME). Bytes that are no text in the system's
// encoding (0xE9 under UTF-8) do not read back to themselves: the program
// would open a folder of a similar name in their place, where the user's
// data is not.
class DataFolderPath
{
public:
    // Empty when the path reads back to its own bytes; otherwise the
    // refusal's text, naming the path.
    static QString problem();
    // The bytes as text: each byte that is no text shown as \xNN.
    static QString shown(const QByteArray& raw);
};
