#pragma once

#include <QString>
#include <QStringList>

// Shell text sent to an instrument is run by its POSIX shell. Every name put
// into such a text (a file listed by the instrument, a connector type, an
// archive name) goes through here, so that it stays one operand whatever it
// holds.
class ShellQuote
{
public:
    // The operand in single quotes; each ' inside becomes '\''. A NUL cannot
    // travel in shell text: an operand holding one gives a null text.
    static QString quote(const QString& operand);

    // [A-Za-z0-9._-]+ without a leading "-", and neither "." nor "..": a
    // name that names one file in the folder it is given for.
    static bool isPlainFileName(const QString& name);

    // The program word followed by every operand quoted, blank-separated.
    // A null text when an operand cannot be quoted.
    static QString command(const QString& program, const QStringList& operands);

    // "<folder>/<name>" quoted as one operand, or a null text unless the
    // name is a plain file name.
    static QString quotedPath(const QString& folder, const QString& name);
};
