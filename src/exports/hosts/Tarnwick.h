#pragma once

#include "database/DatabaseHandle.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QVector>

class I_Tarnwick;
class QWidget;

// The host of the EVSE inspection report plug-in, for one report: it loads
// the plug-in, hands it the charger and answers its queries from its own
// read-only connection while the plug-in runs.
class Tarnwick : public QObject
{
    Q_OBJECT

public:
    explicit Tarnwick(QWidget* parent);
    ~Tarnwick() override;

    void createReport(const QString& chargerSerial, const QString& exportPath);
    void editSettings();

    bool isLoaded() const { return loaded; }

private slots:
    void execQuery(QString query, QVector<QMap<QString, QString>>& qryResultRef, QString& errRef);

private:
    I_Tarnwick* plugin = nullptr;
    DatabaseHandle database;
    bool loaded = false;
};
