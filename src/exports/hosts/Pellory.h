#pragma once

#include "database/DatabaseHandle.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class I_Pellory;
class QWidget;
class u_VeskExportStatus;

// The host of the billing CSV exporter plug-in, for one user action: it
// loads the plug-in, runs the export query for the chosen meters on its own
// read-only connection and hands the rows to the plug-in.
class Pellory : public QObject
{
    Q_OBJECT

public:
    explicit Pellory(QWidget* parent);
    ~Pellory() override;

    void exportSerials(const QStringList& serials, const QString& exportPath);
    void editSettings(const QString& exportPath);
    QString exportFilePath() const;
    void setAllowedValues(const QMap<QString, QStringList>& values);

    bool isLoaded() const { return loaded; }
    // The status dialog of the last export, while it is open.
    u_VeskExportStatus* lastStatusDialog() const { return statusDialog; }

private:
    I_Pellory* plugin = nullptr;
    DatabaseHandle database;
    bool loaded = false;
    QWidget* parentWidget = nullptr;
    QPointer<u_VeskExportStatus> statusDialog;
};
