#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The driver's report to the harness, a JSON file rewritten after every
// change so that a run that dies midway still tells how far it got:
// {"finished", "passed", "failures": [], "notes": [], "steps": [{"name", "ms"}], ...}.
class VerdictFile
{
public:
    explicit VerdictFile(const QString& path);

    void fail(const QString& text);
    void note(const QString& text);
    void stepDone(const QString& name, qint64 ms);
    void setValue(const QString& key, const QJsonValue& value);
    // No further steps: the verdict is final.
    void finish();

    bool passed() const { return failures.isEmpty(); }
    bool isFinished() const { return finished; }

private:
    void save() const;

    QString path;
    QJsonArray failures;
    QJsonArray notes;
    QJsonArray steps;
    QJsonObject values;
    bool finished = false;
};
