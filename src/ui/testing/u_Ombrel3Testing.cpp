/*
 * Builds the page, registers it under its name and tears it down. The constructor gathers the
 * form's numbered widgets into arrays, so that one row index, 0 to 4, reaches everything belonging
 * to a transformer under test. It then connects the row signals, fills the choice lists and sets
 * the starting state. The order matters: the arrays come before the loops that use them, and the
 * signals before the first check marks, which already run the slots.
 */
#include "ui/testing/u_Ombrel3Testing.h"

#include "instruments/ombrel3/Ombrel3BurdenSetting.h"
#include "instruments/tables/AccuracyClass.h"
#include "instruments/tables/Burden.h"
#include "ui/database/PageFileAccess.h"
#include "ui/shell/PageRegistry.h"
#include "ui/shell/u_MainWindow.h"
#include "ui/testing/TestingPageStyle.h"
#include "ui_u_Ombrel3Testing.h"

#include <QCompleter>
#include <QSignalBlocker>
#include <QStringListModel>

u_Ombrel3Testing::u_Ombrel3Testing(u_MainWindow* parent)
    : Iu_Widget(parent)
    , ui(new Ui::u_Ombrel3Testing)
    , m_prefs(getKelmPreferences())
    , m_phaseUnit(QStringLiteral("°"))
{
    DeviceId::registerMetaType();
    // Creates the widgets used below and connects the on_... slots by name, so from here on a
    // change made in code can already run such a slot.
    ui->setupUi(this);
    setStyleSheet(TestingPageStyle::pageSheet());
    m_files = new PageFileAccess(db.getDbPath(), databaseNotOpenText(), nullptr, this);
    m_files->sayWaitsIn(ui->lblDatabaseWait);
    // A start whose reads come to wait for another program's lock gives up.
    connect(m_files, &PageFileAccess::waitsChanged, this, [this](bool waits) {
        if (waits)
            refuseHeldStart();
    });

    // Array position is the row: index 2 must be the third row's widget in each of these arrays,
    // or a slot would act on another row.
    m_chkTut = {ui->chkTut1, ui->chkTut2, ui->chkTut3, ui->chkTut4, ui->chkTut5};
    m_txtSerialTut = {ui->txtSerialTut1, ui->txtSerialTut2, ui->txtSerialTut3, ui->txtSerialTut4,
                      ui->txtSerialTut5};
    m_cmbMaxBurdenTut = {ui->cmbMaxBurdenTut1, ui->cmbMaxBurdenTut2, ui->cmbMaxBurdenTut3, ui->cmbMaxBurdenTut4,
                         ui->cmbMaxBurdenTut5};
    m_cmbAccClassTut = {ui->cmbAccClassTut1, ui->cmbAccClassTut2, ui->cmbAccClassTut3, ui->cmbAccClassTut4,
                        ui->cmbAccClassTut5};
    m_lblTapTut = {ui->lblTapTut1, ui->lblTapTut2, ui->lblTapTut3, ui->lblTapTut4, ui->lblTapTut5};
    m_spnRFTut = {ui->spnRFTut1, ui->spnRFTut2, ui->spnRFTut3, ui->spnRFTut4, ui->spnRFTut5};
    m_grpTut = {ui->grpTut1, ui->grpTut2, ui->grpTut3, ui->grpTut4, ui->grpTut5};
    m_lblStatTut = {ui->lblStatTut1, ui->lblStatTut2, ui->lblStatTut3, ui->lblStatTut4, ui->lblStatTut5};
    m_btnEditTut = {ui->btnEditTut1, ui->btnEditTut2, ui->btnEditTut3, ui->btnEditTut4, ui->btnEditTut5};
    m_grpContainerTut = {ui->grpContainerTut1, ui->grpContainerTut2, ui->grpContainerTut3, ui->grpContainerTut4,
                         ui->grpContainerTut5};

    setUpResultsTable();

    // Either box applies both values as one pair, and only on Enter or loss of focus, so
    // half-typed numbers are not applied.
    auto ratioEdited = [this]() { applyTestRatio(Complex(ui->spnTestPri->value(), ui->spnTestSec->value())); };
    connect(ui->spnTestPri, &QSpinBox::editingFinished, this, ratioEdited);
    connect(ui->spnTestSec, &QSpinBox::editingFinished, this, ratioEdited);

    for (int row = 0; row < 5; ++row)
        connect(m_chkTut[row], &QCheckBox::toggled, this, [this, row](bool checked) { tutCheckToggled(row, checked); });

    for (QComboBox* combo : m_cmbMaxBurdenTut) {
        // The first item added to an emptied combo box becomes current, so each row starts at
        // "--".
        combo->clear();
        combo->addItem(QStringLiteral("--"));
        combo->addItems(letteredBurdenClassNames());
    }

    for (QPushButton* button : m_btnEditTut)
        connect(button, &QPushButton::clicked, this, [this, button]() { editTut(button); });

    for (QComboBox* combo : m_cmbAccClassTut) {
        combo->clear();
        combo->addItem(QStringLiteral("--"));
        combo->addItems(accuracyClassNames());
    }

    for (int row = 0; row < 5; ++row) {
        QLineEdit* field = m_txtSerialTut[row];
        auto* completer = new QCompleter(this);
        completer->setModel(new QStringListModel(completer));
        field->setCompleter(completer);
        connect(completer, QOverload<const QString&>::of(&QCompleter::highlighted), this,
                [this, row](const QString& serial) { serialCompletionHighlighted(row, serial); });
        // Runs on each change of the text, also one made by code, whereas editingFinished below
        // applies the serial once entry ends.
        connect(field, &QLineEdit::textChanged, this,
                [this, row](const QString& text) { serialTextChanged(row, text); });
        connect(field, &QLineEdit::editingFinished, this, [this, row]() { applyTutSerial(row); });
    }

    {
        // Without the blocker, clearing and filling would run the page's slot for a changed test
        // type; signals resume at the end of this block.
        const QSignalBlocker block(ui->cmbTestType);
        ui->cmbTestType->clear();
        ui->cmbTestType->addItem(tr("Ratio With Burden"), 22);
        ui->cmbTestType->addItem(tr("Demagnetization"), 23);
        ui->cmbTestType->setCurrentIndex(0);
    }

    ui->cmbTestBurden->clear();
    for (const Ombrel3BurdenSetting& setting : ombrel3BurdenSettings()) {
        // Skipped settings make the box shorter than the settings list, so an index in the box
        // need not match one in that list.
        if (setting == Ombrel3BurdenSetting::BYP() || setting == Ombrel3BurdenSetting::DMG())
            continue;
        ui->cmbTestBurden->addItem(setting.name);
    }

    // toggled fires only when a check mark really changes, so the loop after these calls updates
    // all five rows, including those whose box already had the right state.
    m_chkTut[0]->setChecked(true);
    for (int row = 1; row < 5; ++row)
        m_chkTut[row]->setChecked(false);
    for (int row = 0; row < 5; ++row)
        updateTutRow(row);

    wireDisplayOptions();

    ui->cmbLoadType->clear();
    ui->cmbLoadType->addItem(QStringLiteral("FL"), -1.0);
    ui->cmbLoadType->addItem(QStringLiteral("LL"), -0.1);
    ui->cmbLoadType->addItem(QStringLiteral("RF"), -99.0);
    ui->cmbLoadType->addItem(QStringLiteral("Amps"), 0);
    ui->cmbLoadType->addItem(QStringLiteral("%FS"), 0);

    // Opens in the sequence view through the button's own slot, after the file access, row arrays
    // and lists it may need are in place.
    on_btnSequence_clicked();

    ui->grpOptions->hide();
}

u_Ombrel3Testing::~u_Ombrel3Testing()
{
    // Its answers name this page: it goes first.
    delete m_files;
    delete ui;
}

// The factory captures nothing and builds a new page, with the given window as parent, each time
// it is called.
void u_Ombrel3Testing::registerPage()
{
    DeviceId::registerMetaType();
    PageRegistry::registerPage(QStringLiteral("u_Ombrel3Testing"),
                               [](u_MainWindow* window) -> Iu_Widget* { return new u_Ombrel3Testing(window); });
}
