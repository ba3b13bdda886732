#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Writes an import template: one header line of column keys, no line end.
// The file name comes from the registered chooser (the GUI registers a
// save-file dialog); without one, or when it returns an empty name, the
// user cancelled.
class CsvTemplate
{
public:
    // Takes the dialog title and filter; returns the chosen path or "".
    using Chooser = std::function<QString(const QString& title, const QString& filter)>;
    static void setChooser(Chooser chooser);

    // True when written or cancelled (`cancelled` then true); false with a
    // critical log line beginning with `signature` when the file cannot be
    // written.
    static bool write(const char* signature, const QStringList& keys, bool& cancelled);
};
