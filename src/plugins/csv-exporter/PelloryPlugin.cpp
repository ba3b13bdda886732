/*
 * Carries an export from its settings to the delivered file. Operations read the settings afresh
 * through readRecord, so a change to jsonSettings counts at the next one; the record holds the
 * password in clear, the JSON object its stored form. exportFileName and computeColumnValue supply
 * the name and contents, then afterExport, pushExport and afterPush act on filePath in that order,
 * each looking up the push method itself. The seal is made on first need and then kept, as are the
 * default dialogs.
 */
#include "plugins/csv-exporter/PelloryPlugin.h"

#include "plugins/csv-exporter/ExportFileStatus.h"
#include "plugins/csv-exporter/FileNamePlaceholders.h"
#include "plugins/csv-exporter/PasswordSeal.h"
#include "plugins/csv-exporter/PelloryDialogPrompts.h"
#include "plugins/csv-exporter/SealKeyStore.h"
#include "plugins/csv-exporter/SftpUploader.h"
#include "plugins/csv-exporter/u_EditSettings.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

using pellory::ExporterSettings;
using pellory::FileNamePlaceholders;

namespace {

const QString sftpMethod = QStringLiteral("sftp");
const QString noneMethod = QStringLiteral("none");

// A format from the settings file names a file in the export folder and
// nowhere else.
bool isPlainFileFormat(const QString& format)
{
    // Two dots are refused anywhere, so "a..b" fails as well as "../b". The raw format is checked,
    // before its placeholders are expanded.
    if (format.contains(QLatin1Char('/')) || format.contains(QLatin1Char('\\'))
        || format.contains(QLatin1String("..")))
        return false;
    for (const QChar c : format) {
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

} // namespace

PelloryPlugin::PelloryPlugin(QObject* parent)
    : clock([] { return QDateTime::currentDateTime(); })
    , uuidSource([] { return QUuid::createUuid(); })
    , knownHostsPath(pellory::SftpUploader::defaultKnownHostsPath())
{
    if (parent)
        setParent(parent);
    // Each export indexes its rows once.
    connect(this, &I_Pellory::exportStarted, this, [this] { rowIndexValid = false; });
}

// Defined here, where PasswordSeal is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete it.
PelloryPlugin::~PelloryPlugin() = default;

QString PelloryPlugin::version()
{
    return QStringLiteral("1.0.0");
}

void PelloryPlugin::setClock(std::function<QDateTime()> value)
{
    clock = std::move(value);
}

void PelloryPlugin::setUuidSource(std::function<QUuid()> source)
{
    uuidSource = std::move(source);
}

void PelloryPlugin::setPrompts(pellory::PelloryPrompts* value)
{
    promptsInUse = value;
}

void PelloryPlugin::setSealKey(const QByteArray& key)
{
    // Replaces the seal in use. Set before the first seal(), it keeps the key store from being
    // asked at all; a key of the wrong size gives an invalid seal, which also stays in use.
    passwordSeal = std::make_unique<pellory::PasswordSeal>(key);
}

void PelloryPlugin::setKnownHostsPath(const QString& path)
{
    knownHostsPath = path;
}

void PelloryPlugin::setSftpTimeouts(int loginMs, int stallMs)
{
    sftpLoginMs = loginMs;
    sftpStallMs = stallMs;
}

pellory::PelloryPrompts& PelloryPlugin::prompts()
{
    if (promptsInUse)
        return *promptsInUse;
    if (!dialogPrompts)
        dialogPrompts = std::make_unique<pellory::PelloryDialogPrompts>();
    return *dialogPrompts;
}

const pellory::PasswordSeal& PelloryPlugin::seal()
{
    if (!passwordSeal) {
        pellory::SealKeyStore store;
        // The desktop may raise its own key-ring dialog here.
        store.setBeforeKeyStore([this] { prompts().notice(tr("KELM"), keyStoreNote()); });
        // An invalid seal is kept too, so after a failure the store is not asked again by this
        // object.
        passwordSeal = std::make_unique<pellory::PasswordSeal>(store.key());
        if (!passwordSeal->isValid())
            qWarning().noquote() << "PelloryPlugin: no key for the password seal; the SFTP password is not kept";
    }
    return *passwordSeal;
}

void PelloryPlugin::warnPasswordNotSealed(const QString& text)
{
    prompts().warning(nullptr, tr("KELM"), text);
}

ExporterSettings PelloryPlugin::readRecord()
{
    bool inClear = false;
    // Each read needs the seal, even one that only wants the export folder, so the first may open
    // the key store and show its notice.
    const ExporterSettings record = ExporterSettings::fromJson(jsonSettings, seal(), &inClear);
    if (inClear && seal().isValid()) {
        QJsonObject sftp = jsonSettings.value(QStringLiteral("sftp")).toObject();
        sftp.insert(QStringLiteral("password"), seal().seal(record.sftp.password));
        jsonSettings.insert(QStringLiteral("sftp"), sftp);
    } else if (inClear && !clearPasswordTold) {
        // Set before the box opens, so a read made while it is open does not raise a second one.
        clearPasswordTold = true;
        warnPasswordNotSealed(tr("The SFTP password in the settings file is not sealed, and no key to seal it can "
                                 "be kept on this computer. It stays as stored until it can be sealed."));
    }
    return record;
}

QString PelloryPlugin::expandPlaceholder(const QString& placeholder)
{
    if (placeholder == FileNamePlaceholders::dateTimeStamp())
        return clock().toString(QStringLiteral("yyyyMMdd_hh.mm.ss"));
    // QUuid::toString writes the braces too, so they become part of the file name.
    if (placeholder == FileNamePlaceholders::guid())
        return uuidSource().toString();
    return placeholder;
}

QString PelloryPlugin::exportFileName()
{
    QString format = readRecord().fileFormat;
    if (format.isEmpty()) {
        format = defaultFileFormat();
    } else if (!isPlainFileFormat(format)) {
        qWarning().noquote() << "PelloryPlugin: the file name format of the settings leaves the export folder;"
                             << "using" << defaultFileFormat();
        format = defaultFileFormat();
    }
    const auto& table = FileNamePlaceholders::table();
    for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
        // Each placeholder is expanded once and its value put at all its places, so two stamps in
        // one name agree. The clock and the UUID source are asked only when the format uses them.
        if (format.contains(it.key()))
            format.replace(it.key(), expandPlaceholder(it.key()));
    }
    return format + QStringLiteral(".csv");
}

QString PelloryPlugin::computeColumnValue(QString serial, QString column)
{
    // Rows handed over since the index was made (a new export, or setData
    // outside one) are indexed again.
    if (!rowIndexValid || indexedRows != rows.constData() || indexedRowCount != rows.size()) {
        rowBySerial.clear();
        rowBySerial.reserve(rows.size());
        // Walks backwards so that the first row of a serial is inserted last and wins: with the
        // serials A, B, A the entry for A is 2, then 0.
        for (int i = rows.size() - 1; i >= 0; --i)
            rowBySerial.insert(rows.at(i).value(IN_MTR_NBR), i);
        // Kept for comparison only and not read through, since the rows it points to may be gone
        // by the next call.
        indexedRows = rows.constData();
        indexedRowCount = rows.size();
        rowIndexValid = true;
    }
    const auto found = rowBySerial.constFind(serial);
    // An unknown serial gives empty text, not the default; defaults fill only a missing or empty
    // value in a row that exists.
    if (found == rowBySerial.constEnd())
        return QString();
    const QString value = rows.at(found.value()).value(column);
    return value.isEmpty() ? defaultValues.value(column) : value;
}

QMap<QString, QString> PelloryPlugin::pushMethods()
{
    return {{noneMethod, QStringLiteral("Only exports result to CSV")},
            {sftpMethod, QStringLiteral("Export to CSV then push to SFTP server")}};
}

void PelloryPlugin::initColumnValues()
{
    defaultValues = {{IN_TYPE_SRV_GRP, QStringLiteral("ELEC")},
                     {IN_REASON_FOR_TEST, QStringLiteral("MT")},
                     {IN_TEST_CMPY, QStringLiteral("TSC")}};
    allowedValues = {{IN_REASON_FOR_TEST, {QStringLiteral("NB"), QStringLiteral("MT")}}};
    // The host reads the settings file only after this: the first call of a
    // process would otherwise miss the configured folder.
    if (jsonSettings.isEmpty())
        readSettings();
    exportDir = readRecord().exportPath;
}

void PelloryPlugin::applyPushMethod(QString method)
{
    // Any text is stored, in memory only; currentPushMethod takes a name that pushMethods does not
    // list as "none".
    jsonSettings.insert(QStringLiteral("pushMethod"), method);
}

QString PelloryPlugin::currentPushMethod()
{
    const QString method = readRecord().pushMethod;
    return !method.isEmpty() && pushMethods().contains(method) ? method : noneMethod;
}

void PelloryPlugin::emitFileLink(const QString& path)
{
    emit updateStatus(pellory::ExportFileStatus::created(path));
}

bool PelloryPlugin::afterExport(QString&)
{
    // With SFTP the link waits for afterPush, which decides whether the file stays.
    if (currentPushMethod() == sftpMethod)
        emit updateStatus(tr("Initializing SFTP..."));
    else
        emitFileLink(filePath);
    return true;
}

bool PelloryPlugin::pushExport(QString& error)
{
    if (currentPushMethod() != sftpMethod)
        return true;
    emit updateStatus(tr("Attempting to push to SFTP server..."));
    if (filePath.isEmpty() || !QFileInfo(filePath).isFile()) {
        error = QStringLiteral("Failed to push to SFTP server: No file to push");
        return false;
    }
    const ExporterSettings record = readRecord();
    pellory::SftpUploader uploader(prompts(), knownHostsPath);
    uploader.setTimeouts(sftpLoginMs, sftpStallMs);
    const QString failure = uploader.upload(record.sftp, filePath);
    if (!failure.isEmpty()) {
        error = failure;
        return false;
    }
    return true;
}

bool PelloryPlugin::afterPush(QString&)
{
    if (currentPushMethod() != sftpMethod)
        return true;
    if (readRecord().createCsvCopy) {
        emitFileLink(filePath);
        return true;
    }
    emit updateStatus(tr("Removing CSV file after SFTP push..."));
    // The outcome of the push is not looked at here: run after a failed upload, this would delete
    // the local file that was not delivered.
    QFile file(filePath);
    // A failed removal is only shown as a status; it does not turn the finished push into an
    // error.
    if (!file.remove())
        emit updateStatus(QStringLiteral("<span style=\"color:orange\">%1: %2</span>")
                              .arg(tr("Failed to remove CSV file!"), file.errorString().toHtmlEscaped()));
    return true;
}

void PelloryPlugin::editSettings()
{
    ExporterSettings record = readRecord();
    // The defaults go into the dialog's copy and reach jsonSettings only if the user accepts.
    if (record.exportPath.isEmpty())
        record.exportPath = defaultExportDir;
    if (record.fileFormat.isEmpty())
        record.fileFormat = defaultFileFormat();
    auto* dialog = new u_EditSettings(record, FileNamePlaceholders::table(), prompts(), nullptr);
    if (dialog->exec() == QDialog::Accepted) {
        ExporterSettings saved = dialog->settings();
        qDebug().noquote() << "PelloryPlugin: file name format" << saved.fileFormat;
        // The dialog's enable flag decides the method on saving and overrides what applyPushMethod
        // stored.
        saved.pushMethod = saved.sftp.enable ? sftpMethod : noneMethod;
        // Must be taken before the next assignment replaces the whole object: with an invalid seal
        // toJson writes an empty password, and this value is what puts the old one back.
        const QJsonValue storedPassword = jsonSettings.value(QStringLiteral("sftp")).toObject().value(
            QStringLiteral("password"));
        jsonSettings = saved.toJson(seal());
        if (!seal().isValid()) {
            // Nothing can be sealed: the stored password stays as it was.
            QJsonObject sftp = jsonSettings.value(QStringLiteral("sftp")).toObject();
            // Undefined means there was no password entry, so the empty one toJson wrote is taken
            // out again.
            if (storedPassword.isUndefined())
                sftp.remove(QStringLiteral("password"));
            else
                sftp.insert(QStringLiteral("password"), storedPassword);
            jsonSettings.insert(QStringLiteral("sftp"), sftp);
            // record still holds what the dialog started with, so a difference means the password
            // was changed there.
            if (saved.sftp.password != record.sftp.password)
                warnPasswordNotSealed(tr("The new SFTP password was not saved: no key to seal it can be kept on "
                                         "this computer. The password stored before is kept."));
        }
        const QString failure = writeSettings();
        if (!failure.isEmpty())
            prompts().warning(nullptr, tr("KELM"), failure);
        else
            prompts().information(nullptr, tr("KELM"), tr("Settings saved!"));
    }
    // The dialog has no parent that would delete it, so it is released here on both outcomes.
    dialog->deleteLater();
}
