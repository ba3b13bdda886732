#include "ui/shell/u_MainWindow.h"

#include "instruments/types/Version.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/Iu_Widget.h"
#include "ui/shell/OperatorLogin.h"
#include "ui/shell/PageRegistry.h"
#include "ui/shell/PromptService.h"
#include "ui/shell/PromptTicket.h"
#include "ui/shell/ShellPageTable.h"
#include "ui/shell/SharedDbLocation.h"
#include "ui/shell/ShellResources.h"
#include "ui/shell/TranslationFiles.h"
#include "ui/shell/u_Login.h"
#include "ui/shell/u_Preferences.h"
#include "ui/shell/u_SharedDbSyncProgressPopup.h"

#include "ui_u_MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QTimer>

namespace {
QPointer<u_MainWindow> theWindow;

QString versionText()
{
    return programVersion().toString();
}
} // namespace

u_MainWindow* u_MainWindow::instance()
{
    if (!theWindow)
        theWindow = new u_MainWindow();
    return theWindow;
}

u_MainWindow::u_MainWindow(QWidget* parent)
    : QMainWindow(parent),
      ui(new Ui::u_MainWindow)
{
    ShellResources::init();
    ui->setupUi(this);
    // The window's own rules, then the common sheet, whose text edits may
    // grow here.
    setStyleSheet(styleSheet() + QLatin1Char('\n') + CommonStyleSheet::text()
                  + QStringLiteral("\nQTextEdit { max-height: 16777215px; }\n"));
    setWindowTitle(windowTitle() + QStringLiteral(" - v") + versionText());

    onSideBarBtnClicked(QStringLiteral("u_Devices"), ui->btnDevices);

    connectMenuActions();

    scanTimer.setSingleShot(true);
    scanTimer.setTimerType(Qt::PreciseTimer);
    connect(&scanTimer, &QTimer::timeout, this, &u_MainWindow::onScanTimeout);
    scanClock.start();
    qApp->installEventFilter(this);

    connect(ui->actPreferences, &QAction::triggered, this, &u_MainWindow::on_actPreferencesTriggered);
    warnOfSmallScreens();
}

u_MainWindow::~u_MainWindow()
{
    delete networkSyncPopup;
    delete ui;
}

void u_MainWindow::warnOfSmallScreens()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (const QScreen* screen : screens) {
        const QSize size = screen->size();
        if (size.width() < 1024 || size.height() < 768) {
            PromptService::instance().showWarning(
                nullptr, tr("Unsupported Screen Resolution"),
                tr("The minimum supported resolution is 1024 x 768, running on resolutions below this will "
                   "cause unexpected behavior"));
            return;
        }
    }
}

void u_MainWindow::on_actPreferencesTriggered()
{
    u_Preferences dialog(preferences, nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return;
    emit setNewPreferences(dialog.getPreferences(), [](const ErrorCodeString& result) {
        if (!result.isOk())
            PromptService::instance().showWarning(nullptr, tr("Failed to save preferences"), result.errorString);
    });
}

// ---- pages and side bar ----

QWidget* u_MainWindow::createPage(const QString& pageName)
{
    Iu_Widget* page = PageRegistry::create(pageName, this);
    if (!page) {
        qWarning().noquote() << Q_FUNC_INFO << "Unsupported page" << pageName;
        return nullptr;
    }
    qInfo().noquote() << Q_FUNC_INFO << "Create page:" << pageName;
    ui->stackedWidget->addWidget(page);
    return page;
}

QWidget* u_MainWindow::findOrCreatePage(const QString& pageName)
{
    for (int i = 0; i < ui->stackedWidget->count(); ++i) {
        QWidget* page = ui->stackedWidget->widget(i);
        if (page->objectName() == pageName)
            return page;
    }
    return createPage(pageName);
}

Iu_Widget* u_MainWindow::currentPage() const
{
    return qobject_cast<Iu_Widget*>(ui->stackedWidget->currentWidget());
}

bool u_MainWindow::showPage(const QString& pageName)
{
    const QWidget* current = ui->stackedWidget->currentWidget();
    if ((current ? current->objectName() : QString()) == pageName)
        return true;
    if (QWidget* page = findOrCreatePage(pageName)) {
        ui->stackedWidget->setCurrentWidget(page);
        page->activateWindow();
        return true;
    }
    PromptService::instance().showWarning(this, tr("INFO"),
                                          tr("No implementation yet for [%1] page/widget!").arg(pageName));
    return false;
}

void u_MainWindow::onSideBarBtnClicked(const QString& pageName, QPushButton* btn)
{
    if (!btn)
        return;
    if (pageName.isEmpty()) {
        if (btn == ui->btnDatabase)
            ui->grpDatabase->setVisible(btn->isChecked());
        else if (btn == ui->btnVorelTesting)
            ui->grpVorelTesting->setVisible(btn->isChecked());
        return;
    }
    if (!showPage(pageName))
        return;
    const bool inDatabase = ui->grpDatabase->isAncestorOf(btn);
    const bool inVorel = ui->grpVorelTesting->isAncestorOf(btn);
    const QList<QPushButton*> buttons = ui->grpSideBar->findChildren<QPushButton*>();
    for (QPushButton* b : buttons) {
        if (b == ui->btnDatabase)
            b->setChecked(inDatabase);
        else if (b == ui->btnVorelTesting)
            b->setChecked(inVorel);
        else
            b->setChecked(false);
    }
    btn->setChecked(true);
    ui->grpVorelTesting->setVisible(inVorel);
    ui->grpDatabase->setVisible(inDatabase);
}

QWidget* u_MainWindow::jumpToPage(const QString& pageName)
{
    const QString buttonName = ShellPageTable::buttonFor(pageName);
    QPushButton* button = buttonName.isEmpty() ? nullptr : ui->grpSideBar->findChild<QPushButton*>(buttonName);
    if (!button) {
        qWarning().noquote() << Q_FUNC_INFO << "Page not found:" << pageName;
        return nullptr;
    }
    button->click();
    return ui->stackedWidget->currentWidget();
}

void u_MainWindow::on_btnDevices_clicked()
{
    onSideBarBtnClicked(QStringLiteral("u_Devices"), ui->btnDevices);
}

void u_MainWindow::on_btnDatabase_clicked()
{
    onSideBarBtnClicked(QString(), ui->btnDatabase);
}

void u_MainWindow::on_btnItems_clicked()
{
    onSideBarBtnClicked(QStringLiteral("u_DbItems"), ui->btnItems);
}

void u_MainWindow::on_btnSequences_clicked()
{
    onSideBarBtnClicked(QStringLiteral("u_DbSequence"), ui->btnSequences);
}

void u_MainWindow::on_btnTestResults_clicked()
{
    onSideBarBtnClicked(QStringLiteral("u_DbTestResults"), ui->btnTestResults);
}

void u_MainWindow::on_btnImport_clicked()
{
    onSideBarBtnClicked(QStringLiteral("u_DbImport"), ui->btnImport);
}

void u_MainWindow::on_btnVorelTesting_clicked()
{
    onSideBarBtnClicked(QString(), ui->btnVorelTesting);
}

void u_MainWindow::on_btnBulkMeterTesting_clicked()
{
    onSideBarBtnClicked(QStringLiteral("u_BulkMeterTesting"), ui->btnBulkMeterTesting);
}

void u_MainWindow::on_btnManualMeterTesting_clicked()
{
    onSideBarBtnClicked(QStringLiteral("u_ManualMeterTesting"), ui->btnManualMeterTesting);
}

void u_MainWindow::on_btnFennickTesting_clicked()
{
    onSideBarBtnClicked(QStringLiteral("u_FennickTesting"), ui->btnFennickTesting);
}

void u_MainWindow::on_btnFennickXATesting_clicked()
{
    onSideBarBtnClicked(QStringLiteral("u_Ombrel3Testing"), ui->btnFennickXATesting);
}

// ---- translations ----

void u_MainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        setWindowTitle(windowTitle() + QStringLiteral(" - v") + versionText());
    } else if (event->type() == QEvent::LocaleChange)
        loadTranslation(TranslationFiles::languageOfLocale(QLocale::system().name()));
    QMainWindow::changeEvent(event);
}

void u_MainWindow::loadTranslation(const QString& languageCode)
{
    if (languageCode == currentLanguage)
        return;
    currentLanguage = languageCode;
    QLocale::setDefault(QLocale(languageCode));
    const QString path = TranslationFiles::pathFor(languageCode);
    QCoreApplication::removeTranslator(&translator);
    if (translator.load(path))
        QCoreApplication::installTranslator(&translator);
    else
        qWarning().noquote() << Q_FUNC_INFO << "*** Failed translator.load(" << ('"' + path + '"') << ")";
}

// ---- status, preferences and database notices ----

void u_MainWindow::kelmStatusUpdated(KelmStatus status)
{
    showPopupHandler(status);
    if (Iu_Widget* page = currentPage())
        page->systemStatusUpdated(status);
    if (networkSyncPopup)
        networkSyncPopup->updateFromStatus(status);
    emit jobStatusUpdated(status);
    lastStatus = status;
}

u_SharedDbSyncProgressPopup* u_MainWindow::showNetworkJobProgress(const QString& title, const QString& infoText)
{
    if (!networkSyncPopup)
        networkSyncPopup = new u_SharedDbSyncProgressPopup(nullptr);
    networkSyncPopup->updateProgress(QString(), 0.001);
    networkSyncPopup->setWindowTitle(title);
    networkSyncPopup->setInfoText(infoText);
    networkSyncPopup->show();
    return networkSyncPopup;
}

void u_MainWindow::showPopupHandler(const KelmStatus& status)
{
    const PromptTracker::Decision decision = promptTracker.take(status.promptKind, status.promptText);
    if (!decision.changed)
        return;
    // A popup still open for a withdrawn or replaced prompt goes without an
    // answer.
    if (currentPopup) {
        currentPopup->deleteLater();
        currentPopup = nullptr;
    }
    PromptQuestion question;
    switch (decision.raise) {
    case PromptTracker::Popup::None:
        return;
    case PromptTracker::Popup::Unknown:
        qInfo().noquote() << Q_FUNC_INFO << "This should never happen!";
        return;
    case PromptTracker::Popup::Info:
        question = PromptQuestion::message(QString(), status.promptText);
        break;
    case PromptTracker::Popup::Error:
        question = PromptQuestion::warning(tr("Error"), status.promptText);
        break;
    case PromptTracker::Popup::YesNo:
        question = PromptQuestion::yesNo(QStringLiteral("KELM"), status.promptText, status.promptYesText,
                                         status.promptNoText);
        break;
    }
    // Shown and answered before the login.
    if (decision.raise == PromptTracker::Popup::Error && !startErrorText.isEmpty()
        && status.promptText == startErrorText)
        return;
    const PromptTracker::Popup kind = decision.raise;
    currentPopup = PromptService::instance().open(question, this);
    connect(currentPopup, &PromptTicket::answered, this, [this, kind](const PromptAnswer& answer) {
        currentPopup = nullptr;
        switch (kind) {
        case PromptTracker::Popup::Info:
            emit infoPopupClosed(eLambda());
            break;
        case PromptTracker::Popup::Error:
            emit errorPopupClosed(eLambda());
            break;
        default:
            emit yesNoPopupClosed(answer.accepted, eLambda());
            break;
        }
    });
}

void u_MainWindow::applyFamilyButton(int family, QPushButton* button, const KelmPreferences& nPrefs)
{
    const bool supported = nPrefs.isDeviceSupported(family);
    if (supported == button->isVisible())
        return;
    button->setChecked(false);
    onSideBarBtnClicked(QString(), button);
    button->setVisible(supported);
}

void u_MainWindow::preferencesUpdated(KelmPreferences nPrefs)
{
    Iu_Widget* page = currentPage();
    const QString pageOnScreen = page ? page->objectName() : QString();
    if (page)
        page->userPrefUpdated(nPrefs);

    applyFamilyButton(0, ui->btnVorelTesting, nPrefs);
    applyFamilyButton(1, ui->btnFennickTesting, nPrefs);
    if ((!nPrefs.isDeviceSupported(0) && pageOnScreen == QLatin1String("u_BulkMeterTesting"))
        || (!nPrefs.isDeviceSupported(1) && pageOnScreen == QLatin1String("u_FennickTesting")))
        ui->btnDevices->click();
    applyFamilyButton(5, ui->btnFennickXATesting, nPrefs);

    preferences = nPrefs;
    ui->actSyncWithNetworkDriveDatabase->setEnabled(SharedDbLocation::isAvailable(nPrefs.networkSharedDbPath));
}

void u_MainWindow::databaseUpdated()
{
    for (int i = 0; i < ui->stackedWidget->count(); ++i) {
        auto* page = qobject_cast<Iu_Widget*>(ui->stackedWidget->widget(i));
        if (!page || !(page == ui->stackedWidget->currentWidget() || page->refreshesWhenHidden()))
            continue;
        QPointer<Iu_Widget> target(page);
        QTimer::singleShot(50, this, [target]() {
            if (target)
                target->refreshPage();
        });
    }
}

// ---- login and close ----

void u_MainWindow::initializeAfter(ErrorCodeString coreError)
{
    if (!coreError.isOk()) {
        startErrorText = coreError.toString();
        ui->lblDatabaseNotOpen->setToolTip(startErrorText);
        ui->lblDatabaseNotOpen->setVisible(true);
        // A popup a snapshot raised for it goes: the box comes alone, with
        // no parent on screen to stand behind.
        if (currentPopup && promptTracker.rememberedText() == startErrorText) {
            currentPopup->deleteLater();
            currentPopup = nullptr;
        }
        QPointer<u_MainWindow> self(this);
        PromptService::instance().showWarning(nullptr, tr("Error"), startErrorText);
        if (!self)
            return;
        emit errorPopupClosed(eLambda());
    }
    initialize();
}

void u_MainWindow::initialize()
{
    u_Login login(preferences.userName, QStringLiteral("v") + versionText(), nullptr);
    // Closing it must not end the program as the last window would: the
    // main window comes after it.
    login.setAttribute(Qt::WA_QuitOnClose, false);
    if (login.exec() != QDialog::Accepted) {
        QCoreApplication::exit(0);
        return;
    }
    const QString previousName = preferences.userName;
    preferences.userName = login.getUserName();
    qInfo().noquote() << Q_FUNC_INFO << OperatorLogin::logText(preferences.userName);
    const KelmPreferences sent = preferences;
    // The core checks the name (three characters at least); a refused name
    // must not pass for the one in use.
    QPointer<u_MainWindow> self(this);
    const eLambda onReply = [self, previousName, sent](ErrorCodeString err) {
        if (!self || err.isOk())
            return;
        if (self->preferences.userName == sent.userName)
            self->preferences.userName = previousName;
        PromptService::instance().showWarning(
            self, tr("Error"), tr("Failed to set the user name with message: ") + err.toString());
    };
    QTimer::singleShot(0, this, [this, sent, onReply]() { emit setNewPreferences(sent, onReply); });
    ui->menuDeveloper->menuAction()->setVisible(false);
    placeForOpening();
    show();
    startKeepingOnScreen();
}

void u_MainWindow::closeEvent(QCloseEvent* event)
{
    // Every family and every job, not only one family's instruments.
    const QString question = lastStatus.closeQuestion();
    if (!question.isEmpty()) {
        event->ignore();
        if (PromptService::instance().askYesNo(this, QStringLiteral("KELM"), question, tr("Yes"), tr("No")))
            QCoreApplication::exit(0);
        return;
    }
    emit aboutToClose();
    event->accept();
}
