/*
 * Holds the report in memory and writes the whole of it out again through save() after each
 * change.
 */
#include "VerdictFile.h"

#include <QDebug>
#include <QJsonDocument>
#include <QSaveFile>

VerdictFile::VerdictFile(const QString& path)
    : path(path)
{
    // A new report says "passed": true with "finished": false, so a reader has to look at both.
    save();
}

void VerdictFile::fail(const QString& text)
{
    failures.append(text);
    save();
}

void VerdictFile::note(const QString& text)
{
    notes.append(text);
    save();
}

void VerdictFile::stepDone(const QString& name, qint64 ms)
{
    steps.append(QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("ms"), ms}});
    save();
}

void VerdictFile::setValue(const QString& key, const QJsonValue& value)
{
    values.insert(key, value);
    save();
}

void VerdictFile::finish()
{
    finished = true;
    save();
}

void VerdictFile::save() const
{
    if (path.isEmpty())
        return;
    // The fixed keys go in after the free values, so a setValue() under a name such as "steps" is
    // overwritten here.
    QJsonObject root = values;
    root.insert(QStringLiteral("finished"), finished);
    root.insert(QStringLiteral("passed"), passed());
    root.insert(QStringLiteral("failures"), failures);
    root.insert(QStringLiteral("notes"), notes);
    root.insert(QStringLiteral("steps"), steps);
    // QSaveFile replaces the old file only at commit(), so a process killed while writing leaves
    // the previous report whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(root).toJson()) < 0 || !file.commit())
        qWarning("Startup driver: cannot write %s", qPrintable(path));
}
