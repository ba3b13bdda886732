#pragma once

#include "exports/plugin-api/I_Pellory.h"

// A small billing exporter: every column's raw text is the row's own text;
// the company column has a default and the type column an allowed list.
// Its delivery step reports a status line and fails when the settings say
// so.
class PelloryPlugin : public I_Pellory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID I_Pellory_iid)
    Q_INTERFACES(I_Pellory)

public:
    void editSettings() override;
    QString version() override { return QStringLiteral("test-1"); }
    QString computeColumnValue(QString serial, QString column) override;
    bool pushExport(QString& error) override;
    QMap<QString, QString> pushMethods() override;
    void initColumnValues() override;
    void applyPushMethod(QString method) override;
};
