/*
 * Lets the user create or edit one EVSE charger with its ports and site on three stacked pages.
 * The record read at the start stays in `charger` as the base for comparison, while edits live
 * only in the widgets and the port table until a save. Saving reads the fields into a copy,
 * settles the site's revision, checks the serial, stamps a new revision and writes it. The site
 * fields are left to a SiteSection, and saves pass through an EditorFileGate that can put them off
 * and run them again, so the steps before the write must be repeatable.
 */
#include "ui/database/u_EditEvseChargerPopup.h"

#include "ui/database/ComboItems.h"
#include "ui/database/EditorFileGate.h"
#include "ui/database/EvseChargerRules.h"
#include "ui/database/FieldMarks.h"
#include "ui/database/SiteSection.h"
#include "ui/database/u_CustomTableWidget.h"
#include "ui/database/u_EditEvsePortPopup.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/PromptService.h"
#include "ui_u_EditEvseChargerPopup.h"

#include <QEvent>
#include <QFont>
#include <QMenu>

namespace {
// A stored serial with this prefix may still be changed in the editor, and its save replaces the
// stored charger instead of adding to it.
const QString temporarySerialPrefix = QStringLiteral("TMPCHARGER-");

// The selectors compare the button's own styleSheet property, so the bare word that
// setActivePage() sets there works as a tag to match, not as style rules.
const QString ownStyleSheet = QStringLiteral(
    "QPushButton[styleSheet=\"sidebarButton\"] {\n"
    "    background: #444444;\n"
    "    border: none;\n"
    "    border-radius: 0px;\n"
    "}\n"
    "QPushButton[styleSheet=\"sidebarButton\"]:hover, QPushButton[styleSheet=\"sidebarButton\"]:focus {\n"
    "    background: black;\n"
    "    border: none;\n"
    "}\n");

struct SidebarIcons
{
    const char* button;
    const char* normal;
    const char* hover;
};

// The names must equal the buttons' object names in the form, since eventFilter() finds the icons
// by them.
const SidebarIcons sidebarIcons[] = {
    {"btnSiteCustomerInfo", ":/resources/icons/site-icon.png", ":/resources/icons/site-icon-hover.png"},
    {"btnChargerInfo", ":/resources/icons/charger-icon.png", ":/resources/icons/charger-icon-hover.png"},
    {"btnPortsInfo", ":/resources/icons/port-icon.png", ":/resources/icons/port-icon-hover.png"},
};
} // namespace

// Q_INIT_RESOURCE declares an external function and so must be expanded outside any namespace;
// inside the anonymous one above it would not link.
static void initChargerEditorResources()
{
    Q_INIT_RESOURCE(charger_editor);
}

u_EditEvseChargerPopup::u_EditEvseChargerPopup(KelmPreferences preferences, QString chargerSerial, QWidget* parent)
    : Iu_Popup(preferences, parent)
    , ui(new Ui::u_EditEvseChargerPopup)
{
    // A static local runs the registration once per process, and ahead of setupUi(), so that the
    // icons can be found when the form is built.
    static const bool resourcesReady = (initChargerEditorResources(), true);
    Q_UNUSED(resourcesReady);
    db.setWindowWaits(true);
    // Compared again at the end of the constructor: `whole` is true only if the count did not move
    // during the reads in between.
    const int heldBefore = db.heldAnswers();
    // This follows the argument, not the lookup: a serial that is not found still gives an edit
    // window, while saveCharger() goes by the record key.
    isEdit = !chargerSerial.isEmpty();
    if (isEdit)
        charger = db.getEvseCharger(chargerSerial);

    ui->setupUi(this);
    gate = new EditorFileGate(db, ui->btnSave, ui->lblFileNotice, this);
    setStyleSheet(ownStyleSheet + CommonStyleSheet::text());
    setWindowTitle(isEdit ? tr("Edit EVSE Charger Info") : tr("New EVSE Charger Info"));

    // The section and the choices must be in place before populateChargerInfo() selects among
    // them.
    section = new SiteSection(SiteSectionWidgets::of(ui), db, prefs.userName, SiteSection::Editor::Charger, this);
    section->fillChoices();

    // The first choice stands for no default sequence; populateChargerInfo() and
    // getChargerFromFields() both rely on index 0 for that.
    ui->cmbChargerDefSeq->clear();
    ui->cmbChargerDefSeq->addItems(
        EvseChargerRules::defaultSequenceChoices(db.getAllSequenceNames(QStringLiteral("AC"), Sequence::W7180),
                                                 db.getAllSequenceNames(QStringLiteral("DC"), Sequence::W7180)));

    QLabel* placeholder = ui->lblPortTablePlaceHolder;
    portTable = new u_CustomTableWidget(placeholder->geometry(), placeholder->parentWidget());
    portTable->setObjectName(QStringLiteral("portTable"));
    portTable->setSizePolicy(placeholder->sizePolicy());
    portTable->setStyleSheet(styleSheet());
    portTable->setColumnHeaders({QStringLiteral("PORT TYPE"), QStringLiteral("PORT NAME")});
    portTable->setColumnWidth(0, 145);
    portTable->setColumnWidth(1, 460);
    portTable->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(portTable, &QWidget::customContextMenuRequested, this, &u_EditEvseChargerPopup::createPortContextMenu);
    // replaceWidget() hands back the layout item of the replaced label, which the caller owns; the
    // label itself is not deleted with it and goes separately. The form's pointer is then cleared
    // so that it does not dangle.
    delete ui->pagePortsInfo->layout()->replaceWidget(placeholder, portTable, Qt::FindChildrenRecursively);
    delete placeholder;
    ui->lblPortTablePlaceHolder = nullptr;

    // Covers just the widgets that exist now, so it has to follow the creation of the port table.
    installChildEventFilters();
    section->addNameCompletion();

    // Anything without the prefix counts as permanent, an empty serial included, so a new charger
    // takes the ordinary save path.
    hasPermanentSerial = !charger.chargerSerial.startsWith(temporarySerialPrefix);
    if (!isEdit) {
        ui->txtChargerSerial->setFocus(Qt::OtherFocusReason);
    } else {
        populateChargerInfo(charger);
        // A permanent serial is locked on edit, and the focus goes to the first field that can be
        // changed.
        if (hasPermanentSerial) {
            ui->txtChargerSerial->setReadOnly(true);
            ui->txtChargerModel->setFocus(Qt::OtherFocusReason);
        } else {
            ui->txtChargerSerial->setFocus(Qt::OtherFocusReason);
        }
    }
    // Setting an empty text on an empty box emits no textChanged, so the section is told of the
    // missing site name by hand.
    if (charger.site.siteName.isEmpty())
        on_txtSiteName_textChanged(QString());
    ui->stackedWidget->setCurrentIndex(1);
    whole = db.heldAnswers() == heldBefore;
}

u_EditEvseChargerPopup::~u_EditEvseChargerPopup()
{
    // Frees only the struct of pointers; the widgets are children of the dialog and go with it.
    delete ui;
}

void u_EditEvseChargerPopup::installChildEventFilters()
{
    const QList<QWidget*> children = findChildren<QWidget*>();
    for (QWidget* child : children)
        child->installEventFilter(this);
}

// Swaps the icon when the pointer enters or leaves a sidebar button. The event is not consumed:
// QObject::eventFilter() returns false, so the widget still handles it.
bool u_EditEvseChargerPopup::eventFilter(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<QPushButton*>(watched);
    if (button && (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)) {
        for (const SidebarIcons& icons : sidebarIcons) {
            if (button->objectName() == QLatin1String(icons.button))
                button->setIcon(QIcon(QString::fromLatin1(event->type() == QEvent::HoverEnter ? icons.hover
                                                                                               : icons.normal)));
        }
    }
    return QObject::eventFilter(watched, event);
}

void u_EditEvseChargerPopup::setActivePage(int page)
{
    // The order matches the pages of the stack: 0 is the site, 1 the charger, 2 the ports.
    QPushButton* buttons[] = {ui->btnSiteCustomerInfo, ui->btnChargerInfo, ui->btnPortsInfo};
    if (page < 0 || page > 2)
        return;
    ui->stackedWidget->setCurrentIndex(page);
    for (int i = 0; i < 3; ++i)
        buttons[i]->setStyleSheet(i == page ? QStringLiteral("sidebarButtonSelected")
                                            : QStringLiteral("sidebarButton"));
}

void u_EditEvseChargerPopup::on_btnSiteCustomerInfo_clicked()
{
    setActivePage(0);
}

void u_EditEvseChargerPopup::on_btnChargerInfo_clicked()
{
    setActivePage(1);
}

void u_EditEvseChargerPopup::on_btnPortsInfo_clicked()
{
    setActivePage(2);
}

void u_EditEvseChargerPopup::populateChargerInfo(const EvseCharger& shown)
{
    ui->txtChargerSerial->setText(shown.chargerSerial);
    ui->txtChargerModel->setText(shown.chargerModel);
    ui->txtChargerMfg->setText(shown.chargerManufacturer);
    // The box shows thousandths of the stored unit: 0.02 stored appears as 20, and
    // getChargerFromFields() divides by 1000 again.
    ui->spbxGfciRating->setValue(shown.chargerGfciRating * 1000.0);
    // Read back from the box, which may round or clamp. If a stored 0.0204 gives 20.4 and the box
    // holds 20, comparing with 20 later shows no edit; comparing with 20.4 would turn the rating
    // into 0.02 and make an untouched charger look changed.
    shownGfci = ui->spbxGfciRating->value();
    ui->txtChargerDescription->setText(shown.chargerDescription);
    ui->txtCustomer->setText(shown.customerName);
    if (shown.defaultSequence.isEmpty())
        ui->cmbChargerDefSeq->setCurrentIndex(0);
    else
        ComboItems::selectOrAddItem(ui->cmbChargerDefSeq, shown.defaultSequence);
    populatePortsTable(shown);
    section->populateSiteInfo(shown.site);
}

void u_EditEvseChargerPopup::populatePortsTable(const EvseCharger& shown)
{
    portTable->setRowCount(0);
    for (const EvsePort& port : shown.ports)
        addPortRow(port);
}

// Column 0 holds the type and column 1 the name, the order that portNames() and editPort() read
// by. The new row ends up selected, so after filling the table the last port is.
void u_EditEvseChargerPopup::addPortRow(const EvsePort& port)
{
    portTable->addRow({evsePortTypeToString(port.portType), port.portName});
    const int row = portTable->rowCount() - 1;
    for (int column = 0; column < portTable->columnCount(); ++column) {
        if (QTableWidgetItem* cell = portTable->item(row, column))
            cell->setData(Qt::FontRole, ui->btnAddPort->font());
    }
    portTable->selectRow(row);
}

QStringList u_EditEvseChargerPopup::portNames() const
{
    QStringList names;
    for (int row = 0; row < portTable->rowCount(); ++row)
        names << portTable->getRowData(row).value(1);
    return names;
}

// The ports are rebuilt from the cell texts alone, so whatever a port needs to keep must be in its
// row or come from the charger's key.
QVector<EvsePort> u_EditEvseChargerPopup::getPortsFromTable(qint64 chargerKey) const
{
    QVector<QStringList> rows;
    for (int row = 0; row < portTable->rowCount(); ++row)
        rows.append(portTable->getRowData(row));
    return EvseChargerRules::portsFromRows(rows, chargerKey);
}

// The comparison is exact and case-sensitive: "Port 1" and "port 1" may stand side by side.
bool u_EditEvseChargerPopup::isPortNameUnique(const QString& name) const
{
    return !portNames().contains(name);
}

void u_EditEvseChargerPopup::on_txtChargerSerial_textChanged(QString arg1)
{
    const QString serial = arg1.trimmed();
    // The charger's own serial is not a duplicate of itself and skips the lookup; any other text
    // costs a database read per change. A record key of 0 means no such charger. The mark is only
    // a hint, as saveCharger() checks again.
    if (serial == charger.chargerSerial || db.getEvseCharger(serial).recordKey == 0)
        FieldMarks::clearFieldMark(ui->txtChargerSerial);
    else
        FieldMarks::markFieldInvalid(ui->txtChargerSerial, QStringLiteral("Charger Serial not unique!"));
}

void u_EditEvseChargerPopup::createPortContextMenu(QPoint pos)
{
    if (portTable->selectedItems().isEmpty())
        return;
    auto* menu = new QMenu(this);
    QFont font(QStringLiteral("Segoe UI Semibold"));
    font.setPointSize(12);
    QAction* edit = menu->addAction(tr("Edit"));
    QAction* remove = menu->addAction(tr("Delete"));
    edit->setFont(font);
    remove->setFont(font);
    connect(edit, &QAction::triggered, this, &u_EditEvseChargerPopup::editPort);
    connect(remove, &QAction::triggered, this, &u_EditEvseChargerPopup::deletePort);
    // popup() returns at once, so the menu has to delete itself. deleteLater() waits for the event
    // loop, which lets the chosen action's slot still run after the menu hides.
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    QPoint at = portTable->mapToGlobal(pos);
    at.setY(int(at.y() + menu->height() * 0.75));
    menu->popup(at);
}

void u_EditEvseChargerPopup::deletePort()
{
    const QList<QTableWidgetItem*> selected = portTable->selectedItems();
    if (selected.isEmpty())
        return;
    const int row = selected.first()->row();
    portTable->removeRow(row);
    // The row below has moved up to the same index: removing row 1 of 0 to 2 selects the former
    // row 2. Removing the last row selects nothing here.
    if (row < portTable->rowCount())
        portTable->selectRow(row);
}

void u_EditEvseChargerPopup::on_btnAddPort_clicked()
{
    if (portTable->rowCount() >= EvseChargerRules::maxPorts) {
        PromptService::instance().showMessage(this, QStringLiteral("KELM"),
                                              tr("Cannot have more than ") + QString::number(EvseChargerRules::maxPorts)
                                                  + tr(" ports!"));
        return;
    }
    u_EditEvsePortPopup popup(prefs, EvsePort(), portNames(), this);
    if (popup.exec() != QDialog::Accepted)
        return;
    const EvsePort port = popup.port;
    // Checked once more against the table after the popup, so a name already listed is refused
    // with a warning and no row is added.
    if (isPortNameUnique(port.portName)) {
        addPortRow(port);
        return;
    }
    PromptService::instance().showWarning(this, tr("Add Port Failed"),
                                          tr("Port [") + port.portName
                                              + tr("] already in list. Please choose a unique port name!"));
}

void u_EditEvseChargerPopup::editPort()
{
    const QList<QTableWidgetItem*> selected = portTable->selectedItems();
    if (selected.isEmpty())
        return;
    const int row = selected.first()->row();
    const QStringList cells = portTable->getRowData(row);
    EvsePort port;
    port.portType = stringToEvsePortType(cells.value(0));
    port.portName = cells.value(1);
    QStringList names = portNames();
    // The port's own name is taken out, so keeping it does not count as a clash: with A and B
    // listed, editing A passes only B.
    names.removeOne(port.portName);

    u_EditEvsePortPopup popup(prefs, port, names, this);
    if (popup.exec() != QDialog::Accepted)
        return;
    // Changing the display text in place keeps the row's position and the font that addPortRow()
    // set.
    if (QTableWidgetItem* type = portTable->item(row, 0))
        type->setData(Qt::DisplayRole, evsePortTypeToString(popup.port.portType));
    if (QTableWidgetItem* name = portTable->item(row, 1))
        name->setData(Qt::DisplayRole, popup.port.portName);
}

ErrorCodeString u_EditEvseChargerPopup::getChargerFromFields(EvseCharger& edited) const
{
    // Starting from the stored record carries over what the form does not show, such as the record
    // key and the modification number.
    edited = charger;
    edited.chargerSerial = ui->txtChargerSerial->text().trimmed();
    edited.chargerModel = ui->txtChargerModel->text().trimmed();
    edited.chargerManufacturer = ui->txtChargerMfg->text().trimmed();
    // A rating the box cannot show exactly stays as stored until it is changed.
    if (ui->spbxGfciRating->value() != shownGfci)
        edited.chargerGfciRating = ui->spbxGfciRating->value() / 1000.0;
    edited.chargerDescription = ui->txtChargerDescription->text().trimmed();
    edited.customerName = ui->txtCustomer->text().trimmed();
    edited.defaultSequence =
        ui->cmbChargerDefSeq->currentIndex() == 0 ? QString() : ui->cmbChargerDefSeq->currentText();
    edited.ports = getPortsFromTable(charger.recordKey);
    // Only the site fields can report an error; by then the rest of `edited` is filled in, so the
    // caller must test the result before using it.
    return section->getSiteFromFields(edited.site);
}

// An empty site name skips the lookup and counts as no stored site. A named site without a stored
// record gets a stamp from stampAfterStored(); a site already stored, or no name at all, gets the
// current time.
void u_EditEvseChargerPopup::resolveSiteRevision(EvseCharger& edited)
{
    const Site stored = edited.site.siteName.isEmpty() ? Site() : db.getSite(edited.site.siteName);
    const QDateTime now = DatabaseHandle::stampNow();
    EvseChargerRules::resolveSite(
        edited.site, stored, prefs.userName,
        stored.recordKey == 0 && !edited.site.siteName.isEmpty() ? db.stampAfterStored(edited.site, now) : now);
}

// May run several times for one click, since the gate can call it again. Each run builds `edited`
// afresh from the widgets and writes nothing before the last step.
void u_EditEvseChargerPopup::saveCharger()
{
    PromptService& prompts = PromptService::instance();
    const QString title = tr("Charger Management");
    EvseCharger edited;
    const ErrorCodeString read = getChargerFromFields(edited);
    if (read.errorCode != 0) {
        prompts.showWarning(this, title, tr("Failed to save charger: ") + read.errorString);
        return;
    }
    resolveSiteRevision(edited);

    // Needed for a new charger or a changed serial only; a stored charger with its serial kept
    // would find itself and be refused.
    if ((edited.recordKey == 0 || edited.chargerSerial != charger.chargerSerial)
        && db.getEvseCharger(edited.chargerSerial).recordKey != 0) {
        prompts.showWarning(this, title,
                            tr("Charger serial has been used for another charger. Please provide a unique one."));
        return;
    }
    // An untouched charger closes the dialog without a new revision. This has to precede
    // makeNewRevision(), which is given a user name and a fresh stamp for the record.
    if (edited.recordKey != 0 && edited == charger) {
        accept();
        return;
    }

    // After every stored row of the serial, a deletion mark included.
    EvseChargerRules::makeNewRevision(edited, prefs.userName, db.stampAfterStored(edited));
    // Decisions on a read that met another program's lock wait for the file.
    if (gate->heldSinceStep()) {
        // Starts over from the fields, so the site, the serial check and the stamp are all worked
        // out from new reads; this run's `edited` is dropped.
        gate->whenWritable([this] { saveCharger(); });
        return;
    }
    // A temporary charger is replaced under whatever serial it now has, without asking for a
    // revision reason.
    if (!hasPermanentSerial) {
        const QString problem = EvseChargerRules::temporaryNameProblem(edited);
        if (!problem.isEmpty()) {
            prompts.showWarning(this, title, problem);
            return;
        }
        writeCharger(edited, true);
        return;
    }
    // Only a difference in the ports of a stored charger asks for a reason and raises the
    // modification number, say from 3 to 4. Cancelling the question leaves the dialog open with
    // nothing written.
    if (charger.recordKey != 0 && charger.portsDiffer(edited)) {
        const PromptQuestion question = PromptQuestion::revisionReason();
        const PromptAnswer answer = prompts.ask(question, this);
        if (!answer.accepted)
            return;
        const QString reply = answer.value.toString();
        // A reply of blanks only is stored as empty; any other keeps its spaces.
        edited.revReason = reply.trimmed().isEmpty() ? QString() : reply;
        edited.modificationNum += 1;
    }
    writeCharger(edited, false);
}

void u_EditEvseChargerPopup::writeCharger(const EvseCharger& edited, bool replaces)
{
    // Both lambdas copy `edited`, so they stay valid if the gate calls them after saveCharger()
    // and its local have gone. A failed write leaves the dialog open with the fields intact; only
    // a successful one accepts it.
    gate->writeUntilLands(
        [this, edited, replaces] { return replaces ? db.replaceWithNewRevision(charger, edited) : db.saveEvseCharger(edited); },
        [this, edited](const ErrorCodeString& saved) {
            PromptService& prompts = PromptService::instance();
            const QString title = tr("Charger Management");
            if (saved.errorCode != 0) {
                prompts.showWarning(this, title,
                                    tr("Failed to save charger: ") + edited.chargerSerial + QLatin1Char(' ')
                                        + saved.toString());
                return;
            }
            prompts.showMessage(this, title, tr("Successfully saved charger: ") + edited.chargerSerial);
            accept();
        });
}

void u_EditEvseChargerPopup::on_btnSave_clicked()
{
    gate->whenWritable([this] { saveCharger(); });
}

void u_EditEvseChargerPopup::on_btnCancel_clicked()
{
    reject();
}

void u_EditEvseChargerPopup::on_cmbCountry_currentIndexChanged(int index)
{
    // The slot is connected in setupUi(), before the constructor makes the section, hence the
    // test. An index of -1, as after clearing the box, passes on an empty country.
    if (section)
        section->countryChanged(ui->cmbCountry->itemText(index));
}

void u_EditEvseChargerPopup::on_txtGPS_textChanged(QString arg1)
{
    if (section)
        section->gpsChanged(arg1);
}

void u_EditEvseChargerPopup::on_txtSiteName_textChanged(QString arg1)
{
    if (section)
        section->siteNameChanged(arg1);
}

void u_EditEvseChargerPopup::on_btnEditLocationCode_clicked()
{
    section->editLocationCode();
}

void u_EditEvseChargerPopup::on_btnAddLocationCode_clicked()
{
    section->addLocationCode();
}

void u_EditEvseChargerPopup::on_btnDeleteLocationCode_clicked()
{
    section->deleteLocationCode();
}

// Emitted for a choice by the user, not for changes made by code, so filling the box does not come
// through here.
void u_EditEvseChargerPopup::on_cmbLocationCode_activated(QString locationCode)
{
    section->locationCodeActivated(locationCode);
}

void u_EditEvseChargerPopup::revertSiteInfo()
{
    section->revertSiteInfo();
}
