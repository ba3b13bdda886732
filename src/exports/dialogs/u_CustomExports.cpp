#include "exports/dialogs/u_CustomExports.h"
#include "ui_u_CustomExports.h"

#include "exports/dialogs/ListColumnLabels.h"
#include "exports/dialogs/CustomExportListEdits.h"
#include "exports/dialogs/u_CustomExportItem.h"
#include "exports/dialogs/u_CustomExportsBuilder.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/PromptService.h"

#include <QBoxLayout>
#include <QCursor>
#include <QDebug>
#include <QLabel>
#include <QTimer>
#include <QToolTip>

u_CustomExports::u_CustomExports(const KelmPreferences& prefs, QWidget* parent)
    : Iu_Popup(prefs, parent)
    , ui(new Ui::u_CustomExports)
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    connect(this, &QDialog::finished, this, [this] { closed = true; });

    if (this->prefs.customExports.isEmpty()) {
        ui->grpLabels->hide();
        return;
    }
    for (int i = 0; i < this->prefs.customExports.size(); ++i) {
        addCustomExportItem(this->prefs.customExports.at(i), i);
        if (i == 0)
            QTimer::singleShot(1, this, &u_CustomExports::alignElemLabels);
    }
}

u_CustomExports::~u_CustomExports()
{
    delete ui;
}

QList<u_CustomExportItem*> u_CustomExports::rows() const
{
    QList<u_CustomExportItem*> list;
    for (int i = 0; i < ui->vLayout->count(); ++i) {
        if (auto* row = qobject_cast<u_CustomExportItem*>(ui->vLayout->itemAt(i)->widget()))
            list.append(row);
    }
    return list;
}

void u_CustomExports::addCustomExportItem(const CustomExport& cexport, int index)
{
    auto* row = new u_CustomExportItem(cexport, this);
    // The row holds its definition at once; the list may be asked for it
    // before the event loop runs.
    row->setCustomExport(cexport);
    // After the rows in the layout; rows being deleted are out of it already.
    if (index == -1)
        index = rows().size();
    ui->vLayout->insertWidget(index, row);
    connect(row, &u_CustomExportItem::editClicked, this, &u_CustomExports::editCustomExport, Qt::DirectConnection);
    connect(row, &u_CustomExportItem::deleteClicked, this, &u_CustomExports::deleteCustomExport,
            Qt::DirectConnection);
    ui->lblEmptyText->hide();
    ui->grpLabels->show();
}

void u_CustomExports::alignElemLabels()
{
    if (!ui->vLayout->itemAt(0)) {
        qWarning().noquote() << Q_FUNC_INFO << "No item at row 0.";
        return;
    }
    u_CustomExportItem* row = findChild<u_CustomExportItem*>();
    if (!row) {
        qWarning().noquote() << Q_FUNC_INFO << ": Internal Error: CustomExportItem is null";
        return;
    }
    ListColumnLabels::align(ui->grpLabels, ui->scrollAreaWidgetContents->layout()->contentsMargins().left(),
                            u_CustomExportItem::getWidgetElemNames(), row->getWidgetElemDimensions(), elemLabels);
}

void u_CustomExports::resizeEvent(QResizeEvent* event)
{
    Iu_Popup::resizeEvent(event);
    if (findChild<u_CustomExportItem*>())
        alignElemLabels();
}

void u_CustomExports::setWaiting(bool on)
{
    waiting = on;
    ui->btnAdd->setEnabled(!on);
    ui->scrollAreaWidgetContents->setEnabled(!on);
}

void u_CustomExports::warn(const QString& warning, const QString& popupText)
{
    if (!warning.isEmpty())
        qWarning().noquote() << Q_FUNC_INFO << warning;
    if (!popupText.isEmpty())
        PromptService::instance().showWarning(this, windowTitle(), popupText);
}

void u_CustomExports::send(const QVector<CustomExport>& changed, const QString& failureText,
                           std::function<void(u_CustomExports*)> onSuccess)
{
    KelmPreferences copy = prefs;
    copy.customExports = changed;
    setWaiting(true);
    QPointer<u_CustomExports> self(this);
    emit updatePreferences(copy, [self, copy, failureText, onSuccess](ErrorCodeString reply) {
        // The list may have been closed or destroyed meanwhile.
        if (!self || self->closed)
            return;
        self->setWaiting(false);
        if (!reply.isOk()) {
            PromptService::instance().showWarning(self, self->windowTitle(), failureText + reply.errorString);
            return;
        }
        self->prefs = copy;
        onSuccess(self);
    });
}

void u_CustomExports::on_btnAdd_clicked()
{
    if (waiting)
        return;
    CustomExport added;
    {
        u_CustomExportsBuilder editor(prefs, CustomExport(), this);
        if (editor.exec() != QDialog::Accepted)
            return;
        added = editor.getCustomExportFromUI();
    }
    const CustomExportListEdits::Outcome out = CustomExportListEdits::add(prefs.customExports, added);
    if (!out.send) {
        warn(out.warning, out.popupText);
        return;
    }
    send(out.changed, tr("Failed to save Custom Export: "), [added](u_CustomExports* self) {
        PromptService::instance().showMessage(self, self->windowTitle(), tr("Successfully saved Custom Export!"));
        self->addCustomExportItem(added, -1);
        if (self->rows().size() == 1)
            QTimer::singleShot(1, self, &u_CustomExports::alignElemLabels);
    });
}

void u_CustomExports::on_btnClose_clicked()
{
    close();
}

void u_CustomExports::on_lblGoPro_linkActivated(const QString& link)
{
    if (link != QLatin1String("customExportPro"))
        return;
    static const QString tip = CustomExportListEdits::helpToolTip();
    QToolTip::showText(QCursor::pos(), tip, this);
}

void u_CustomExports::editCustomExport(CustomExport& cexport, bool& valid)
{
    valid = false;
    QPointer<u_CustomExportItem> row = qobject_cast<u_CustomExportItem*>(sender());
    if (!row) {
        warn(QStringLiteral("Failed to reference ") + QStringLiteral("u_CustomExportItem"),
             tr("Encountered and error. Aborting operation!"));
        return;
    }
    if (waiting)
        return;
    const CustomExport oldDef = cexport;
    CustomExport newDef;
    {
        u_CustomExportsBuilder editor(prefs, cexport, this);
        if (editor.exec() != QDialog::Accepted) {
            valid = true;
            return;
        }
        newDef = editor.getCustomExportFromUI();
    }
    const CustomExportListEdits::Outcome out = CustomExportListEdits::edit(prefs.customExports, oldDef, newDef);
    if (!out.send) {
        warn(out.warning, out.popupText);
        valid = out.warning.isEmpty();
        return;
    }
    valid = true;
    send(out.changed, tr("Failed to save Custom Export: "), [row, newDef](u_CustomExports* self) {
        PromptService::instance().showMessage(self, self->windowTitle(), tr("Successfully saved Custom Export!"));
        if (row)
            row->setCustomExport(newDef);
    });
}

void u_CustomExports::deleteCustomExport()
{
    QPointer<u_CustomExportItem> row = qobject_cast<u_CustomExportItem*>(sender());
    if (!row) {
        warn(QStringLiteral(": Internal Error: u_CustomExportItem is NULL!"), tr("Error encountered. Aborting operation!"));
        return;
    }
    if (waiting)
        return;
    const CustomExportListEdits::Outcome out =
        CustomExportListEdits::remove(prefs.customExports, row->getCustomExport().name);
    if (!out.send) {
        warn(out.warning, out.popupText);
        return;
    }
    send(out.changed, tr("Failed to remove Custom Export: "), [row](u_CustomExports* self) {
        if (row) {
            self->ui->vLayout->removeWidget(row);
            row->hide();
            row->deleteLater();
        }
        QTimer::singleShot(1, self, [self] {
            const bool empty = self->rows().isEmpty();
            self->ui->lblEmptyText->setVisible(empty);
            self->ui->grpLabels->setVisible(!empty);
            PromptService::instance().showMessage(self, self->windowTitle(), tr("Successfully removed Custom Export!"));
        });
    });
}
