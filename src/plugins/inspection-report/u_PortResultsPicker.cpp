#include "u_PortResultsPicker.h"

#include "TarnwickMessageBoxes.h"
#include "UniversalStyleSheet.h"
#include "ui_u_PortResultsPicker.h"

#include <QFile>
#include <QTimer>

namespace tarnwick {

namespace {

// Text between single quotes in SQL: every quote doubled.
QString quoted(const QString& text)
{
    QString doubled = text;
    return doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
}

SeqResultStruct countsOf(const QMap<QString, QString>& row, int64_t key, const QString& sequenceName,
                         const QString& startTime)
{
    SeqResultStruct r;
    r.recordKey = key;
    r.startTime = startTime;
    r.sequenceName = sequenceName;
    r.GFCICount = row.value(QStringLiteral("GFCICount")).toInt();
    r.FLCount = row.value(QStringLiteral("FLCount")).toInt();
    r.SLCount = row.value(QStringLiteral("SLCount")).toInt();
    r.LLCount = row.value(QStringLiteral("LLCount")).toInt();
    r.NLCount = row.value(QStringLiteral("NLCount")).toInt();
    return r;
}

const char* kCountsSignature =
    "u_PortResultsPicker::SeqResultStruct u_PortResultsPicker::getSeqResultTest(int64_t, const QString&, const QString&)";

} // namespace

u_PortResultsPicker::u_PortResultsPicker(const QString& serial, const QString& port, bool excludeErrors,
                                         QWidget* parent)
    : I_Popup(parent)
    , ui(new Ui::u_PortResultsPicker)
    , chargerSerial(serial)
    , portName(port)
    , excludeErrorTests(excludeErrors)
    , prompts(&TarnwickMessageBoxes::instance())
{
    resultKeysQuery = readFileText(QStringLiteral(":/resources/sql/getAllEvseSeqResultKeys.sql"))
                          .arg(quoted(chargerSerial), quoted(portName));
    countsQuery = readFileText(QStringLiteral(":/resources/sql/getEvsePortSequenceResult.sql"));
    ui->setupUi(this);
    setStyleSheet(universalStyleSheet());
    ui->grpContainer->setTitle(tr("SELECT RESULTS FOR PORT [") + portName + QLatin1Char(']'));
    QTimer::singleShot(300, this, &u_PortResultsPicker::initialize);
}

u_PortResultsPicker::~u_PortResultsPicker()
{
    delete ui;
}

void u_PortResultsPicker::setPrompts(TarnwickPrompts* newPrompts)
{
    prompts = newPrompts ? newPrompts : &TarnwickMessageBoxes::instance();
}

QString u_PortResultsPicker::readFileText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        emit logErrorSig(tr("Failed to open file: ") + path + QStringLiteral("<br/>") + tr("Error: ") + file.errorString());
        return QString();
    }
    QByteArray bytes = file.readAll();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return QString::fromUtf8(bytes);
}

SeqResultStruct u_PortResultsPicker::getSeqResultTest(int64_t key, const QString& sequenceName,
                                                      const QString& startTime)
{
    const QString query = countsQuery.arg(QString::number(key), excludeErrorTests ? QStringLiteral("1") : QStringLiteral("0"));
    QVector<QMap<QString, QString>> rows;
    QString err;
    emit dbQuerySig(query, rows, err);
    if (!err.isEmpty()) {
        emit logErrorSig(QLatin1String(kCountsSignature) + QStringLiteral("Failed to find test counts for key ")
                         + QString::number(key) + QStringLiteral(" Error: ") + err);
        return {};
    }
    if (rows.isEmpty()) {
        emit logErrorSig(QLatin1String(kCountsSignature) + QStringLiteral("Test counts for key ") + QString::number(key)
                         + QStringLiteral(" did not return any resuls!"));
        return {};
    }
    return countsOf(rows.first(), key, sequenceName, startTime);
}

void u_PortResultsPicker::initialize()
{
    QVector<QMap<QString, QString>> rows;
    QString err;
    emit dbQuerySig(resultKeysQuery, rows, err);
    if (!err.isEmpty()) {
        ui->lblStatus->setText(tr("Failed to retrieve port results!"));
        ui->tblPortResults->setEnabled(false);
        emit logErrorSig(QStringLiteral("void u_PortResultsPicker::initialize()Error in performing query: ") + err);
        return;
    }
    if (rows.isEmpty()) {
        ui->lblStatus->setText(tr("No port results found!"));
        ui->tblPortResults->setEnabled(false);
        return;
    }
    results.clear();
    QTableWidget* table = ui->tblPortResults;
    table->setRowCount(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const QMap<QString, QString>& row = rows.at(i);
        const int64_t key = row.value(QStringLiteral("recordKey")).toLongLong();
        const QString startTime = row.value(QStringLiteral("startTime"));
        const SeqResultStruct record = getSeqResultTest(key, row.value(QStringLiteral("sequenceName")), startTime);
        table->setItem(i, 0, new QTableWidgetItem(QString::number(key)));
        table->setItem(i, 1, new QTableWidgetItem(startTime));
        const bool marks[] = {record.GFCICount != 0, record.NLCount != 0, record.FLCount >= 3, record.SLCount >= 3,
                              record.LLCount >= 3};
        for (int m = 0; m < 5; ++m) {
            auto* item = new QTableWidgetItem(marks[m] ? tr("Yes") : tr("No"));
            item->setForeground(marks[m] ? Qt::darkGreen : Qt::red);
            table->setItem(i, 2 + m, item);
        }
        results.append(record);
    }
    if (preselectKey != 0)
        selectResultByKey(preselectKey);
}

SeqResultStruct u_PortResultsPicker::getLatestSequenceResult()
{
    static const QString signature =
        QStringLiteral("u_PortResultsPicker::SeqResultStruct u_PortResultsPicker::getLatestSequenceResult()");
    QVector<QMap<QString, QString>> rows;
    QString err;
    emit dbQuerySig(resultKeysQuery, rows, err);
    if (!err.isEmpty()) {
        ui->lblStatus->setText(tr("Failed to retrieve port results!"));
        ui->tblPortResults->setEnabled(false);
        emit logErrorSig(signature + QStringLiteral("Error in performing query: ") + err);
        emit logErrorSig(QStringLiteral("--") + resultKeysQuery);
        return {};
    }
    if (rows.isEmpty()) {
        ui->lblStatus->setText(tr("No port results found!"));
        ui->tblPortResults->setEnabled(false);
        return {};
    }
    const QString keyText = rows.first().value(QStringLiteral("recordKey"));
    const int64_t key = keyText.toLongLong();
    // The key is a number from the host's own row; anything else stays out of the query.
    if (QString::number(key) != keyText) {
        emit logErrorSig(signature + QStringLiteral("Failed to find test counts for key ") + keyText);
        return {};
    }
    return getSeqResultTest(key, rows.first().value(QStringLiteral("sequenceName")),
                            rows.first().value(QStringLiteral("startTime")));
}

bool u_PortResultsPicker::selectResultByKey(int64_t key)
{
    preselectKey = key;
    QTableWidget* table = ui->tblPortResults;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* item = table->item(row, 0);
        if (item && item->text().toLongLong() == key) {
            table->selectRow(row);
            return true;
        }
    }
    return false;
}

void u_PortResultsPicker::on_btnUse_clicked()
{
    const QList<QTableWidgetItem*> selected = ui->tblPortResults->selectedItems();
    if (selected.isEmpty()) {
        prompts->warning(this, tr("Please select a result first!"));
        return;
    }
    const int row = selected.first()->row();
    if (row >= 0 && row < results.size())
        selectedResult = results.at(row);
    accept();
}

void u_PortResultsPicker::on_btnCancel_clicked()
{
    reject();
}

void u_PortResultsPicker::on_tblPortResults_cellDoubleClicked(int row, int /*column*/)
{
    if (row < 0 || row >= results.size())
        return;
    selectedResult = results.at(row);
    accept();
}

} // namespace tarnwick
