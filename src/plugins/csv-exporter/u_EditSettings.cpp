#include "plugins/csv-exporter/u_EditSettings.h"

#include "plugins/csv-exporter/PelloryPrompts.h"
#include "ui_u_EditSettings.h"

#include <QFile>
#include <QRegularExpression>
#include <QUrl>

namespace {

QString readStyle(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The universal sheet with the dialog's own rules after it.
const QString& dialogStyleSheet()
{
    static const QString sheet = readStyle(QStringLiteral(":/pellory/styles/common.qss")) + QLatin1Char('\n')
                                 + readStyle(QStringLiteral(":/pellory/styles/editSettings.qss"));
    return sheet;
}

const QString& placeholderTemplate()
{
    static const QString text = QStringLiteral(
        "<p><span style=\" font-weight:600;\"><a href=\"%1\">&lt;%1&gt;</a></span><br/>"
        "<span style=\" font-size:10pt; color:#565656;\">%2</span></p>");
    return text;
}

} // namespace

u_EditSettings::u_EditSettings(const pellory::ExporterSettings& settings, const QMap<QString, QString>& placeholders,
                               pellory::PelloryPrompts& prompts, QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::u_EditSettings>())
    , placeholders(placeholders)
    , record(settings)
    , prompts(prompts)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setStyleSheet(dialogStyleSheet());

    ui->txtExportPath->setText(record.exportPath);
    ui->txtFileFormat->setText(record.fileFormat);
    ui->grpSFTP->setChecked(record.sftp.enable);
    ui->txtUrl->setText(record.sftp.url);
    ui->spnPort->setValue(record.sftp.port);
    ui->txtRemoteDir->setText(record.sftp.remoteDir);
    ui->txtUsername->setText(record.sftp.uname);
    ui->txtPassword->setText(record.sftp.password);
    ui->chkCreateCSVCopy->setChecked(record.createCsvCopy);

    QString list;
    for (auto it = placeholders.constBegin(); it != placeholders.constEnd(); ++it) {
        QString name = it.key();
        name.remove(QLatin1Char('<')).remove(QLatin1Char('>'));
        list += placeholderTemplate().arg(name, it.value());
    }
    ui->lblFNParams->setText(list);
    ui->btnTest->hide();
}

u_EditSettings::~u_EditSettings() = default;

pellory::ExporterSettings u_EditSettings::settings() const
{
    pellory::ExporterSettings out = record;
    out.exportPath = ui->txtExportPath->text();
    out.fileFormat = ui->txtFileFormat->text();
    out.sftp.enable = ui->grpSFTP->isChecked();
    out.sftp.url = ui->txtUrl->text();
    out.sftp.port = ui->spnPort->value();
    out.sftp.remoteDir = ui->txtRemoteDir->text();
    out.sftp.uname = ui->txtUsername->text();
    out.sftp.password = ui->txtPassword->text();
    out.createCsvCopy = ui->chkCreateCSVCopy->isChecked();
    return out;
}

bool u_EditSettings::refuse(const QString& message)
{
    prompts.warning(this, tr("KELM"), message);
    return false;
}

bool u_EditSettings::validate()
{
    const QString format = ui->txtFileFormat->text();
    if (format.isEmpty())
        return refuse(tr("File Format should not be empty"));
    const QString formatError = checkFileFormat(format);
    if (!formatError.isEmpty())
        return refuse(tr("File Format invalid: ") + formatError);
    if (ui->grpSFTP->isChecked()) {
        const QUrl url(ui->txtUrl->text(), QUrl::TolerantMode);
        if (!url.isValid() || url.hasQuery())
            return refuse(tr("Invalid url"));
        if (ui->txtUsername->text().trimmed().isEmpty())
            return refuse(tr("Username should not be empty!"));
        if (ui->txtPassword->text().trimmed().isEmpty())
            return refuse(tr("Password should not be blank!"));
        if (!hasNoInvalidCharacters(ui->txtRemoteDir->text().trimmed()))
            return refuse(tr("Remote dir. is invalid!"));
    }
    return true;
}

QString u_EditSettings::checkFileFormat(const QString& format) const
{
    static const QRegularExpression placeholder(QStringLiteral("<([^>]+)>"));
    QStringList names;
    QStringList unlisted;
    auto matches = placeholder.globalMatch(format);
    while (matches.hasNext()) {
        const QString name = matches.next().captured(1);
        names << name;
        if (!placeholders.contains(QLatin1Char('<') + name + QLatin1Char('>')))
            unlisted << name;
    }
    if (!unlisted.isEmpty())
        return QStringLiteral("Unknown parameter(s): &lt;") + unlisted.join(QStringLiteral("&gt;, &lt;"))
               + QStringLiteral("&gt;.");
    QString rest = format;
    for (const QString& name : qAsConst(names))
        rest.remove(QLatin1Char('<') + name + QLatin1Char('>'));
    if (!hasNoInvalidCharacters(rest))
        return QStringLiteral("Filename must NOT contain one of these invalid characters: "
                              "\\ / : * ? \" &lt; &gt; |");
    return QString();
}

bool u_EditSettings::hasNoInvalidCharacters(const QString& text)
{
    static const QRegularExpression invalid(QStringLiteral(R"(\\|\/|\||:|<|>|\?|\*|")"));
    return !invalid.match(text).hasMatch();
}

bool u_EditSettings::isWordText(const QString& text)
{
    static const QRegularExpression word(QStringLiteral(R"(^[\w\s_]+$)"));
    return word.match(text).hasMatch();
}

// The test button stays hidden; a click does nothing.
void u_EditSettings::on_btnTest_clicked() {}

void u_EditSettings::on_btnBrowse_clicked()
{
    const QString folder = prompts.existingDirectory(tr("Select Export Path"));
    if (!folder.isEmpty())
        ui->txtExportPath->setText(folder + QLatin1Char('/'));
}

void u_EditSettings::on_btnCancel_clicked()
{
    reject();
}

void u_EditSettings::on_btnSave_clicked()
{
    if (validate())
        accept();
}

void u_EditSettings::on_lblFNParams_linkActivated(QString link)
{
    ui->txtFileFormat->insert(QStringLiteral("<%1>").arg(link));
}
