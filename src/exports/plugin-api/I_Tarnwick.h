#pragma once

#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVector>

// The interface of the EVSE inspection report plug-in. The host writes the
// charger and the export folder, calls run(), and answers the plug-in's
// queries through dbQuerySig while run() lasts.
#define I_Tarnwick_iid "org.kelmworks.I_Tarnwick/1.0"

class I_Tarnwick : public QObject
{
    Q_OBJECT

public:
    I_Tarnwick();
    ~I_Tarnwick() override;

    QJsonObject chargerJson;
    QString defaultExportDir;

    virtual void editSettings() = 0;
    virtual QString version() = 0;
    virtual QString settingsFilePath() = 0;
    virtual bool run() = 0;
    virtual QString dbSchemaVersion() = 0;

    void initCreator();
    // Rows of `query` from the host's database; `error` is set when it fails.
    QVector<QMap<QString, QString>> dbQuery(QString query, QString& error);

signals:
    void send(QString msg);
    // Filled by its one receiver before the emission returns: never queued.
    void dbQuerySig(QString query, QVector<QMap<QString, QString>>& resRef, QString& errRef);
};

Q_DECLARE_INTERFACE(I_Tarnwick, I_Tarnwick_iid)
