#include "exports/dialogs/u_CustomExportItem.h"

#include "exports/CustomExportItemText.h"
#include "exports/dialogs/LineEditElider.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui_u_CustomExportItem.h"

#include <QBoxLayout>
#include <QCursor>
#include <QEvent>
#include <QLineEdit>
#include <QResizeEvent>
#include <QTimer>
#include <QToolTip>
#include <QtDebug>

u_CustomExportItem::u_CustomExportItem(const CustomExport& cexport, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::u_CustomExportItem)
    , elider(new LineEditElider(this))
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text() + QStringLiteral("\nQLineEdit { font-size: 10pt; }\n"));
    elider->addEdit(ui->txtName);
    elider->addEdit(ui->txtTarget);
    elider->addEdit(ui->txtQuery, &CustomExportItemText::beautifyQueryDisplay);
    elider->addEdit(ui->txtFileFormat, &CustomExportItemText::beautifyFileFormatDisplay);
    elider->addEdit(ui->txtOutputDir);
    ui->lblRegEx->installEventFilter(this);

    // Filled once laid out, unless setCustomExport came first.
    QTimer::singleShot(0, this, [this, cexport]() {
        if (!filled)
            setCustomExport(cexport);
    });
}

u_CustomExportItem::~u_CustomExportItem()
{
    delete ui;
}

void u_CustomExportItem::setCustomExport(const CustomExport& other)
{
    filled = true;
    cexport = other;
    refreshDisplay(cexport);
}

void u_CustomExportItem::refreshDisplay(const CustomExport& shown)
{
    LineEditElider::setFullText(ui->txtName, shown.name);
    LineEditElider::setFullText(ui->txtTarget, CustomExport::targetToString(shown.target));
    LineEditElider::setFullText(ui->txtQuery, shown.query);
    LineEditElider::setFullText(ui->txtFileFormat,
                                CustomExportItemText::fileFormatText(shown.fileNameFormat, shown.fileExt));
    LineEditElider::setFullText(ui->txtOutputDir, shown.outputDir);
    ui->txtOutputDir->setPlaceholderText(shown.outputDir.isEmpty() ? tr("Preferences export path") : QString());
    ui->lblRegEx->setText(CustomExportItemText::regExCountText(shown.regExDef.size(), shown.processHeader));
    for (QLineEdit* edit : {ui->txtName, ui->txtTarget, ui->txtQuery, ui->txtFileFormat, ui->txtOutputDir})
        edit->setCursorPosition(0);
    resizeEvent(nullptr);
}

QMap<QString, int> u_CustomExportItem::getWidgetElemDimensions()
{
    auto* box = qobject_cast<QBoxLayout*>(layout());
    if (!box) {
        qWarning() << Q_FUNC_INFO << ":Internal Error: Failed to reference layout";
        return {};
    }
    return {{QStringLiteral("Name"), ui->txtName->width()},
            {QStringLiteral("Target"), ui->txtTarget->width()},
            {QStringLiteral("Query"), ui->txtQuery->width()},
            {QStringLiteral("RegExs"), ui->lblRegEx->width()},
            {QStringLiteral("File Format"), ui->txtFileFormat->width()},
            {QStringLiteral("Output Dir."), ui->txtOutputDir->width()},
            {QStringLiteral("spacing"), box->spacing()}};
}

QStringList u_CustomExportItem::getWidgetElemNames()
{
    return {QStringLiteral("Name"),   QStringLiteral("Target"),      QStringLiteral("Query"),
            QStringLiteral("RegExs"), QStringLiteral("File Format"), QStringLiteral("Output Dir.")};
}

bool u_CustomExportItem::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->lblRegEx && event->type() == QEvent::MouseButtonRelease) {
        const QString html = CustomExportItemText::beautifyRegExDisplay(cexport.regExDef);
        QTimer::singleShot(1, this, [html]() { QToolTip::showText(QCursor::pos(), html); });
    }
    return false;
}

void u_CustomExportItem::resizeEvent(QResizeEvent* event)
{
    if (event)
        QWidget::resizeEvent(event);
    elider->elideAll();
}

void u_CustomExportItem::on_btnEdit_clicked()
{
    bool success = false;
    emit editClicked(cexport, success);
    if (success)
        refreshDisplay(cexport);
}

void u_CustomExportItem::on_btnRemove_clicked()
{
    emit deleteClicked();
}
