/*
 * Fits the shared transformer editor to VTs: it supplies the VT record's edits object and the
 * form's widgets, forwards serial changes, and opens u_EditRatio for a tap.
 */
#include "ui/database/u_EditVt.h"

#include "ui/database/TransformerEditsOf.h"
#include "ui/database/VtEditorKind.h"
#include "ui/database/u_EditRatio.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui_u_EditVt.h"

u_EditVt::u_EditVt(const KelmPreferences& preferences, const Vt& vt, QWidget* parent)
    : u_EditTransformer(preferences, std::make_unique<TransformerEditsOf<VtEditorKind>>(vt), parent)
    , ui(new Ui::u_EditVt)
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    setWindowTitle(vt.recordKey != 0 ? tr("Edit VT Info") : tr("New VT Info"));
    // Needs setupUi to have created the widgets. The braces fill FormWidgets by position, so
    // swapping two buttons would still compile but wire the wrong ones.
    setUpEditor({ui->txtVTSerial, ui->txtVTManufacturer, ui->txtVTModel, ui->lblPlaceholder, ui->btnSetDefault,
                 ui->btnEditRatio, ui->btnDeleteRatio, ui->btnSave, ui->lblFileWait},
                -1.0, -1.0, false);
}

u_EditVt::~u_EditVt()
{
    delete ui;
}

Vt u_EditVt::getVt() const
{
    return edits().original().value<Vt>();
}

void u_EditVt::on_txtVTSerial_textChanged(const QString& text)
{
    serialChanged(text);
}

std::optional<QVariant> u_EditVt::runRatioEditor(const QVariant& ratio, bool requireNonZero)
{
    // The false locks the secondary nominal for VT taps.
    u_EditRatio editor(ratio.value<VtRatio>(), false, requireNonZero, this);
    if (editor.exec() != QDialog::Accepted)
        return std::nullopt;
    return QVariant::fromValue(editor.getVtRatio());
}
