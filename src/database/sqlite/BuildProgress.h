#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>

// How far the structures made in the background are, by name (StepBuild):
// 0 to 99 while one is made, 100 once whole, -1 when nothing is known.
// Reported from the builders' threads; `changed` reaches each receiver in
// its own thread.
class BuildProgress : public QObject
{
    Q_OBJECT

public:
    static BuildProgress& instance();

    int percent(const QString& name) const;
    void report(const QString& name, int percent);

signals:
    void changed(const QString& name, int percent);

private:
    BuildProgress() = default;

    mutable QMutex mutex_;
    QHash<QString, int> percent_;
};
