/*
 * Connects the main window's menu actions to their handlers and carries those handlers out. Popups
 * are reached by a text name through PopupRegistry, so the name tested when an entry is enabled
 * has to be the one its handler runs. Network sync and data migration are handed over by signals
 * that carry a callback, and the callback holds the window through a QPointer because the answer
 * may come late. Web entries share openWebPage, which looks their address up at each click. The
 * handlers read the window's preferences, lastStatus and remoteControlFolder.
 */
#include "ui/shell/u_MainWindow.h"

#include "ui/shell/DesktopOpener.h"
#include "ui/shell/PopupRegistry.h"
#include "ui/shell/PromptService.h"
#include "ui/shell/RemoteControlLauncher.h"
#include "ui/shell/SharedDbLocation.h"
#include "ui/shell/u_About.h"
#include "ui/shell/u_ContactUs.h"
#include "ui/shell/u_SharedDbSyncProgressPopup.h"

#include "ui_u_MainWindow.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

// Needs the generated form in place, since it reads the actions through ui. Call it once per
// window: connect() adds a further connection each time, so after a second call one click would
// run a handler twice.
void u_MainWindow::connectMenuActions()
{
    connect(ui->actQuit, &QAction::triggered, this, &QWidget::close);
    connect(ui->actMigrateZedraData, &QAction::triggered, this, &u_MainWindow::on_actMigrateZedraDataTriggered);
    connect(ui->actSyncWithNetworkDriveDatabase, &QAction::triggered, this,
            &u_MainWindow::on_actSyncWithNetworkDriveDatabaseTriggered);
    connect(ui->actRemote_Control, &QAction::triggered, this, &u_MainWindow::on_actRemoteControlTriggered);
    connect(ui->actionContactSupport, &QAction::triggered, this, &u_MainWindow::on_actContactSupportTriggered);
    connect(ui->actUser_Manual, &QAction::triggered, this, &u_MainWindow::on_actUserManualTriggered);
    connect(ui->actionAbout, &QAction::triggered, this, &u_MainWindow::on_actAboutTriggered);
    connect(ui->actTrennic, &QAction::triggered, this, &u_MainWindow::on_actTrennicTriggered);
    connect(ui->actDallix, &QAction::triggered, this, &u_MainWindow::on_actDallixTriggered);
    connect(ui->actFennickComparator, &QAction::triggered, this, &u_MainWindow::on_actFennickComparatorTriggered);
    connect(ui->actVorel, &QAction::triggered, this, &u_MainWindow::on_actVorelTriggered);
    connect(ui->actQuibex, &QAction::triggered, this, &u_MainWindow::on_actQuibexTriggered);
    connect(ui->actSvt6100Qb, &QAction::triggered, this, &u_MainWindow::on_actSvt6100QbTriggered);
    // The path is tested at this moment; this line does not follow later changes to the
    // preference. The handler therefore tests for an empty path itself.
    ui->actSyncWithNetworkDriveDatabase->setEnabled(SharedDbLocation::isAvailable(preferences.networkSharedDbPath));
    // Management > Custom Query and Custom Exports: popups of the exports area.
    connect(ui->actCustomQuery, &QAction::triggered, this, &u_MainWindow::on_actCustomQueryTriggered);
    // Uses the same text as the run() call in on_actCustomQueryTriggered. Change one without the
    // other and the entry is either disabled despite its popup or enabled for a name that is not
    // the one run.
    ui->actCustomQuery->setEnabled(PopupRegistry::isRegistered(QStringLiteral("CustomQueryListOwner")));
    connect(ui->actCustomExports, &QAction::triggered, this, &u_MainWindow::on_actCustomExportsTriggered);
    ui->actCustomExports->setEnabled(PopupRegistry::isRegistered(QStringLiteral("u_CustomExports")));
    connect(ui->actTags, &QAction::triggered, this, &u_MainWindow::on_actTagsTriggered);
    ui->actTags->setEnabled(PopupRegistry::isRegistered(QStringLiteral("u_TagManagement")));

    // Management > Harmonics Builder: the waveform library of the sequence editors.
    connect(ui->actHarmBuilder, &QAction::triggered, this, &u_MainWindow::on_actHarmBuilderTriggered);
    ui->actHarmBuilder->setEnabled(PopupRegistry::isRegistered(QStringLiteral("u_EditHarmonic")));

    connect(ui->actDefaults, &QAction::triggered, this, &u_MainWindow::on_actDefaultsTriggered);
    ui->actDefaults->setEnabled(PopupRegistry::isRegistered(QStringLiteral("u_Defaults")));

    // Calibration: each job dialog registers itself under its class name; an
    // entry without its dialog stays disabled.
    const struct
    {
        // One row ties an action to its handler and to the name that decides whether it is
        // enabled. A new job needs a row here as well as its handler.
        QAction* action;
        // triggered() passes a bool that these handlers do not take; Qt drops the surplus argument
        // when it connects.
        void (u_MainWindow::*handler)();
        const char* popupName;
    } jobs[] = {
        {ui->actStandardValidation, &u_MainWindow::on_actStandardValidationTriggered, "u_ExternalStandardValidation"},
        {ui->actCAT7281FlukeCalibration, &u_MainWindow::on_actCat7281FlukeCalibrationTriggered, "u_TrFlukeCalibration"},
        {ui->actVorelRdCalibration, &u_MainWindow::on_actVorelRdCalibrationTriggered, "u_VorelToRdCalibration"},
        {ui->actEvseAcCalibration, &u_MainWindow::on_actEvseAcCalibrationTriggered, "u_EvseRolvCalibration"},
        {ui->actEvseAcValidation, &u_MainWindow::on_actEvseAcValidationTriggered, "u_EvseRolvValidation"},
        {ui->actEvseDcCalibration, &u_MainWindow::on_actEvseDcCalibrationTriggered, "u_EvseSarnCalibration"},
    };
    for (const auto& job : jobs) {
        connect(job.action, &QAction::triggered, this, job.handler);
        // The name is repeated as a literal in the handler. For example "u_TrFlukeCalibration" is
        // tested here and passed to run() in on_actCat7281FlukeCalibrationTriggered, so the two
        // have to change together.
        job.action->setEnabled(PopupRegistry::isRegistered(QString::fromLatin1(job.popupName)));
    }
}

// The registered runner keeps at most one dialog of its kind and runs it
// modally; the dialog takes every status through jobStatusUpdated.
void u_MainWindow::on_actStandardValidationTriggered()
{
    // The result of run() is not used here or in the other calibration handlers: no refreshDB
    // follows, unlike after the tag and harmonic popups.
    PopupRegistry::run(QStringLiteral("u_ExternalStandardValidation"), preferences, this);
}

void u_MainWindow::on_actCat7281FlukeCalibrationTriggered()
{
    PopupRegistry::run(QStringLiteral("u_TrFlukeCalibration"), preferences, this);
}

void u_MainWindow::on_actVorelRdCalibrationTriggered()
{
    PopupRegistry::run(QStringLiteral("u_VorelToRdCalibration"), preferences, this);
}

void u_MainWindow::on_actEvseAcCalibrationTriggered()
{
    PopupRegistry::run(QStringLiteral("u_EvseRolvCalibration"), preferences, this);
}

void u_MainWindow::on_actEvseAcValidationTriggered()
{
    PopupRegistry::run(QStringLiteral("u_EvseRolvValidation"), preferences, this);
}

void u_MainWindow::on_actEvseDcCalibrationTriggered()
{
    PopupRegistry::run(QStringLiteral("u_EvseSarnCalibration"), preferences, this);
}

void u_MainWindow::on_actDefaultsTriggered()
{
    PopupRegistry::run(QStringLiteral("u_Defaults"), preferences, this);
}

void u_MainWindow::on_actTagsTriggered()
{
    // run() returns before the signal is sent, so listeners refresh after the popup has ended, and
    // only when it reports true.
    if (PopupRegistry::run(QStringLiteral("u_TagManagement"), preferences, this))
        emit refreshDB();
}

void u_MainWindow::on_actHarmBuilderTriggered()
{
    // Same rule as for tags: a false result leaves the views as they are.
    if (PopupRegistry::run(QStringLiteral("u_EditHarmonic"), preferences, this))
        emit refreshDB();
}

void u_MainWindow::on_actSyncWithNetworkDriveDatabaseTriggered()
{
    // Captured by value below, because the callback may run after this function has returned.
    const QString title = tr("Network Share Sync Error");
    // Exactly 0.0 stands for no sync; any other value, say 0.25, counts as a running one and stops
    // a second request. This comes before the path test, so a running job is reported first.
    if (lastStatus.networkSyncProgress != 0.0) {
        PromptService::instance().showWarning(this, title, tr("Network Share Sync already in progress."));
        return;
    }
    if (preferences.networkSharedDbPath.isEmpty()) {
        PromptService::instance().showWarning(
            this, title,
            tr("No Network Shared Database to sync to.  Configure this instance of KELM to connect to your Network "
               "Shared Database or create one by going to the General->Preferences tab."));
        return;
    }
    // Turns null when the window is destroyed, which lets a late answer end quietly instead of
    // reaching a dead window.
    QPointer<u_MainWindow> self(this);
    emit performNetworkSharedSync([self, title](ErrorCodeString err) {
        if (!self)
            return;
        if (!err.isOk()) {
            PromptService::instance().showWarning(self, title, err.toString());
            return;
        }
        // The lambda captures self and not this, so the member call goes through self. tr() still
        // works because it is a static function.
        self->showNetworkJobProgress(tr("Network Shared Database Sync"),
                                     tr("KELM is currently syncing with the Network Database, please do not close "
                                        "the application at this time to prevent risk of lost data."));
    });
}

void u_MainWindow::on_actMigrateZedraDataTriggered()
{
    const MenuSettings settings = MenuSettings::load(MenuSettings::defaultPath());
    // The remembered folder is used only if it is set and still exists as a folder; otherwise the
    // chooser starts at the root. A folder deleted since it was stored thus falls back to the root
    // path.
    const QString start =
        !settings.zedraFolder.isEmpty() && QFileInfo(settings.zedraFolder).isDir() ? settings.zedraFolder : QDir::rootPath();
    const QString file = PromptService::instance().chooseOpenFile(this, tr("Select ZEDRA database file"), start,
                                                                  tr("sqlite database files (*.db)"));
    // An empty name means no file was chosen, and the action ends before the overwrite question is
    // asked.
    if (file.isEmpty())
        return;
    const QString title = tr("ZEDRA data migration error");
    // Asked before the signal is sent, so that answering No leaves the data untouched.
    if (!PromptService::instance().askYesNo(this, title, tr("Meters with the same serials might be overwritten. Continue?"),
                                            tr("Yes"), tr("No")))
        return;
    QPointer<u_MainWindow> self(this);
    // Answered twice: when the migration starts and when it ends.
    emit migrateZEDRAData(file, [self, title](ErrorCodeString err) {
        // Tested at each answer, since the window may be closed between the start and the end of
        // the migration.
        if (!self)
            return;
        if (!err.isOk()) {
            PromptService::instance().showWarning(self, title, err.toString());
            return;
        }
        self->showNetworkJobProgress(tr("ZEDRA data migration"),
                                     tr("KELM is currently migrating ZEDRA data, please do not close the application "
                                        "at this time to prevent risk of lost data."));
        // The closing answer is told from the starting one by this exact, case-sensitive text in
        // an OK result. If the sender words it differently, the success message is not shown.
        if (err.errorString == QLatin1String("Done"))
            PromptService::instance().showMessage(self, tr("ZEDRA data migration"),
                                                  tr("KELM has successfully migrated all valid ZEDRA data. ZEDRA may "
                                                     "now be uninstalled or deleted from the system"));
    });
}

void u_MainWindow::on_actRemoteControlTriggered()
{
    // Every result has its own case and there is no default, so compilers that check enum switches
    // can point out a newly added Result.
    switch (RemoteControlLauncher(remoteControlFolder).launch()) {
    case RemoteControlLauncher::Result::Started:
        return;
    case RemoteControlLauncher::Result::Missing:
        PromptService::instance().showWarning(this, tr("Kelmremote does not exist."),
                                              tr("Kelmremote does not exist.") + QStringLiteral("\n\n")
                                                  + tr("Please contact support."));
        return;
    case RemoteControlLauncher::Result::Failed:
        PromptService::instance().showWarning(this, tr("Kelmremote Launch Failed"), tr("Failed to start Kelmremote."));
        return;
    }
}

void u_MainWindow::on_actContactSupportTriggered()
{
    // The dialog lives on the stack: exec() blocks until it is closed, and it is destroyed when
    // the handler returns.
    u_ContactUs dialog(this);
    dialog.exec();
}

void u_MainWindow::on_actAboutTriggered()
{
    u_About dialog(this);
    dialog.exec();
}

void u_MainWindow::openWebPage(MenuSettings::Page page)
{
    // The settings are loaded at each call and not kept in the window, so the address comes from
    // what load() returns at the time of the click.
    DesktopOpener::open(this, MenuSettings::load(MenuSettings::defaultPath()).address(page));
}

void u_MainWindow::on_actUserManualTriggered()
{
    openWebPage(MenuSettings::Page::UserManual);
}

void u_MainWindow::on_actTrennicTriggered()
{
    openWebPage(MenuSettings::Page::Trennic);
}

void u_MainWindow::on_actDallixTriggered()
{
    openWebPage(MenuSettings::Page::Dallix);
}

void u_MainWindow::on_actFennickComparatorTriggered()
{
    openWebPage(MenuSettings::Page::Fennick);
}

void u_MainWindow::on_actVorelTriggered()
{
    openWebPage(MenuSettings::Page::Vorel);
}

void u_MainWindow::on_actQuibexTriggered()
{
    openWebPage(MenuSettings::Page::Quibex);
}

void u_MainWindow::on_actSvt6100QbTriggered()
{
    openWebPage(MenuSettings::Page::Svt6100Qb);
}

void u_MainWindow::on_actCustomQueryTriggered()
{
    // No refreshDB follows this popup or the custom exports one, whatever run() returns.
    PopupRegistry::run(QStringLiteral("CustomQueryListOwner"), preferences, this);
}

void u_MainWindow::on_actCustomExportsTriggered()
{
    PopupRegistry::run(QStringLiteral("u_CustomExports"), preferences, this);
}
