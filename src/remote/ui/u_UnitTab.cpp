/*
 * Creates the generated form object and builds its widgets onto this one.
 */
#include "remote/ui/u_UnitTab.h"

#include "ui_u_UnitTab.h"

namespace kelmremote {

u_UnitTab::u_UnitTab(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::u_UnitTab)
{
    ui->setupUi(this);
}

// Defined here, where the form's generated header is included, because unique_ptr needs the
// complete type to delete it.
u_UnitTab::~u_UnitTab() = default;

} // namespace kelmremote
