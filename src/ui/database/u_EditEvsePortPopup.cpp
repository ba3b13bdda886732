/*
 * Lets the user enter one port's name and connector type and hands the result back through the
 * public port member. The name rules sit in EvsePortCheck, and validatePort applies them both
 * while the name is typed and when Save is pressed. portFromFields builds a fresh port from the
 * fields for either check, and only one that passes is copied into the member before accept, so a
 * cancelled or refused entry leaves the given port as it was.
 */
#include "ui/database/u_EditEvsePortPopup.h"

#include "ui/database/EvsePortCheck.h"
#include "ui/database/SiteSection.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/PromptService.h"
#include "ui_u_EditEvsePortPopup.h"

u_EditEvsePortPopup::u_EditEvsePortPopup(KelmPreferences preferences, EvsePort port, QStringList existingPortNames,
                                         QWidget* parent)
    : Iu_Popup(preferences, parent)
    , port(port)
    , ui(new Ui::u_EditEvsePortPopup)
    , existingPortNames(existingPortNames)
    , invalidIcon(QStringLiteral(":/resources/ui-elements/invalid.png"))
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());

    ui->cmbConnectorType->clear();
    // The enum value travels as item data, so portFromFields need not parse the shown text.
    for (EvsePortType type : allEvsePortTypes())
        ui->cmbConnectorType->addItem(evsePortTypeToString(type), int(type));

    if (!port.portName.isEmpty()) {
        ui->txtPortID->setText(port.portName);
    } else {
        ui->txtPortID->setText(EvsePortCheck::proposedName(existingPortNames));
        ui->txtPortID->selectAll();
    }
    // A type the list lacks gives -1 and selects the first entry instead.
    const int typeIndex = ui->cmbConnectorType->findData(int(port.portType));
    ui->cmbConnectorType->setCurrentIndex(typeIndex < 0 ? 0 : typeIndex);
}

u_EditEvsePortPopup::~u_EditEvsePortPopup()
{
    delete ui;
}

ErrorCodeString u_EditEvsePortPopup::validatePort(const EvsePort& p) const
{
    return EvsePortCheck::validate(p, existingPortNames);
}

EvsePort u_EditEvsePortPopup::portFromFields() const
{
    EvsePort p;
    p.portName = ui->txtPortID->text().trimmed();
    p.portType = EvsePortType(ui->cmbConnectorType->currentData().toInt());
    return p;
}

void u_EditEvsePortPopup::on_txtPortID_textChanged()
{
    const EvsePort p = portFromFields();
    // An empty name gets no mark while typing; Save still passes it to validatePort.
    if (!p.portName.isEmpty() && validatePort(p).errorCode != 0) {
        if (ui->txtPortID->actions().isEmpty())
            ui->txtPortID->addAction(invalidIcon, QLineEdit::TrailingPosition);
        ui->txtPortID->setToolTip(tr("Port name should be unique"));
    } else {
        SiteSection::clearFieldMark(ui->txtPortID);
    }
}

void u_EditEvsePortPopup::on_btnSave_clicked()
{
    const EvsePort p = portFromFields();
    const ErrorCodeString check = validatePort(p);
    if (check.errorCode != 0) {
        PromptService::instance().showWarning(this, tr("Failed to save port"), check.errorString);
        return;
    }
    port = p;
    accept();
}

void u_EditEvsePortPopup::on_btnCancel_clicked()
{
    reject();
}
