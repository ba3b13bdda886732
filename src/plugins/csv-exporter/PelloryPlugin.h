#pragma once

#include "exports/plugin-api/I_Pellory.h"
#include "plugins/csv-exporter/ExporterSettings.h"

#include <QDateTime>
#include <QHash>
#include <QUuid>

#include <functional>
#include <memory>

namespace pellory {
class PasswordSeal;
class PelloryPrompts;
} // namespace pellory

// The billing CSV exporter: names the export file, gives the columns'
// values, defaults and allowed values, and delivers the written file (left
// in its folder, or uploaded over SFTP).
class PelloryPlugin : public I_Pellory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID I_Pellory_iid)
    Q_INTERFACES(I_Pellory)

public:
    explicit PelloryPlugin(QObject* parent = nullptr);
    ~PelloryPlugin() override;

    void editSettings() override;
    QString version() override;
    QString exportFileName() override;
    QString computeColumnValue(QString serial, QString column) override;
    bool afterExport(QString& error) override;
    bool pushExport(QString& error) override;
    bool afterPush(QString& error) override;
    QMap<QString, QString> pushMethods() override;
    void initColumnValues() override;
    void applyPushMethod(QString method) override;

    QString currentPushMethod();
    QString expandPlaceholder(const QString& placeholder);
    // The record of the settings object. A password found there in clear
    // is sealed in the object at once; without a key it stays as it is
    // until it can be sealed, and the user is told once.
    pellory::ExporterSettings readRecord();

    // Seams: clock, UUIDs, popups, the seal's key and the SFTP waits.
    void setClock(std::function<QDateTime()> clock);
    void setUuidSource(std::function<QUuid()> source);
    // Not owned; null goes back to the message boxes.
    void setPrompts(pellory::PelloryPrompts* prompts);
    void setSealKey(const QByteArray& key);
    void setKnownHostsPath(const QString& path);
    void setSftpTimeouts(int loginMs, int stallMs);

    static QString defaultFileFormat() { return QStringLiteral("MTU-<DateTimeStamp>"); }
    // Said before the desktop key store is first asked for the seal's key.
    static QString keyStoreNote()
    {
        return tr("The SFTP password is sealed with a key kept in the desktop key ring, or in a private file "
                  "when there is none.");
    }

private:
    pellory::PelloryPrompts& prompts();
    const pellory::PasswordSeal& seal();
    void emitFileLink(const QString& path);
    void warnPasswordNotSealed(const QString& text);

    std::function<QDateTime()> clock;
    std::function<QUuid()> uuidSource;
    pellory::PelloryPrompts* promptsInUse = nullptr;
    std::unique_ptr<pellory::PelloryPrompts> dialogPrompts;
    std::unique_ptr<pellory::PasswordSeal> passwordSeal;
    QString knownHostsPath;
    int sftpLoginMs = 30000;
    int sftpStallMs = 10000;
    bool clearPasswordTold = false;
    // Row of each serial (its first), for the rows last indexed.
    QHash<QString, int> rowBySerial;
    const QMap<QString, QString>* indexedRows = nullptr;
    int indexedRowCount = 0;
    bool rowIndexValid = false;
};
