/*
 * Fills and drives the editor of one meter site, with pages for the site, its meter, its CTs and
 * its VTs. The constructor loads the station, fills the choice lists and replays the form and
 * service choices, because a form decides which services are offered, and a service decides which
 * CT and VT groups show and which sequences can be picked. Stored meter values are shown after the
 * defaults that a form choice brings, so they win. The site page is left to SiteSection, to which
 * the slots at the end forward.
 */
#include "ui/database/u_EditMeterSitePopup.h"

#include "instruments/tables/AccuracyClass.h"
#include "instruments/tables/Burden.h"
#include "instruments/tables/CurrentRange.h"
#include "instruments/tables/MeterFormPreset.h"
#include "instruments/tables/Service.h"
#include "records/MeterLists.h"
#include "records/Sequence.h"
#include "records/VtAccuracyClass.h"
#include "records/VtBurden.h"
#include "ui/database/EditorFileGate.h"
#include "ui/database/FieldMarks.h"
#include "ui/database/MeterSiteRecords.h"
#include "ui/database/SiteSection.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui_u_EditMeterSitePopup.h"

#include <QAction>
#include <QCompleter>
#include <QEvent>
#include <QLineEdit>
#include <QStringListModel>
#include <QTimer>
#include <QtDebug>

#include <algorithm>

// Outside any namespace: the resource's initialiser is a global function.
static void initSideBarPictures()
{
    // Qt does not register resources by itself when they are linked in from a static library;
    // there this call has to come before the first use of a picture.
    Q_INIT_RESOURCE(siteeditor);
}

namespace {
// These are names, not style rules. They are set as a button's whole styleSheet property, and the
// selectors in editorStyleSheet match on that value.
const QString sideButton = QStringLiteral("sideButton");
const QString sideButtonSelected = QStringLiteral("sideButtonSelected");

QString editorStyleSheet()
{
    const QString sideRules = QStringLiteral(
        "QPushButton[styleSheet=\"sideButton\"] {\n"
        "    background: #444444;\n    border: none;\n    border-radius: 0;\n}\n"
        "QPushButton[styleSheet=\"sideButton\"]:hover, QPushButton[styleSheet=\"sideButton\"]:focus {\n"
        "    background: #000000;\n    border: none;\n    border-radius: 0;\n}\n");
    // An id with a property selector weighs as much as an id with :hover or :disabled, and the
    // later rule wins a tie. The state rules must therefore stay below the plain ones.
    const QString iconRules = QStringLiteral(
        "\n#btnSiteInfo, #btnMeterInfo, #btnCtInfo, #btnVtInfo {\n"
        "    qproperty-iconSize: 70px 70px;\n    min-height: 56px;\n}\n"
        "#btnCtInfo[styleSheet=\"sideButton\"], #btnCtInfo[styleSheet=\"sideButtonSelected\"] {\n"
        "    qproperty-icon: url(:/resources/icons/ct-icon.png);\n}\n"
        "#btnVtInfo[styleSheet=\"sideButton\"], #btnVtInfo[styleSheet=\"sideButtonSelected\"] {\n"
        "    qproperty-icon: url(:/resources/icons/vt-icon.png);\n}\n"
        "#btnCtInfo:hover {\n    qproperty-icon: url(:/resources/icons/ct-icon-hover.png);\n}\n"
        "#btnVtInfo:hover {\n    qproperty-icon: url(:/resources/icons/vt-icon-hover.png);\n}\n"
        "#btnCtInfo:disabled {\n    qproperty-icon: url(:/resources/icons/ct-icon-disabled.png);\n}\n"
        "#btnVtInfo:disabled {\n    qproperty-icon: url(:/resources/icons/vt-icon-disabled.png);\n}\n");
    // The same tie rule makes the order count here: the common sheet can override the side button
    // rules, and the icon rules can override both.
    return sideRules + CommonStyleSheet::text() + iconRules;
}

// A text that is not listed, or differs in case, gives index -1, which leaves the box with nothing
// chosen.
void selectText(QComboBox* box, const QString& text)
{
    box->setCurrentIndex(box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void selectData(QComboBox* box, const QVariant& data)
{
    box->setCurrentIndex(box->findData(data));
}

// Unlike selectData, this lands on the first item when the data is not listed.
void selectDataOrFirst(QComboBox* box, const QVariant& data)
{
    const int i = box->findData(data);
    box->setCurrentIndex(i >= 0 ? i : 0);
}

// The shortest text of a number that an added item shows.
QString numberText(double value, int decimals)
{
    // The fixed text is used only if it reads back as the same number. With one decimal, 0.5 gives
    // "0.5", while 0.25 would be rounded and so takes the second form, "0.25".
    const QString fixed = QString::number(value, 'f', decimals);
    return fixed.toDouble() == value ? fixed : QString::number(value, 'g', 15);
}
} // namespace

u_EditMeterSitePopup::u_EditMeterSitePopup(const KelmPreferences& prefs, const QString& meterStationId,
                                           QWidget* parent)
    : Iu_Popup(prefs, parent)
    , ui(new Ui::u_EditMeterSitePopup)
    , stationId(meterStationId)
{
    initSideBarPictures();
    db.setWindowWaits(true);
    // The form and service slots and the site section work with the same db, so comparing this
    // count at the end of the constructor also covers the reads they make.
    const int heldBefore = db.heldAnswers();
    station = db.getMeterStation(meterStationId, false);
    // Key 0 marks a station that was not found, so the window works as a new site even when an id
    // was passed in.
    isEdit = station.recordKey != 0;

    ui->setupUi(this);
    gate = new EditorFileGate(db, ui->btnSave, ui->lblFileNotice, this);
    // The slots named on_... that forward to this section are connected by name in setupUi, so it
    // must exist before anything below changes the country, site name or position field. The
    // parameter prefs hides the member, hence this->.
    siteSection = new SiteSection(SiteSectionWidgets::of(ui), db, this->prefs.userName, SiteSection::Editor::MeterSite,
                                  this);
    setStyleSheet(editorStyleSheet());
    setWindowTitle(isEdit ? tr("Edit Meter Site Info") : tr("New Meter Site Info"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // One index means the same transformer in all these lists: entry i holds the widget numbered i
    // + 1. The loops rely on that to pair a serial with its own group and ratio.
    ctGroups = {ui->grpCT1, ui->grpCT2, ui->grpCT3};
    ctSerialEdits = {ui->txtCT1Serial, ui->txtCT2Serial, ui->txtCT3Serial};
    ctManufacturerEdits = {ui->txtCT1Manufacturer, ui->txtCT2Manufacturer, ui->txtCT3Manufacturer};
    ctModelEdits = {ui->txtCT1Model, ui->txtCT2Model, ui->txtCT3Model};
    ctPrimarySpins = {ui->spnCT1PriNom, ui->spnCT2PriNom, ui->spnCT3PriNom};
    ctSecondarySpins = {ui->spnCT1SecNom, ui->spnCT2SecNom, ui->spnCT3SecNom};
    ctBurdenBoxes = {ui->cmbCT1BurdenClass, ui->cmbCT2BurdenClass, ui->cmbCT3BurdenClass};
    ctRatingFactorSpins = {ui->spnCT1RF, ui->spnCT2RF, ui->spnCT3RF};
    ctAccuracyBoxes = {ui->cmbCT1AccClass, ui->cmbCT2AccClass, ui->cmbCT3AccClass};
    ctMaxBurdenBoxes = {ui->cmbCT1MaxBurden, ui->cmbCT2MaxBurden, ui->cmbCT3MaxBurden};
    ctRatioGroups = {ui->grpCT1Ratio, ui->grpCT2Ratio, ui->grpCT3Ratio};
    vtGroups = {ui->grpVT1, ui->grpVT2, ui->grpVT3};
    vtSerialEdits = {ui->txtVT1Serial, ui->txtVT2Serial, ui->txtVT3Serial};
    vtManufacturerEdits = {ui->txtVT1Manufacturer, ui->txtVT2Manufacturer, ui->txtVT3Manufacturer};
    vtModelEdits = {ui->txtVT1Model, ui->txtVT2Model, ui->txtVT3Model};
    vtPrimarySpins = {ui->spnVT1PriNom, ui->spnVT2PriNom, ui->spnVT3PriNom};
    vtSecondarySpins = {ui->spnVT1SecNom, ui->spnVT2SecNom, ui->spnVT3SecNom};
    vtBurdenBoxes = {ui->cmbVT1BurdenClass, ui->cmbVT2BurdenClass, ui->cmbVT3BurdenClass};
    vtAccuracyBoxes = {ui->cmbVT1AccClass, ui->cmbVT2AccClass, ui->cmbVT3AccClass};
    vtRatioGroups = {ui->grpVT1Ratio, ui->grpVT2Ratio, ui->grpVT3Ratio};

    fillSelectionLists();

    selectText(ui->cmbForm, QString::number(station.meter.meterForm));
    // setCurrentIndex does not send activated, so the slot is run by hand. For a form that is not
    // listed the index is -1, which the slot reads as form 0.
    on_cmbForm_activated(ui->cmbForm->currentIndex());
    // The slot disables the service box when the form has no preset; a stored service is then not
    // added to it.
    if (!station.stationService.isEmpty() && ui->cmbService->isEnabled())
        selectOrAddItem(ui->cmbService, station.stationService);
    // The form slot has just run this for the first service of its list. Running it with the
    // stored one makes the CT and VT groups and the sequences fit the station.
    on_cmbService_activated(station.stationService);
    // Needed here as well, because the form slot returns before its own call when it finds no
    // preset.
    updateCtVtAvailability();
    // Must follow the service slot, which refills this list and sets it back to its first entry.
    if (station.defaultSequence.isEmpty())
        ui->cmbDefaultSequence->setCurrentIndex(0);
    else
        selectOrAddItem(ui->cmbDefaultSequence, station.defaultSequence);

    // All children are watched, though eventFilter acts on the four side buttons alone. Widgets
    // made later are not covered.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

    siteSection->addNameCompletion();

    auto* codes = new QCompleter(new QStringListModel(db.getAllUniqueMeterFunctionalityCodes(), this), this);
    ui->txtFunctionalityCode->setCompleter(codes);

    meterManufacturers = db.searchMeterManufacturers(QString());
    ui->txtMtrManufacturer->clear();
    ui->txtMtrManufacturer->addItems(meterManufacturers);
    // Sorts the box through its model; meterManufacturers keeps the order in which the search gave
    // the names.
    ui->txtMtrManufacturer->model()->sort(0);

    auto* restoreMeter = new QAction(FieldMarks::restoreIcon(),
                                     QStringLiteral("Undo Changes"), this);
    restoreMeter->setToolTip(QStringLiteral("Restore original Meter Info"));
    auto* meterUsed = new QAction(FieldMarks::invalidIcon(),
                                  QStringLiteral("Undo Changes"), this);
    meterUsed->setToolTip(tr("A Meter with the same serial number is already used by another site."));
    // setLineEditActionVisible finds an action by its place in the field's list, so swapping these
    // two calls would swap what an index means to its callers.
    ui->txtMtrSerial->addAction(restoreMeter, QLineEdit::TrailingPosition);
    ui->txtMtrSerial->addAction(meterUsed, QLineEdit::TrailingPosition);
    restoreMeter->setVisible(false);
    meterUsed->setVisible(false);
    connect(restoreMeter, &QAction::triggered, this, [this] { restoreMeterInfo(); });

    // activated comes from a choice by the user only. Code that sets the class must set the test
    // amps itself, as showMeterValues and the form slot do.
    connect(ui->cmbMtrClass, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { ui->spnMtrTA->setValue(getRangeByName(ui->cmbMtrClass->itemText(index)).testAmps); });

    hasPermanentId = !station.meterStationId.startsWith(QStringLiteral("TMPSTATION-"));
    // Three cases: a stored site with a permanent id has that id locked, a new one starts with
    // blank meter, CT and VT records, and one whose id begins with TMPSTATION- keeps its loaded
    // data and an id that can be typed over.
    if (isEdit && hasPermanentId) {
        ui->txtSiteName->setFocus(Qt::OtherFocusReason);
        ui->txtSiteID->setReadOnly(true);
    } else if (!isEdit && hasPermanentId) {
        station.site.siteCountry = QStringLiteral("United States");
        station.site.siteState = QStringLiteral("AL");
        station.meter = Meter();
        for (int i = 0; i < 3; ++i) {
            station.ct[i] = Ct();
            station.vt[i] = Vt();
        }
        on_txtSiteName_textChanged(QString());
        ui->txtSiteID->setFocus(Qt::OtherFocusReason);
    } else {
        ui->txtSiteID->setFocus(Qt::OtherFocusReason);
    }

    populateStationInfo();
    populateMeterInfo(station.meter);
    populateCtPage();
    populateVtPage();
    setActivePage(0);
    updateCtVtAvailability();

    ui->lblStationId->setText(this->prefs.nomSite + QStringLiteral(" ID:"));
    ui->lblSiteName->setText(this->prefs.nomLocID + QStringLiteral(":"));
    ui->lblLocationCode->setText(this->prefs.nomLocCode + QStringLiteral(":"));
    ui->lblMeterSerial->setText(this->prefs.nomMeterSN + QStringLiteral(":"));
    ui->lblUtilitySerial->setText(this->prefs.nomUtilitySerial + QStringLiteral(":"));
    ui->lblComSerial->setText(this->prefs.nomCommSerial + QStringLiteral(":"));
    orderSerialRows();
    updateSideButtonIcons();
    whole = db.heldAnswers() == heldBefore;
}

u_EditMeterSitePopup::~u_EditMeterSitePopup()
{
    // Frees only the struct of pointers. The widgets are children of this window, and Qt deletes
    // them with it.
    delete ui;
}

void u_EditMeterSitePopup::selectOrAddItem(QComboBox* box, const QString& text)
{
    if (box)
        SiteSection::selectOrAddItem(box, text);
}

// Looks for the data, not the text; the text serves only a new item. A value that is not listed is
// appended and chosen, so reading the box back gives that value and not a neighbour. A null box is
// ignored.
void u_EditMeterSitePopup::selectOrAddData(QComboBox* box, const QString& text, const QVariant& data)
{
    if (!box)
        return;
    int idx = box->findData(data);
    if (idx < 0) {
        box->addItem(text, data);
        idx = box->count() - 1;
    }
    box->setCurrentIndex(idx);
}

void u_EditMeterSitePopup::fillSelectionLists()
{
    siteSection->fillChoices();
    ui->cmbForm->clear();
    for (const MeterFormPreset& preset : meterFormPresets())
        ui->cmbForm->addItem(QString::number(preset.form), int(preset.form));
    ui->cmbForm->setCurrentIndex(0);
    ui->cmbMtrBase->clear();
    ui->cmbMtrBase->addItems(meterBases());
    ui->cmbMtrClass->clear();
    // Inserting at 0 turns the order round: a table of 2, 10, 20 would be listed as 20, 10, 2.
    // Index 0, the fallback of selectDataOrFirst, is then the last entry of the table.
    for (const CurrentRange& r : currentRanges())
        ui->cmbMtrClass->insertItem(0, r.name, r.name.toInt());
    ui->cmbMtrAccClass->clear();
    // The text is cut to one decimal, while the data keeps the full number, and searches by data
    // compare that.
    for (double c : meterAccuracyClasses())
        ui->cmbMtrAccClass->insertItem(0, QString::number(c, 'f', 1), c);
    ui->cmbVoltage->clear();
    for (double v : meterVoltages())
        ui->cmbVoltage->insertItem(0, QString::number(v, 'f', 2), v);

    for (int i = 0; i < 3; ++i) {
        ctAccuracyBoxes[i]->clear();
        for (const QString& name : accuracyClassNames())
            ctAccuracyBoxes[i]->insertItem(0, name, name);
        ctBurdenBoxes[i]->clear();
        for (const QString& name : burdenClassNames())
            ctBurdenBoxes[i]->insertItem(0, name, name);
        // These choices are appended and so keep the order of their table, unlike the other lists
        // in this loop.
        ctMaxBurdenBoxes[i]->clear();
        for (double b : maxTestBurdenChoices())
            ctMaxBurdenBoxes[i]->addItem(QString::number(b, 'f', 2), b);
        vtAccuracyBoxes[i]->clear();
        for (const QString& name : vtAccuracyClassNames())
            vtAccuracyBoxes[i]->insertItem(0, name, name);
        vtBurdenBoxes[i]->clear();
        for (const QString& name : vtBurdenNames())
            vtBurdenBoxes[i]->insertItem(0, name, name);
    }
}

// Reads from station, so the constructor calls it after the branch for new sites has set the
// country and state.
void u_EditMeterSitePopup::populateStationInfo()
{
    ui->txtSiteID->setText(station.meterStationId);
    // The shared section shows the position with eight decimals and adds a
    // stored country, state or code that its boxes do not list.
    siteSection->populateSiteInfo(station.site);
    ui->txtNotes->setText(station.stationNotes);
    ui->txtCustomer->setText(station.customerName);
    ui->spnCalFrequency->setValue(station.stationCalPeriod);
}

// A blank meter skips the check and empties the page. Another meter that fails validation is only
// logged, and the page stays as it was.
void u_EditMeterSitePopup::populateMeterInfo(Meter meter)
{
    if (meter != Meter()) {
        const ErrorCodeString err = meter.validate(meter.recordKey != 0);
        if (err.errorCode != 0) {
            qCritical() << "void u_EditMeterSitePopup::populateMeterInfo(Meter)" << ": " << err.toString();
            return;
        }
    }
    ui->txtMtrSerial->setText(meter.meterSerial);
    ui->txtMtrManufacturer->setCurrentText(meter.meterManufacturer);
    ui->txtMtrModel->setText(meter.meterModel);
    ui->txtMtrCatNo->setText(meter.meterCatalogNum);
    ui->txtMtrUtilSerial->setText(meter.meterUtilitySerial);
    ui->txtMtrComSerial->setText(meter.meterComSerial);
    ui->txtFunctionalityCode->setText(meter.meterFunctionalityCode);
    const int form = ui->cmbForm->findText(QString::number(meter.meterForm), Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A form that is not listed leaves the box on its present choice, while showMeterValues still
    // writes the stored number to the form field.
    if (form < 0) {
        // Only the log tells of it; the rest of the meter is shown all the same.
        qWarning() << "Invalid meter form: " << meter.meterForm;
    } else if (form != ui->cmbForm->currentIndex()) {
        // The slot is skipped when the form is already chosen, as it would rebuild the service
        // list and lose the stored service that the constructor selected.
        ui->cmbForm->setCurrentIndex(form);
        on_cmbForm_activated(form);
    }
    // Has to come after the form slot, which puts defaults into voltage, class, Kh, Kt and test
    // amps.
    showMeterValues(meter);
}

// The values of the meter page that a form choice changes, and the ones a
// box cannot show: those are added as items so a save keeps them.
void u_EditMeterSitePopup::showMeterValues(const Meter& meter)
{
    ui->txtMtrForm->setText(QString::number(meter.meterForm));
    selectOrAddItem(ui->cmbMtrBase, meter.meterBase);
    selectOrAddData(ui->cmbMtrAccClass, numberText(meter.meterAccuracyClass, 1), meter.meterAccuracyClass);
    selectOrAddData(ui->cmbMtrClass, QString::number(meter.meterClass), meter.meterClass);
    selectOrAddData(ui->cmbVoltage, numberText(meter.meterVoltage, 2), meter.meterVoltage);
    ui->spnMtrMult->setValue(meter.multiplier);
    ui->spnMtrTA->setValue(meter.meterTA);
    ui->spnMtrKh->setValue(meter.meterKh);
    ui->spnMtrKt->setValue(meter.meterKt);
    ui->chkMtrBidirectional->setChecked(meter.isBidirectional);
    ui->chkMtrDemand->setChecked(meter.hasDemand);
    ui->chkMtrKYZ->setChecked(meter.hasKYZ);
    ui->chkMtrVecArith->setChecked(meter.vectorialArithmatic);
}

// Goes by the serial now in the field, not by the meter the site was opened with. If no meter is
// stored under it, the page is left alone.
void u_EditMeterSitePopup::restoreMeterInfo()
{
    const Meter m = db.getMeter(ui->txtMtrSerial->text().trimmed());
    if (m.recordKey == 0)
        return;
    ui->txtMtrManufacturer->setCurrentText(m.meterManufacturer);
    ui->txtMtrModel->setText(m.meterModel);
    ui->txtMtrCatNo->setText(m.meterCatalogNum);
    ui->txtMtrUtilSerial->setText(m.meterUtilitySerial);
    ui->txtMtrComSerial->setText(m.meterComSerial);
    ui->txtFunctionalityCode->setText(m.meterFunctionalityCode);
    selectData(ui->cmbForm, m.meterForm);
    showMeterValues(m);
}

// The place of a button in this list is the index of its page in the stack, so both must keep the
// same order. A number outside 0 to 3 changes neither page nor button styles and only refreshes
// the icons.
void u_EditMeterSitePopup::setActivePage(int page)
{
    const QVector<QPushButton*> buttons{ui->btnSiteInfo, ui->btnMeterInfo, ui->btnCtInfo, ui->btnVtInfo};
    if (page >= 0 && page < buttons.size()) {
        ui->stkInfoPage->setCurrentIndex(page);
        for (int i = 0; i < buttons.size(); ++i)
            buttons[i]->setStyleSheet(i == page ? sideButtonSelected : sideButton);
    }
    updateSideButtonIcons();
}

// Goes by the enabled state, so it must run after each setEnabled on these two buttons. It also
// brings back the plain icon once the pointer has left.
void u_EditMeterSitePopup::updateSideButtonIcons()
{
    ui->btnCtInfo->setIcon(QIcon(ui->btnCtInfo->isEnabled() ? QStringLiteral(":/resources/icons/ct-icon.png")
                                                             : QStringLiteral(":/resources/icons/ct-icon-disabled.png")));
    ui->btnVtInfo->setIcon(QIcon(ui->btnVtInfo->isEnabled() ? QStringLiteral(":/resources/icons/vt-icon.png")
                                                             : QStringLiteral(":/resources/icons/vt-icon-disabled.png")));
}

bool u_EditMeterSitePopup::eventFilter(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<QPushButton*>(watched);
    // Disabled buttons are passed over and so keep their greyed icon under the pointer.
    if (button && button->isEnabled()) {
        const QString name = button->objectName();
        const bool enter = event->type() == QEvent::HoverEnter;
        const bool leave = event->type() == QEvent::HoverLeave;
        if (name == QLatin1String("btnSiteInfo")) {
            if (enter)
                button->setIcon(QIcon(QStringLiteral(":/resources/icons/site-icon-hover.png")));
            if (leave) {
                button->setIcon(QIcon(QStringLiteral(":/resources/icons/site-icon.png")));
                updateSideButtonIcons();
            }
        } else if (name == QLatin1String("btnMeterInfo")) {
            if (enter)
                button->setIcon(QIcon(QStringLiteral(":/resources/icons/meter-icon-hover.png")));
            if (leave)
                button->setIcon(QIcon(QStringLiteral(":/resources/icons/meter-icon.png")));
        } else if (name == QLatin1String("btnCtInfo") || name == QLatin1String("btnVtInfo")) {
            const bool ct = name == QLatin1String("btnCtInfo");
            if (enter)
                button->setIcon(QIcon(ct ? QStringLiteral(":/resources/icons/ct-icon-hover.png")
                                         : QStringLiteral(":/resources/icons/vt-icon-hover.png")));
            if (leave)
                updateSideButtonIcons();
        }
    }
    // The event always goes on to the base class; swapping an icon never uses it up.
    return Iu_Popup::eventFilter(watched, event);
}

int u_EditMeterSitePopup::currentForm() const
{
    const QVariant data = ui->cmbForm->currentData();
    // An item without data falls back to its text, and a text that is not a number gives form 0.
    return data.isValid() ? data.toInt() : ui->cmbForm->currentText().toInt();
}

void u_EditMeterSitePopup::updateCtVtAvailability()
{
    const bool sc = MeterSiteRecords::isSelfContained(currentForm());
    ui->btnCtInfo->setEnabled(!sc);
    ui->btnVtInfo->setEnabled(!sc);
    updateSideButtonIcons();
    const int page = ui->stkInfoPage->currentIndex();
    // Pages 2 and 3 belong to the buttons just disabled. Staying there would leave the user on a
    // page whose button is off, so the meter page is shown instead.
    if (sc && (page == 2 || page == 3))
        setActivePage(1);
}

void u_EditMeterSitePopup::on_btnSiteInfo_clicked()
{
    setActivePage(0);
}

void u_EditMeterSitePopup::on_btnMeterInfo_clicked()
{
    setActivePage(1);
}

void u_EditMeterSitePopup::on_btnCtInfo_clicked()
{
    setActivePage(2);
}

void u_EditMeterSitePopup::on_btnVtInfo_clicked()
{
    setActivePage(3);
}

void u_EditMeterSitePopup::on_cmbForm_activated(int index)
{
    ui->cmbService->clear();
    const int form = index >= 0 ? ui->cmbForm->itemData(index).toInt() : 0;
    const MeterFormPreset preset = getMeterFormPreset(quint8(form));
    // A preset with form 0 means that none was found. The services are already cleared by now, and
    // the return leaves the meter fields and the CT and VT buttons as they were.
    if (preset.form == 0) {
        qWarning() << "void u_EditMeterSitePopup::on_cmbForm_activated(int)"
                   << "Error: A form has been found in the form combox that is not found in the MeterForm class!"
                   << qint64(form);
        ui->cmbService->setEnabled(false);
        return;
    }
    ui->cmbService->setEnabled(true);
    for (const Service& s : preset.services)
        ui->cmbService->addItem(s.name);
    ui->cmbService->setCurrentIndex(0);
    // Run by hand again, so that the groups and sequences follow the first service of the new
    // form.
    on_cmbService_activated(ui->cmbService->currentText());

    // A library entry for the form goes before the built-in preset. The preset branch sets fewer
    // fields: multiplier, functionality code and the four check boxes keep what they showed.
    const MeterLibrary lib = db.getMeterLibraryForm(ui->cmbForm->currentText());
    if (lib.recordKey != 0) {
        ui->txtMtrForm->setText(QString::number(lib.meterForm));
        selectDataOrFirst(ui->cmbVoltage, lib.meterVoltage);
        ui->spnMtrKh->setValue(lib.meterKh);
        ui->spnMtrKt->setValue(lib.meterKt);
        const int cls = ui->cmbMtrClass->findText(QString::number(lib.meterClass));
        ui->cmbMtrClass->setCurrentIndex(cls >= 0 ? cls : 0);
        ui->spnMtrMult->setValue(lib.multiplier);
        ui->spnMtrTA->setValue(lib.meterTA);
        ui->txtFunctionalityCode->setText(lib.meterFunctionalityCode);
        ui->chkMtrKYZ->setChecked(lib.hasKYZ);
        ui->chkMtrBidirectional->setChecked(lib.isBidirectional);
        ui->chkMtrDemand->setChecked(lib.hasDemand);
        ui->chkMtrVecArith->setChecked(lib.vectorialArithmatic);
    } else {
        ui->txtMtrForm->setText(QString::number(preset.form));
        ui->spnMtrKh->setValue(preset.kh);
        ui->spnMtrKt->setValue(preset.kh);
        selectDataOrFirst(ui->cmbMtrClass, preset.meterClass);
        selectDataOrFirst(ui->cmbVoltage, preset.voltage);
        ui->spnMtrTA->setValue(getRangeByValue(preset.meterClass).testAmps);
    }
    updateCtVtAvailability();
}

// Channel i of the service decides on VT group i, and channel i + 3 on CT group i; a magnitude of
// 0 hides the group. A service that uses channels 0, 2, 3 and 5 shows the first and third group of
// both kinds, so both counts are 2 and both copy buttons appear. With one group there is nothing
// to copy to.
void u_EditMeterSitePopup::on_cmbService_activated(const QString& serviceText)
{
    const Service service = getService(serviceText);
    int nCt = 0;
    int nVt = 0;
    for (int i = 0; i < 3; ++i) {
        const bool ct = service.channel(unsigned(i + 3)).magnitude != 0.0;
        const bool vt = service.channel(unsigned(i)).magnitude != 0.0;
        setCtFieldsVisible(i, ct);
        setVtFieldsVisible(i, vt);
        nCt += ct ? 1 : 0;
        nVt += vt ? 1 : 0;
    }
    fillDefaultSequences(service);
    ui->btnCTCopyAToAll->setEnabled(nCt > 1);
    ui->btnCTCopyAToAll->setVisible(nCt > 1);
    ui->btnVTCopyAToAll->setEnabled(nVt > 1);
    ui->btnVTCopyAToAll->setVisible(nVt > 1);
}

// Offers the sequences of the universal service together with those of the given one. The list
// ends on "---", the entry for no default, so a caller with a stored sequence must select it
// afterwards.
void u_EditMeterSitePopup::fillDefaultSequences(const Service& service)
{
    QStringList names = db.getAllSequenceNames(Service::universal().name, Sequence::Cat7281);
    names += db.getAllSequenceNames(service.name, Sequence::Cat7281);
    std::sort(names.begin(), names.end());
    ui->cmbDefaultSequence->clear();
    ui->cmbDefaultSequence->addItem(QStringLiteral("---"), 0);
    ui->cmbDefaultSequence->addItems(names);
    ui->cmbDefaultSequence->setCurrentIndex(0);
}

// The index counts the actions in the order they were added and must not be negative. A null field
// or an index past the end is ignored.
void u_EditMeterSitePopup::setLineEditActionVisible(QWidget* edit, int index, bool visible)
{
    if (!edit)
        return;
    const QList<QAction*> actions = edit->actions();
    if (actions.size() > index)
        actions.at(index)->setVisible(visible);
}

// Puts the serial rows in the order of the preferences, of which at most three entries count. The
// names are compared in their translated form, and a name that is neither of the two tested is
// taken as the comm serial. With Utility Serial first and Meter SN second, these take rows 0 and
// 1.
void u_EditMeterSitePopup::orderSerialRows()
{
    const QStringList order = prefs.meterWidgetsOrder;
    QVector<QWidget*> fields;
    for (int i = 0; i < order.size() && i < 3; ++i) {
        QLabel* label = ui->lblComSerial;
        QLineEdit* field = ui->txtMtrComSerial;
        if (order.at(i) == tr("Meter SN")) {
            label = ui->lblMeterSerial;
            field = ui->txtMtrSerial;
        } else if (order.at(i) == tr("Utility Serial")) {
            label = ui->lblUtilitySerial;
            field = ui->txtMtrUtilSerial;
        }
        ui->gridLayoutMeter->removeWidget(label);
        ui->gridLayoutMeter->removeWidget(field);
        ui->gridLayoutMeter->addWidget(label, i, 0, 1, 1);
        ui->gridLayoutMeter->addWidget(field, i, 1, 1, 1);
        fields.append(field);
    }
    // An empty order leaves the rows as the form has them; first() below needs at least one field.
    if (fields.isEmpty())
        return;
    fields.first()->setFocus(Qt::OtherFocusReason);
    // setTabOrder links two widgets at a time, so each field is tied to the one before it.
    for (int i = 1; i < fields.size(); ++i)
        setTabOrder(fields.at(i - 1), fields.at(i));
}

void u_EditMeterSitePopup::showEvent(QShowEvent* event)
{
    Iu_Popup::showEvent(event);
    updateCtVtAvailability();
    // Style sheet properties such as qproperty-icon are applied when a widget is polished, which
    // can happen during the show. This call runs from the event loop afterwards and sets the icons
    // once more.
    QTimer::singleShot(0, this, [this] { updateSideButtonIcons(); });
}

// currentIndexChanged is also sent when code picks another country, so filling the page runs this
// too.
void u_EditMeterSitePopup::on_cmbCountry_currentIndexChanged(const QString& arg1)
{
    siteSection->countryChanged(arg1);
}

// The constructor calls this directly with an empty text for a new site.
void u_EditMeterSitePopup::on_txtSiteName_textChanged(const QString& arg1)
{
    siteSection->siteNameChanged(arg1);
}

void u_EditMeterSitePopup::on_txtGPS_textChanged(const QString& arg1)
{
    siteSection->gpsChanged(arg1);
}

void u_EditMeterSitePopup::on_btnEditLocationCode_clicked()
{
    siteSection->editLocationCode();
}

void u_EditMeterSitePopup::on_btnAddLocationCode_clicked()
{
    siteSection->addLocationCode();
}

void u_EditMeterSitePopup::on_btnDeleteLocationCode_clicked()
{
    siteSection->deleteLocationCode();
}

// Sent for a choice by the user only, unlike the country slot; selecting a code from the program
// does not come through here.
void u_EditMeterSitePopup::on_cmbLocationCode_activated(const QString& locationCode)
{
    siteSection->locationCodeActivated(locationCode);
}

// The name lacks the on_ pattern, so Qt does not connect it by name; it has to be called or
// connected explicitly.
void u_EditMeterSitePopup::revertSiteInfo()
{
    siteSection->revertSiteInfo();
}
