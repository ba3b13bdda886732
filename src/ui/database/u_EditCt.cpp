/*
 * Fits the base transformer editor to CTs: the constructor gives the base a CtEditorKind edits
 * object and then the form's widgets, and this class adds the tap dialog, the serial's change slot
 * and getCt(), which reads the record back from edits().
 */
#include "ui/database/u_EditCt.h"

#include "ui/database/CtEditorKind.h"
#include "ui/database/TransformerEditsOf.h"
#include "ui/database/u_EditRatio.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui_u_EditCt.h"

u_EditCt::u_EditCt(const KelmPreferences& preferences, const Ct& ct, const Complex& requiredRatio,
                   const Complex& selectRatio, QWidget* parent)
    : u_EditTransformer(preferences,
                        std::make_unique<TransformerEditsOf<CtEditorKind>>(ct, requiredRatio.real, requiredRatio.imag),
                        parent)
    , ui(new Ui::u_EditCt)
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    setWindowTitle(ct.recordKey != 0 ? tr("Edit CT Info") : tr("New CT Info"));
    // setupUi() has to come first, because the base gets pointers to the widgets it makes.
    setUpEditor({ui->txtCTSerial, ui->txtCTManufacturer, ui->txtCTModel, ui->lblPlaceholder, ui->btnSetDefault,
                 ui->btnEditRatio, ui->btnDeleteRatio, ui->btnSave, ui->lblFileWait},
                selectRatio.real, selectRatio.imag, true);
}

u_EditCt::u_EditCt(const KelmPreferences& preferences, const Ct& ct, QWidget* parent)
    : u_EditCt(preferences, ct, Complex(-1, -1), Complex(-1, -1), parent)
{
}

u_EditCt::~u_EditCt()
{
    delete ui;
}

Ct u_EditCt::getCt() const
{
    return edits().original().value<Ct>();
}

// Connected by its name in setupUi(); renaming the slot or the box drops the connection.
void u_EditCt::on_txtCTSerial_textChanged(const QString& text)
{
    serialChanged(text);
}

std::optional<QVariant> u_EditCt::runRatioEditor(const QVariant& ratio, bool requireNonZero)
{
    // A cancelled dialog gives nullopt, which no edited ratio can be mistaken for.
    u_EditRatio editor(ratio.value<CtRatio>(), false, requireNonZero, this);
    if (editor.exec() != QDialog::Accepted)
        return std::nullopt;
    return QVariant::fromValue(editor.getCtRatio());
}
