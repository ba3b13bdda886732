#include "ui/wizards/u_TrennicTestSetupBase.h"

#include "ui/shell/CommonStyleSheet.h"
#include "ui/wizards/TrennicWizardRules.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimeEdit>

namespace {

QTime timeOfSeconds(double seconds)
{
    return QTime(0, 0).addSecs(int(seconds));
}

const QString adv = QStringLiteral("ADV");

// A control of the form by its object name; both families' forms have it.
template <typename T>
T* control(QObject* host, const QString& name)
{
    T* found = host->findChild<T*>(name);
    Q_ASSERT_X(found, "u_TrennicTestSetupBase", qPrintable(name));
    return found;
}

} // namespace

u_TrennicTestSetupBase::u_TrennicTestSetupBase(const TestSetup& testSetup, const Service& service,
                                               const KelmPreferences& preferences, QWidget* parent,
                                               TrennicTestCatalogue::Family family, const Pages& pages)
    : Iu_Popup(preferences, parent)
    , family(family)
    , pages(pages)
    , m_testSetup(testSetup)
    , m_service(service)
{
}

u_TrennicTestSetupBase::~u_TrennicTestSetupBase() = default;

QString u_TrennicTestSetupBase::className() const
{
    return QString::fromLatin1(TrennicTestCatalogue::context(family));
}

QString u_TrennicTestSetupBase::signature(const char* returnType, const char* rest) const
{
    return QStringLiteral("%1 %2::%3").arg(QLatin1String(returnType), className(), QLatin1String(rest));
}

void u_TrennicTestSetupBase::findControls()
{
    stack = control<QStackedWidget>(this, QStringLiteral("stackedWidget"));
    btnNext = control<QPushButton>(this, QStringLiteral("btnNext"));
    btnBack = control<QPushButton>(this, QStringLiteral("btnBack"));
    cmbMeterTestType = control<QComboBox>(this, QStringLiteral("cmbMeterTestType"));
    cmbLoadType = control<QComboBox>(this, QStringLiteral("cmbLoadType"));
    lblMeterTestTypeNote = control<QLabel>(this, QStringLiteral("lblMeterTestTypeNote"));
    lblLoadTypeNote = control<QLabel>(this, QStringLiteral("lblLoadTypeNote"));
    txtTestTag = control<QLineEdit>(this, QStringLiteral("txtTestTag"));
    const QString phases = QStringLiteral("ABC");
    for (int i = 0; i < 3; ++i) {
        m_irmsSpins[size_t(i)] = control<QDoubleSpinBox>(this, QStringLiteral("spnIrms") + phases[i]);
        m_phaseSpins[size_t(i)] = control<QDoubleSpinBox>(this, QStringLiteral("spnIph") + phases[i]);
        m_harmCombos[size_t(i)] = control<QComboBox>(this, QStringLiteral("cmbHarm") + phases[i]);
        m_taChecks[size_t(i)] = control<QCheckBox>(this, QStringLiteral("chkUseTa") + phases[i]);
    }
    spnPulsesAcc = control<QSpinBox>(this, QStringLiteral("spnPulsesAcc"));
    teTimeTimRun = control<QTimeEdit>(this, QStringLiteral("teTimeTimRun"));
    teTimeTmdReg = control<QTimeEdit>(this, QStringLiteral("teTimeTmdReg"));
    teTimeDrive = control<QTimeEdit>(this, QStringLiteral("teTimeDrive"));
    teIntervalDem = control<QTimeEdit>(this, QStringLiteral("teIntervalDem"));
    teSubIntervalDem = control<QTimeEdit>(this, QStringLiteral("teSubIntervalDem"));
    chkSyncToClock = control<QCheckBox>(this, QStringLiteral("chkSyncToClock"));
    spnEnergyED = control<QDoubleSpinBox>(this, QStringLiteral("spnEnergyED"));

    // Form order of the parameter pages and the suffix of their controls.
    const std::array<std::pair<TestSetup::TestType, const char*>, 5> withTolerance{{
        {TestSetup::MeterAccuracy, "Acc"},
        {TestSetup::MeterTimeRun, "TimRun"},
        {TestSetup::MeterDemand, "Dem"},
        {TestSetup::MeterEnergyDelivery, "ED"},
        {TestSetup::MeterTimedRegister, "TmdReg"},
    }};
    const std::array<QWidget*, 5> firstInputs{spnPulsesAcc, teTimeTimRun, teIntervalDem, spnEnergyED, teTimeTmdReg};
    for (size_t i = 0; i < withTolerance.size(); ++i) {
        const QString suffix = QLatin1String(withTolerance[i].second);
        MeterPage& page = meterPages[i];
        page.type = withTolerance[i].first;
        page.page = stack->widget(pages.firstMeter + int(i));
        page.firstInput = firstInputs[i];
        page.weight = control<QDoubleSpinBox>(this, QStringLiteral("spnWeight") + suffix);
        page.iterations = control<QSpinBox>(this, QStringLiteral("spnIter") + suffix);
        page.tolerance = control<QDoubleSpinBox>(this, QStringLiteral("spnTol") + suffix);
        page.measureType = control<QComboBox>(this, QStringLiteral("cmbMeasType") + suffix);
        // A change of the value or an edit of the text ends a held
        // tolerance; its word goes when the editing ends.
        QDoubleSpinBox* box = page.tolerance;
        connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                [this, box] { heldTolerances.remove(box); });
        if (auto* edit = box->findChild<QLineEdit*>())
            connect(edit, &QLineEdit::textEdited, this, [this, box] { heldTolerances.remove(box); });
        connect(box, &QDoubleSpinBox::editingFinished, this, [this, box] {
            if (!heldTolerances.contains(box))
                box->setSpecialValueText(QString());
        });
    }
    MeterPage& drive = meterPages[5];
    drive.type = TestSetup::MeterDrive;
    drive.page = stack->widget(pages.firstMeter + 5);
    drive.firstInput = teTimeDrive;
}

void u_TrennicTestSetupBase::initialise(bool readOnly)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setStyleSheet(CommonStyleSheet::text());
    findControls();
    if (readOnly)
        btnNext->setFocus();
    else if (QWidget* first = firstControl())
        first->setFocus();
    for (const MeterPage& page : meterPages) {
        if (!page.measureType)
            continue;
        page.measureType->clear();
        page.measureType->addItems(TrennicTestCatalogue::measureTypeTexts());
    }
    const QStringList waveforms = getWaveformNames();
    for (QComboBox* combo : m_harmCombos) {
        combo->clear();
        combo->addItems(waveforms);
    }
    initUI();
    goToState(m_pageState);
    stack->setEnabled(!readOnly);
}

const u_TrennicTestSetupBase::MeterPage* u_TrennicTestSetupBase::meterPage(int testType) const
{
    for (const MeterPage& page : meterPages)
        if (page.type == testType)
            return &page;
    return nullptr;
}

void u_TrennicTestSetupBase::initUI()
{
    cmbLoadType->clear();
    bool supported = true;
    const QStringList items = TrennicWizardRules::loadItems(m_service, &supported);
    if (!supported)
        qWarning().noquote() << signature("void", "initUI()")
                             << QStringLiteral("Unsupported Service with name [%1]").arg(m_service.name);
    cmbLoadType->addItems(items);

    if (!m_service.name.isEmpty()) {
        for (int i = 0; i < 3; ++i) {
            const ServicePhasor channel = m_service.channel(unsigned(3 + i));
            const bool present = TrennicWizardRules::phasePresent(m_service, i);
            for (QWidget* w : std::initializer_list<QWidget*>{m_irmsSpins[size_t(i)], m_phaseSpins[size_t(i)],
                                                             m_harmCombos[size_t(i)], m_taChecks[size_t(i)]})
                w->setVisible(present);
            m_irmsSpins[size_t(i)]->setValue(present ? channel.magnitude : 0.0);
            m_phaseSpins[size_t(i)]->setValue(present ? channel.angle : 0.0);
        }
    }
    setTestSetup(m_testSetup, m_service);
}

void u_TrennicTestSetupBase::setTolerance(QDoubleSpinBox* box, double tolerance)
{
    if (tolerance < 0.0) {
        holdTolerance(box, tolerance);
        return;
    }
    heldTolerances.remove(box);
    box->setSpecialValueText(QString());
    box->setValue(tolerance);
}

void u_TrennicTestSetupBase::holdTolerance(QDoubleSpinBox* box, double tolerance)
{
    // The box cannot show a negative tolerance ("use the meter's own"): it
    // shows a word at its minimum and keeps the value until it is changed.
    box->setValue(box->minimum());
    box->setSpecialValueText(tr("METER"));
    heldTolerances.insert(box, tolerance);
}

double u_TrennicTestSetupBase::toleranceOf(QDoubleSpinBox* box) const
{
    return heldTolerances.value(box, box->value());
}

void u_TrennicTestSetupBase::setTestSetup(const TestSetup& setup, const Service& service)
{
    const MeterPage* page = meterPage(setup.testType);
    if (page) {
        cmbMeterTestType->setCurrentText(TrennicTestCatalogue::meterTestTypeText(setup.testType));
        switch (setup.testType) {
        case TestSetup::MeterAccuracy:
            spnPulsesAcc->setValue(setup.mtTargetPulses);
            break;
        case TestSetup::MeterDrive:
            teTimeDrive->setTime(timeOfSeconds(setup.mtTargetSeconds));
            break;
        case TestSetup::MeterTimeRun:
            teTimeTimRun->setTime(timeOfSeconds(setup.mtTargetSeconds));
            break;
        case TestSetup::MeterTimedRegister:
            teTimeTmdReg->setTime(timeOfSeconds(setup.mtTargetSeconds));
            break;
        case TestSetup::MeterEnergyDelivery:
            spnEnergyED->setValue(setup.mtTargetEnergyDeliver);
            break;
        case TestSetup::MeterDemand: {
            const bool sync = setup.mtSyncToClock;
            teIntervalDem->setTime(sync ? QTime(0, 15) : timeOfSeconds(setup.mtTargetIntervalSeconds));
            teSubIntervalDem->setTime(sync ? QTime(0, 15) : timeOfSeconds(setup.mtTargetSubIntervalSeconds));
            chkSyncToClock->setChecked(sync);
            teIntervalDem->setEnabled(!sync);
            teSubIntervalDem->setEnabled(!sync);
            chkSyncToClock->setEnabled(setup.wfgSetupName != QLatin1String("CL"));
            break;
        }
        default:
            break;
        }
        if (page->weight) {
            page->weight->setValue(setup.mtWeight);
            page->iterations->setValue(setup.testIterations);
            setTolerance(page->tolerance, setup.mtTolerance);
            page->measureType->setCurrentIndex(
                page->measureType->findText(TrennicTestCatalogue::measureTypeText(setup.mtMeasureType)));
        }
    }

    if (TestSetup::isMeterTest(setup.testType)) {
        const int item = cmbLoadType->findText(TrennicTestCatalogue::loadTypeDisplayText(setup.wfgSetupName));
        if (item >= 0)
            cmbLoadType->setCurrentIndex(item);
        if (setup.wfgSetupName == adv) {
            txtTestTag->setText(setup.mtTag);
            for (int i = 0; i < 3; ++i) {
                if (!TrennicWizardRules::phasePresent(service, i))
                    continue;
                const WfgChannelConstRef channel = setup.wfgSetup.getChannel(3 + i);
                QDoubleSpinBox* current = m_irmsSpins[size_t(i)];
                const bool ta = channel.rms < 0.0;
                m_taChecks[size_t(i)]->setChecked(ta);
                current->setPrefix(ta ? QStringLiteral("@") : QString());
                current->setValue(ta ? -channel.rms : channel.rms);
                current->setSuffix(ta ? QStringLiteral("TA") : QString());
                m_phaseSpins[size_t(i)]->setValue(channel.phase);
                const int wave = m_harmCombos[size_t(i)]->findText(channel.waveform.waveformName);
                if (!channel.waveform.waveformName.isEmpty() && wave >= 0)
                    m_harmCombos[size_t(i)]->setCurrentIndex(wave);
            }
        }
    }
    setFamilyTestSetup(setup);
}

void u_TrennicTestSetupBase::goToState(int state)
{
    const QString mt = cmbMeterTestType->currentText();
    const QString code = TrennicTestCatalogue::loadTypeCode(cmbLoadType->currentText());
    const int pageType = TrennicWizardRules::pageTestType(family, state);

    if (goToFamilyState(state)) {
        // Shown by the family.
    } else if (state == pages.meterTestType) {
        stack->setCurrentIndex(state);
        focusAndSelect(cmbMeterTestType);
    } else if (state == pages.loadType) {
        switch (TrennicWizardRules::clChange(mt, cmbLoadType->itemText(0), cmbLoadType->count() == 0)) {
        case TrennicWizardRules::RemoveFirst:
            cmbLoadType->removeItem(0);
            break;
        case TrennicWizardRules::InsertCl:
            cmbLoadType->insertItem(0, QStringLiteral("CL"));
            break;
        case TrennicWizardRules::KeepList:
            break;
        }
        stack->setCurrentIndex(state);
        focusAndSelect(cmbLoadType);
    } else if (state == pages.advancedLoad) {
        if (m_testSetup.wfgSetupName != code)
            presetAdvancedPage();
        stack->setCurrentIndex(state);
        focusAndSelect(m_taChecks[0]);
    } else if (pageType >= 0) {
        if (m_testSetup.testType != pageType || m_testSetup.wfgSetupName != code)
            resetTestSetupParameters(pageType, code);
        stack->setCurrentIndex(state);
        if (!stack->isEnabled()) {
            btnNext->setFocus(Qt::OtherFocusReason);
        } else {
            QWidget* first = meterPage(pageType)->firstInput;
            if (pageType == TestSetup::MeterDemand && m_testSetup.mtSyncToClock)
                first = meterPage(pageType)->weight;
            focusAndSelect(first);
        }
    } else if (state == pages.done) {
        m_testSetup = getTestSetup();
        accept();
    }
    btnBack->setEnabled(state != 0);
    updateNextButton(state);
}

void u_TrennicTestSetupBase::presetAdvancedPage()
{
    txtTestTag->setText(TrennicTestCatalogue::loadTypeCode(cmbLoadType->currentText()));
    for (int i = 0; i < 3; ++i) {
        if (!TrennicWizardRules::phasePresent(m_service, i))
            continue;
        const ServicePhasor channel = m_service.channel(unsigned(3 + i));
        QDoubleSpinBox* current = m_irmsSpins[size_t(i)];
        const bool ta = channel.magnitude < 0.0;
        m_taChecks[size_t(i)]->setChecked(ta);
        current->setPrefix(ta ? QStringLiteral("@") : QString());
        current->setValue(ta ? -channel.magnitude : 2.5 * channel.magnitude);
        current->setSuffix(ta ? QStringLiteral("TA") : QString());
        m_phaseSpins[size_t(i)]->setValue(channel.angle);
        m_harmCombos[size_t(i)]->setCurrentIndex(0);
    }
}

void u_TrennicTestSetupBase::updateNextButton(int state)
{
    btnNext->setText(getNextState(state) == pages.done ? QStringLiteral("DONE") : QStringLiteral("NEXT"));
}

void u_TrennicTestSetupBase::resetTestSetupParameters(int testType, const QString& code)
{
    const TrennicWizardRules::PageDefaults d = TrennicWizardRules::pageDefaults(code);
    const MeterPage* page = meterPage(testType);
    if (!page)
        return;
    switch (testType) {
    case TestSetup::MeterAccuracy:
        spnPulsesAcc->setValue(d.pulses);
        break;
    case TestSetup::MeterDrive:
        teTimeDrive->setTime(timeOfSeconds(d.durationSeconds));
        break;
    case TestSetup::MeterTimeRun:
        teTimeTimRun->setTime(timeOfSeconds(d.durationSeconds));
        break;
    case TestSetup::MeterTimedRegister:
        teTimeTmdReg->setTime(timeOfSeconds(d.durationSeconds));
        break;
    case TestSetup::MeterEnergyDelivery:
        spnEnergyED->setValue(d.energy);
        break;
    case TestSetup::MeterDemand:
        teIntervalDem->setTime(timeOfSeconds(d.intervalSeconds));
        teSubIntervalDem->setTime(timeOfSeconds(d.subIntervalSeconds));
        break;
    default:
        break;
    }
    if (page->weight) {
        page->weight->setValue(d.weight);
        page->iterations->setValue(d.iterations);
        setTolerance(page->tolerance, d.tolerance);
    }
    if (testType == TestSetup::MeterDemand) {
        teIntervalDem->setEnabled(true);
        teSubIntervalDem->setEnabled(true);
        m_testSetup.mtSyncToClock = d.syncToClock;
        chkSyncToClock->setEnabled(!d.syncToClock);
        chkSyncToClock->setChecked(d.syncToClock);
        syncToClock(d.syncToClock);
    }
}

void u_TrennicTestSetupBase::syncToClock(bool checked)
{
    teIntervalDem->setEnabled(!checked);
    teSubIntervalDem->setEnabled(!checked);
    if (checked) {
        teIntervalDem->setTime(QTime(0, 15));
        teSubIntervalDem->setTime(QTime(0, 15));
    } else {
        teIntervalDem->setTime(timeOfSeconds(m_testSetup.mtTargetIntervalSeconds));
        teSubIntervalDem->setTime(timeOfSeconds(m_testSetup.mtTargetSubIntervalSeconds));
    }
}

WfgSetup u_TrennicTestSetupBase::getWaveformSetup(const Service& service)
{
    const WfgSetup start = TestSetup::isMeterTest(m_testSetup.testType) ? m_testSetup.wfgSetup : WfgSetup();
    if (TrennicTestCatalogue::loadTypeCode(cmbLoadType->currentText()) != adv)
        return start;
    std::array<TrennicWizardRules::PhaseEntry, 3> entries;
    for (size_t i = 0; i < 3; ++i) {
        entries[i].ta = m_taChecks[i]->isChecked();
        entries[i].current = m_irmsSpins[i]->value();
        entries[i].angle = m_phaseSpins[i]->value();
        if (m_harmCombos[i]->currentIndex() > 0)
            entries[i].waveformName = m_harmCombos[i]->currentText();
    }
    QStringList missing;
    const WfgSetup result = TrennicWizardRules::advancedWaveformSetup(
        start, service, entries, [this](const QString& name) { return db.getSynthWaveform(name); }, &missing);
    for (const QString& name : missing)
        qWarning().noquote() << signature("WfgSetup", "getWaveformSetup(const Service&)")
                             << QStringLiteral("Failed to get SynthWaveform from DB with name '%1'").arg(name);
    return result;
}

QStringList u_TrennicTestSetupBase::getWaveformNames()
{
    return TrennicWizardRules::waveformNames(db.getAllSynthWaveformNames(),
                                             [this](const QString& name) { return db.getSynthWaveform(name); });
}

int u_TrennicTestSetupBase::getMeasureType(int testType) const
{
    const MeterPage* page = meterPage(testType);
    if (!page || !page->measureType)
        return -1;
    return TrennicTestCatalogue::measureTypeFromText(page->measureType->currentText());
}

void u_TrennicTestSetupBase::takeMeterPages(TestSetup& result)
{
    const QString mt = cmbMeterTestType->currentText();
    const int type = TrennicTestCatalogue::testTypeFromText(mt);
    const MeterPage* page = meterPage(type);
    if (!page) {
        qWarning().noquote() << signature("TestSetup", "getTestSetup()")
                             << QStringLiteral("Internal Error: Should not reach here.%1 is not a valid meter test type!")
                                    .arg(mt);
    } else {
        result.testType = TestSetup::TestType(type);
        switch (type) {
        case TestSetup::MeterAccuracy:
            result.mtTargetPulses = spnPulsesAcc->value();
            break;
        case TestSetup::MeterDemand:
            result.mtTargetIntervalSeconds = timeEditToSeconds(teIntervalDem);
            result.mtTargetSubIntervalSeconds = timeEditToSeconds(teSubIntervalDem);
            result.mtSyncToClock = chkSyncToClock->isChecked();
            break;
        case TestSetup::MeterDrive:
            result.mtTargetSeconds = timeEditToSeconds(teTimeDrive);
            break;
        case TestSetup::MeterEnergyDelivery:
            result.mtTargetEnergyDeliver = spnEnergyED->value();
            break;
        case TestSetup::MeterTimedRegister:
            result.mtTargetSeconds = timeEditToSeconds(teTimeTmdReg);
            break;
        case TestSetup::MeterTimeRun:
            result.mtTargetSeconds = timeEditToSeconds(teTimeTimRun);
            break;
        default:
            break;
        }
        if (page->weight) {
            result.mtWeight = page->weight->value();
            result.testIterations = page->iterations->value();
            result.mtTolerance = toleranceOf(page->tolerance);
        }
    }
    result.wfgSetupName = TrennicTestCatalogue::loadTypeCode(cmbLoadType->currentText());
    result.wfgSetup = getWaveformSetup(m_service);
    if (mt != QLatin1String("Drive"))
        result.mtMeasureType = TestSetup::MeasureType(getMeasureType(type));
}

void u_TrennicTestSetupBase::applyTag(TestSetup& result) const
{
    if (!TestSetup::isMeterTest(result.testType))
        return;
    result.mtTag = result.wfgSetupName == adv ? txtTestTag->text() : result.getDefaultTag();
}

void u_TrennicTestSetupBase::focusAndSelect(QWidget* control)
{
    if (!control)
        return;
    control->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(control))
        spin->selectAll();
}

void u_TrennicTestSetupBase::updateCurrentUnits(bool ta, double value, int phase)
{
    QDoubleSpinBox* current = m_irmsSpins[size_t(phase)];
    const bool units = TrennicWizardRules::showsTaUnits(ta, value);
    current->setPrefix(units ? QStringLiteral("@") : QString());
    current->setSuffix(units ? QStringLiteral("TA") : QStringLiteral("A"));
}

void u_TrennicTestSetupBase::toggleTa(int phase, bool checked)
{
    QDoubleSpinBox* current = m_irmsSpins[size_t(phase)];
    const double value = TrennicWizardRules::taToggleValue(current->value(), checked);
    current->setValue(value);
    updateCurrentUnits(checked, value, phase);
}

void u_TrennicTestSetupBase::on_btnNext_clicked()
{
    m_stateHistory.append(m_pageState);
    m_pageState = getNextState(m_pageState);
    goToState(m_pageState);
}

void u_TrennicTestSetupBase::on_btnBack_clicked()
{
    m_pageState = m_stateHistory.isEmpty() ? 0 : m_stateHistory.takeLast();
    goToState(m_pageState);
}

void u_TrennicTestSetupBase::on_cmbMeterTestType_currentTextChanged(const QString& text)
{
    const auto& notes = TrennicTestCatalogue::meterTestTypeDescriptions(family);
    const auto found = notes.constFind(text);
    if (found == notes.constEnd()) {
        qWarning().noquote() << signature("void", "on_cmbMeterTestType_currentTextChanged(const QString&)")
                             << QStringLiteral("Internal Error: %1 is not a valid meter test type!").arg(text);
        return;
    }
    lblMeterTestTypeNote->setText(found.value());
    updateNextButton(m_pageState);
}

void u_TrennicTestSetupBase::on_cmbLoadType_currentTextChanged(const QString& text)
{
    if (text.isEmpty())
        return;
    const auto& notes = TrennicTestCatalogue::loadTypeDescriptions();
    const auto found = notes.constFind(TrennicTestCatalogue::loadTypeCode(text));
    if (found == notes.constEnd()) {
        qWarning().noquote() << signature("void", "on_cmbLoadType_currentTextChanged(const QString&)")
                             << QStringLiteral("Internal Error: %1 is not a load type!").arg(text);
        return;
    }
    lblLoadTypeNote->setText(found.value());
    updateNextButton(m_pageState);
}

void u_TrennicTestSetupBase::on_chkUseTaA_toggled(bool checked)
{
    toggleTa(0, checked);
}

void u_TrennicTestSetupBase::on_chkUseTaB_toggled(bool checked)
{
    toggleTa(1, checked);
}

void u_TrennicTestSetupBase::on_chkUseTaC_toggled(bool checked)
{
    toggleTa(2, checked);
}

void u_TrennicTestSetupBase::on_spnIrmsA_editingFinished()
{
    updateCurrentUnits(m_taChecks[0]->isChecked(), m_irmsSpins[0]->value(), 0);
}

void u_TrennicTestSetupBase::on_spnIrmsB_editingFinished()
{
    updateCurrentUnits(m_taChecks[1]->isChecked(), m_irmsSpins[1]->value(), 1);
}

void u_TrennicTestSetupBase::on_spnIrmsC_editingFinished()
{
    updateCurrentUnits(m_taChecks[2]->isChecked(), m_irmsSpins[2]->value(), 2);
}

void u_TrennicTestSetupBase::on_chkSyncToClock_clicked(bool checked)
{
    syncToClock(checked);
}
