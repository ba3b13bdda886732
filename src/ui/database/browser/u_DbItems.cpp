#include "ui/database/browser/u_DbItems.h"

#include "exports/dialogs/u_CustomExportWizard.h"
#include "exports/hosts/Pellory.h"
#include "exports/hosts/Tarnwick.h"
#include "exports/hosts/u_VeskExportStatus.h"
#include "ui/database/PageCountText.h"
#include "ui/database/u_DatabaseTable.h"
#include "ui/database/u_EditCt.h"
#include "ui/database/u_EditEvseChargerPopup.h"
#include "ui/database/u_EditMeter.h"
#include "ui/database/u_EditMeterSitePopup.h"
#include "ui/database/u_EditVt.h"
#include "ui/database/browser/ItemDeletion.h"
#include "ui/database/browser/ItemMenu.h"
#include "ui/database/browser/ItemTagNames.h"
#include "ui/database/PageFileAccess.h"
#include "ui/database/browser/TagFile.h"
#include "ui/results/widgets/u_DbTestResults.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/PageRegistry.h"
#include "ui/shell/PromptService.h"
#include "ui/shell/u_MainWindow.h"
#include "ui_u_DbItems.h"

#include <QAction>
#include <QCursor>
#include <QDebug>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSizePolicy>
#include <QSpacerItem>
#include <QStandardPaths>
#include <QTimer>

#include <memory>

namespace {

const char* kChipStyle = "grpTag";
const char* kRemoveStyle = "lblTagRemove";

} // namespace

u_DbItems::u_DbItems(u_MainWindow* parent)
    : Iu_Widget(parent)
    , ui(new Ui::u_DbItems)
    , notOpen(databaseNotOpenText())
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    refreshWhenHidden = true;
    listPrefs = getKelmPreferences();

    QLabel* placeholder = ui->lblTblPlaceholder;
    dbTable = new u_DatabaseTable(placeholder->geometry(), db.getDbPath(), placeholder->parentWidget(), notOpen);
    dbTable->setObjectName(QStringLiteral("tblItems"));
    files = new PageFileAccess(db.getDbPath(), notOpen, dbTable, this);
    if (!files->isOpen()) {
        // Nothing here may write to a database that is not open.
        ui->btnAddNew->setEnabled(false);
        ui->btnTagFromFile->setEnabled(false);
    }
    ui->gridLayout->replaceWidget(placeholder, dbTable, Qt::FindChildrenRecursively);
    placeholder->hide();
    dbTable->setStyleSheet(QStringLiteral("QTableView:hover, QTableView:focus{border : 2px solid #3B82F6}"));
    dbTable->customWidgetColumns = QStringList{QStringLiteral("TAGS")};
    dbTable->setUpdatesPaused(true);
    dbTable->setRecordsPerPage(listPrefs.maxNumOfRecordsPerPage);

    connect(mainWindow, &u_MainWindow::refreshDB, this, &u_DbItems::dbUpdated);
    connect(dbTable, &u_DatabaseTable::dbPageChanged, this, &u_DbItems::updatePageInfo);
    dbTable->showPageCountIn(ui->lblPageInfo);
    // Shown while a search runs; its room is kept so the pager stays put.
    QSizePolicy searchingPolicy = ui->lblSearching->sizePolicy();
    searchingPolicy.setRetainSizeWhenHidden(true);
    ui->lblSearching->setSizePolicy(searchingPolicy);
    dbTable->showSearchStatusIn(ui->lblSearching);
    connect(dbTable, &u_DatabaseTable::dbRecordDoubleClicked, this, &u_DbItems::openEditor);
    connect(dbTable, &u_DatabaseTable::getContextMenu, this, &u_DbItems::fillContextMenu, Qt::DirectConnection);
    connect(dbTable, &u_DatabaseTable::contextMenuSelected, this, &u_DbItems::onContextMenuSelected,
            Qt::DirectConnection);
    connect(dbTable, &u_DatabaseTable::getCustomColumnWidget, this, &u_DbItems::setCustomColumnWidget,
            Qt::DirectConnection);

    userPrefUpdated(listPrefs);

    tagFilterMenu = new QMenu(this);
    tagFilterMenu->setObjectName(QStringLiteral("tagFilterMenu"));
    menuBuildTimes.insert(tagFilterMenu, QDateTime());
    connect(tagFilterMenu, &QMenu::aboutToShow, this, &u_DbItems::fillFilterTagMenu);
    ui->btnSearchBarSelectTag->setMenu(tagFilterMenu);

    QTimer::singleShot(1, this, [this] { pruneFiltersAndSearch(); });
}

u_DbItems::~u_DbItems()
{
    // The cells and menus outlive the maps by a moment: stop their notices.
    for (auto it = cellTagMenus.constBegin(); it != cellTagMenus.constEnd(); ++it)
        disconnect(it.key(), nullptr, this, nullptr);
    for (auto it = menuBuildTimes.constBegin(); it != menuBuildTimes.constEnd(); ++it)
        disconnect(it.key(), nullptr, this, nullptr);
    // Its answers name this page: it goes first.
    delete files;
    delete ui;
}

void u_DbItems::registerPage()
{
    PageRegistry::registerPage(QStringLiteral("u_DbItems"),
                               [](u_MainWindow* window) -> Iu_Widget* { return new u_DbItems(window); });
}

ItemKind u_DbItems::currentKind() const
{
    return ItemKind::of(ui->cmbItem->currentText(), listPrefs);
}

void u_DbItems::clearForNoItems()
{
    dbTable->setUpdatesPaused(true);
    dbTable->clearTable();
    updatePageInfo(1, 1);
}

// --- Search -----------------------------------------------------------------

void u_DbItems::on_cmbItem_currentIndexChanged(const QString& kindText)
{
    const int index = ui->cmbItem->currentIndex();
    ui->stkAddNew->setCurrentIndex(index >= 1 ? 0 : 1);
    const quint64 generation = ++kindGeneration;
    if (index <= 0) {
        clearForNoItems();
        return;
    }
    if (filterTags.isEmpty() || !files->isOpen()) {
        showKind(kindText, nullptr);
        return;
    }
    const ItemKind kind = ItemKind::of(kindText, listPrefs);
    if (kind.tagType == ItemTag::NoTagType) {
        qWarning().noquote() << Q_FUNC_INFO << "Unsupported table name '" + kindText + "'";
        return;
    }
    SqlBatch tagged;
    for (const QString& tag : qAsConst(filterTags))
        tagged.append(DatabaseHandle::itemIdsQuery(kind.tagType, tag));
    readList(tagged, QStringLiteral("itemId"), [this, kindText, generation](const QStringList& ids) {
        if (generation == kindGeneration)
            showKind(kindText, &ids);
    });
}

void u_DbItems::showKind(const QString& kindText, const QStringList* taggedIds)
{
    const QDateTime now = QDateTime::currentDateTime();
    const bool withResults = ui->chkWResults->isChecked();
    const ItemKind kind = ItemKind::of(kindText, listPrefs);
    const QString typed = ui->txtSearch->text().trimmed();
    const QString pattern = ItemKind::searchPattern(typed, ui->chkExact->isChecked());
    if (taggedIds && taggedIds->isEmpty()) {
        clearForNoItems();
        lastDataChange = now;
        rebuildFilterChips();
        updateSelectTagButton();
        return;
    }
    if (!kind.isValid())
        return;

    dbTable->setUpdatesPaused(true);
    dbTable->setQueryColumns(kind.queryColumns);
    dbTable->setStartDate(QDateTime(QDate(2000, 1, 1), QTime(0, 0), now.timeSpec()));
    dbTable->setEndDate(QDateTime(now.date(), QTime(23, 59, 59), now.timeSpec()));
    dbTable->setDisplayColumns(kind.headers);
    dbTable->setSearchString(pattern);
    dbTable->setExtraCondition(kind.extraCondition(taggedIds, withResults));
    dbTable->setSqlTemplate(SqlScripts::read(kind.templatePath));
    dbTable->setOrderByColumn(kind.idColumn());
    dbTable->setUpdatesPaused(false);

    const QFont headerFont(QStringLiteral("MS Shell Dlg2"), 14, 100);
    dbTable->horizontalHeader()->setMinimumHeight(QFontMetrics(headerFont).height());

    lastDataChange = now;
    rebuildFilterChips();
    updateSelectTagButton();
}

void u_DbItems::on_txtSearch_textChanged(const QString&)
{
    on_chkExact_toggled(ui->chkExact->isChecked());
}

void u_DbItems::on_chkExact_toggled(bool checked)
{
    dbTable->setSearchString(ItemKind::searchPattern(ui->txtSearch->text(), checked));
}

void u_DbItems::on_chkWResults_toggled(bool)
{
    on_cmbItem_currentIndexChanged(ui->cmbItem->currentText());
}

void u_DbItems::updatePageInfo(int pageNum, int maxPageNum)
{
    {
        const QSignalBlocker block(ui->spxPage);
        ui->spxPage->setRange(1, maxPageNum);
        ui->spxPage->setValue(pageNum);
        ui->spxPage->setAlignment(Qt::AlignRight);
    }
    ui->lblPageInfo->setText(PageCountText::of(maxPageNum, dbTable->isCounting()));
}

void u_DbItems::on_spxPage_valueChanged(int value)
{
    dbTable->setPage(value);
}

void u_DbItems::on_btnPrev_clicked()
{
    const int page = dbTable->getCurrentPage();
    if (page < 2)
        return;
    dbTable->setPage(page - 1);
    if (dbTable->getCurrentPage() == page - 1)
        dbTable->scrollToTop();
}

void u_DbItems::on_btnNext_clicked()
{
    const int page = dbTable->getCurrentPage();
    if (page + 1 > dbTable->getMaxPage())
        return;
    dbTable->setPage(page + 1);
    if (dbTable->getCurrentPage() == page + 1)
        dbTable->scrollToTop();
}

void u_DbItems::userPrefUpdated(const KelmPreferences& newPrefs)
{
    listPrefs = newPrefs;
    const QString remembered = ui->cmbItem->currentText();
    const QStringList kinds = ItemKind::kindsFor(newPrefs);
    const QString restore = kinds.contains(remembered) ? remembered : ItemKind::none();
    ui->cmbItem->clear();
    ui->cmbItem->addItems(kinds);
    ui->cmbItem->setCurrentText(restore);
    if (ui->cmbItem->currentIndex() != 0) {
        if (newPrefs.maxNumOfRecordsPerPage != dbTable->getRecordsPerPage())
            dbTable->setRecordsPerPage(newPrefs.maxNumOfRecordsPerPage);
        QTimer::singleShot(50, this, [this] { on_cmbItem_currentIndexChanged(ui->cmbItem->currentText()); });
    }
}

void u_DbItems::refreshPage()
{
    if (ui->cmbItem->currentIndex() > 0)
        dbTable->setPage(dbTable->getCurrentPage());
}

void u_DbItems::dbUpdated()
{
    QTimer::singleShot(1, this, [this] { pruneFiltersAndSearch(); });
}

void u_DbItems::pruneFiltersAndSearch()
{
    if (!files->isOpen() || filterTags.isEmpty()) {
        on_cmbItem_currentIndexChanged(ui->cmbItem->currentText());
        return;
    }
    readList({DatabaseHandle::tagsQuery(currentKind().tagType, QString())}, QStringLiteral("tagName"),
             [this](const QStringList& inUse) {
                 QStringList kept;
                 for (const QString& t : qAsConst(filterTags)) {
                     if (inUse.contains(t))
                         kept << t;
                 }
                 filterTags = kept;
                 on_cmbItem_currentIndexChanged(ui->cmbItem->currentText());
             });
}

int u_DbItems::readsUnanswered() const
{
    return files->readsUnanswered();
}

void u_DbItems::readList(const SqlBatch& statements, const QString& column,
                         const std::function<void(const QStringList&)>& done)
{
    files->readList(statements, column, done);
}

void u_DbItems::writeFile(const std::function<ErrorCodeString(DatabaseHandle&)>& write,
                          const std::function<void(const ErrorCodeString&)>& done)
{
    files->write(write, done);
}

void u_DbItems::readTagNames(const std::function<void()>& done)
{
    const QString name = QStringLiteral("tagName");
    readList({DatabaseHandle::tagsQuery(currentKind().tagType, QString())}, name,
             [this, done, name](const QStringList& inUse) {
                 kindTags = inUse;
                 readList({DatabaseHandle::allTagsQuery()}, name, [this, done](const QStringList& names) {
                     allTags = names;
                     // The menus are made again from these when they open next.
                     for (auto it = menuBuildTimes.begin(); it != menuBuildTimes.end(); ++it)
                         it.value() = QDateTime();
                     if (done)
                         done();
                 });
             });
}

// --- Context menu and actions -----------------------------------------------

int u_DbItems::selectedRowCount() const
{
    int n = 0;
    for (const QTableWidgetSelectionRange& r : dbTable->selectedRanges())
        n += r.bottomRow() - r.topRow() + 1;
    return n;
}

void u_DbItems::fillContextMenu(QVector<QStringList>& menuToDisplay, QMap<QString, QStringList>& subMenus)
{
    const int selected = selectedRowCount();
    const KeyValueArray records = selected > 0 ? dbTable->getSelectedRecords() : KeyValueArray();
    menuToDisplay += ItemMenu::groups(currentKind(), selected, records.value(0), subMenus);
}

void u_DbItems::onContextMenuSelected(const QString& menuItem)
{
    const KeyValueArray records = dbTable->getSelectedRecords();
    const KeyValues first = records.value(0);
    if (menuItem == ItemMenu::add() || menuItem == ItemMenu::edit()) {
        openEditor(first);
    } else if (menuItem == ItemMenu::remove()) {
        deleteItems(records);
    } else if (menuItem == ItemMenu::viewResults()) {
        viewResults(first);
    } else if (menuItem == ItemMenu::customExport()) {
        const ItemKind kind = currentKind();
        if (kind.exportTarget < 0) {
            PromptService::instance().showWarning(this, windowTitle(), tr("Unsupported table!"));
            return;
        }
        u_CustomExportWizard wizard(kind.exportTarget, records, listPrefs, this);
        wizard.exec();
    } else if (menuItem == ItemMenu::inspectionReport()) {
        createInspectionReport(first);
    } else if (menuItem == ItemMenu::subEntry(ItemMenu::vesk(), QStringLiteral("Export"))) {
        exportVeskResults(records);
    } else if (menuItem == ItemMenu::subEntry(ItemMenu::vesk(), QStringLiteral("Settings"))) {
        editVeskSettings();
    } else {
        qWarning().noquote() << Q_FUNC_INFO << "No operation for menuItem " + menuItem;
    }
}

void u_DbItems::on_btnAddNew_clicked()
{
    openEditor(KeyValues());
}

void u_DbItems::openEditor(const KeyValues& record)
{
    const ItemKind kind = currentKind();
    const QString id = record.value(kind.idColumn());
    const bool transformerOrMeter =
        kind.text == ItemKind::meters() || kind.text == ItemKind::cts() || kind.text == ItemKind::vts();
    // A new item's editor reads its lists itself as it opens.
    const bool readsItself = kind.text == ItemKind::meterSites() || kind.text == ItemKind::evseChargers()
        || (transformerOrMeter && id.isEmpty());
    const bool readFirst = !id.isEmpty() && transformerOrMeter;
    if (openingEditor)
        return;
    if (!readFirst && !readsItself) {
        if (!runEditor(kind, id, nullptr, nullptr, nullptr))
            openEditorLater(record);
        return;
    }
    // The record is read off the window's thread (asked again while another
    // program holds the file); the editor opens once it is read.
    openingEditor = true;
    if (readsItself) {
        // Its editor reads on the window's thread: it opens once the file
        // is free (looked at off the window's thread).
        files->whenWritable([this, record, kind, id](const ErrorCodeString&) {
            openingEditor = false;
            if (!runEditor(kind, id, nullptr, nullptr, nullptr))
                openEditorLater(record);
        });
        return;
    }
    auto meter = std::make_shared<Meter>();
    auto ct = std::make_shared<Ct>();
    auto vt = std::make_shared<Vt>();
    const auto read = [kind, id, meter, ct, vt](DatabaseHandle& handle) {
        if (kind.text == ItemKind::meters())
            *meter = handle.getMeter(id);
        else if (kind.text == ItemKind::cts())
            *ct = handle.getCt(id);
        else
            *vt = handle.getVt(id);
        return ErrorCodeString();
    };
    writeFile(read, [this, record, kind, id, meter, ct, vt](const ErrorCodeString&) {
        openingEditor = false;
        if (!runEditor(kind, id, meter.get(), ct.get(), vt.get()))
            openEditorLater(record);
    });
}

void u_DbItems::openEditorLater(const KeyValues& record)
{
    const QString kind = currentKind().text;
    openingEditor = true;
    dbTable->setOwnerWaits(true);
    QTimer::singleShot(u_DatabaseTable::heldRetryMs, this, [this, record, kind] {
        openingEditor = false;
        dbTable->setOwnerWaits(files->waits());
        if (currentKind().text == kind)
            openEditor(record);
    });
}

bool u_DbItems::runEditor(const ItemKind& kind, const QString& id, const Meter* meter, const Ct* ct, const Vt* vt)
{
    // An editor whose reads met another program's lock after all is not
    // shown (it could save over what it did not read): false.
    int result = QDialog::Rejected;
    if (kind.text == ItemKind::evseChargers()) {
        u_EditEvseChargerPopup editor(listPrefs, id, this);
        if (!editor.readWhole())
            return false;
        result = editor.exec();
    } else if (kind.text == ItemKind::meterSites()) {
        u_EditMeterSitePopup editor(listPrefs, id, this);
        if (!editor.readWhole())
            return false;
        result = editor.exec();
    } else if (kind.text == ItemKind::meters()) {
        u_EditMeter editor(listPrefs, meter ? *meter : Meter(), false, this);
        if (!editor.readWhole())
            return false;
        result = editor.exec();
    } else if (kind.text == ItemKind::cts()) {
        u_EditCt editor(listPrefs, ct ? *ct : Ct(), this);
        if (!editor.readWhole())
            return false;
        result = editor.exec();
    } else if (kind.text == ItemKind::vts()) {
        u_EditVt editor(listPrefs, vt ? *vt : Vt(), this);
        if (!editor.readWhole())
            return false;
        result = editor.exec();
    } else {
        PromptService::instance().showWarning(this, QStringLiteral("KELM"), tr("Implement me!"));
        return true;
    }
    if (result != QDialog::Accepted)
        return true;
    for (QGroupBox* chip : ui->grpTagContainer->findChildren<QGroupBox*>(QStringLiteral("grpTag")))
        chip->deleteLater();
    ui->txtSearch->clear();
    on_cmbItem_currentIndexChanged(ui->cmbItem->currentText());
    return true;
}

void u_DbItems::reloadKeepingPage()
{
    const int page = dbTable->getCurrentPage();
    dbTable->refresh();
    dbTable->setPage(page);
    menuBuildTimes.insert(tagFilterMenu, QDateTime());
    lastDataChange = QDateTime::currentDateTime();
    emit tagFilterMenu->aboutToShow();
}

void u_DbItems::deleteItems(const KeyValueArray& records)
{
    const ItemKind kind = currentKind();
    if (!kind.isValid()) {
        qWarning().noquote() << Q_FUNC_INFO << "Unsupported item: " + ui->cmbItem->currentText();
        return;
    }
    // One deletion at a time; none of a database that is not open.
    if (deleting || !files->isOpen())
        return;
    if (!PromptService::instance().askYesNo(
            this, tr("Confirm delete"),
            tr("Are you sure you want to delete the following %1(s)?").arg(kind.singular()), tr("Yes"), tr("No")))
        return;
    // What is done so far and what is left, between runs of a deletion that
    // found the file held: only the worker's thread changes them while a
    // run is on its way.
    auto done = std::make_shared<ItemDeletion>();
    auto left = std::make_shared<QStringList>();
    for (const KeyValues& r : records)
        *left << r.value(kind.idColumn());
    deleting = true;
    dbTable->setContextMenuPolicy(Qt::NoContextMenu);
    // Runs once the file answers a read (PageReadWorker::write), so that no
    // item is taken for one that no meter site uses while the file answers
    // no read.
    const auto run = [kind, done, left](DatabaseHandle& handle) {
        const ItemDeletion step = ItemDeletion::run(handle, kind, *left);
        done->deleted += step.deleted;
        done->kept += step.kept;
        for (const QString& id : step.deleted + step.kept)
            left->removeOne(id);
        return step.error;
    };
    writeFile(run, [this, kind, done](const ErrorCodeString& error) {
        deleting = false;
        dbTable->setContextMenuPolicy(Qt::CustomContextMenu);
        showDeletion(kind, *done, error);
    });
}

void u_DbItems::showDeletion(const ItemKind& kind, const ItemDeletion& done, const ErrorCodeString& error)
{
    if (error.errorCode != 0) {
        PromptService::instance().showWarning(
            this, tr("Error"), tr("Failed to delete %1: %2").arg(kind.singular(), error.errorString));
    }
    reloadKeepingPage();
    if (!done.kept.isEmpty()) {
        PromptService::instance().ask(
            PromptQuestion::message(
                QStringLiteral("KELM"),
                tr("The following %1 were not deleted since they are used in one or more stations: ").arg(kind.text)
                    + QStringLiteral("<p><b>") + done.kept.join(QStringLiteral(", ")).toHtmlEscaped()
                    + QStringLiteral("</b></p>"))
                .asRichText(),
            this);
    }
}

void u_DbItems::viewResults(const KeyValues& record)
{
    const ItemKind kind = currentKind();
    if (!kind.isValid()) {
        qWarning().noquote() << Q_FUNC_INFO << "Unsupported item: " + ui->cmbItem->currentText();
        return;
    }
    if (record.value(kind.dateColumn).trimmed().isEmpty()) {
        qWarning().noquote() << Q_FUNC_INFO << "No results available for item:" << kind.text << record;
        return;
    }
    const QString idColumn = kind.idColumn();
    if (!record.contains(idColumn)) {
        qWarning().noquote() << Q_FUNC_INFO
                             << "Invalid recordId: " + idColumn + "\n ** Avaiable options: ("
                                    + QStringList(record.keys()).join(QStringLiteral(", ")) + ")";
        return;
    }
    auto* page = qobject_cast<u_DbTestResults*>(mainWindow->jumpToPage(QStringLiteral("u_DbTestResults")));
    if (!page) {
        qWarning().noquote() << Q_FUNC_INFO << "Internal error! Failed to jump to u_DbTestResults page!";
        return;
    }
    page->setDisplayedRecord(kind.text, record.value(idColumn));
}

void u_DbItems::createInspectionReport(const KeyValues& record)
{
    if (currentKind().text != ItemKind::evseChargers()) {
        PromptService::instance().showWarning(this, tr("KELM"), tr("Illegal command access!"));
        return;
    }
    const QString key = QStringLiteral("Charger Serial");
    if (record.value(key).isEmpty()) {
        qWarning().noquote() << Q_FUNC_INFO << "Cannot find '" + key + "' key in record: " << record;
        return;
    }
    Tarnwick host(this);
    host.createReport(record.value(key), listPrefs.exportPath);
}

void u_DbItems::exportVeskResults(const KeyValueArray& records)
{
    QStringList serials;
    for (const KeyValues& r : records)
        serials << r.value(QStringLiteral("Meter Serial"));
    Pellory host(this);
    host.exportSerials(serials, listPrefs.exportPath);
}

void u_DbItems::editVeskSettings()
{
    Pellory host(this);
    host.editSettings(listPrefs.exportPath);
}

// --- Tags -------------------------------------------------------------------

QGroupBox* u_DbItems::makeTagChip(const QString& tagName, QWidget* parent, int row, const QString& itemId)
{
    auto* chip = new QGroupBox(parent);
    chip->setObjectName(QStringLiteral("grpTag"));
    chip->setStyleSheet(QLatin1String(kChipStyle));
    chip->setProperty("tagName", tagName);
    chip->setProperty("tagRow", row);
    chip->setProperty("tagSerial", itemId);
    auto* layout = new QHBoxLayout(chip);
    layout->setContentsMargins(5, 0, 5, 0);
    layout->setSpacing(5);
    auto* name = new QLabel(tagName, chip);
    name->setObjectName(QStringLiteral("lblTag"));
    name->setStyleSheet(QStringLiteral("lblTag"));
    name->setAlignment(Qt::AlignCenter);
    auto* remove = new QLabel(QStringLiteral("x"), chip);
    remove->setStyleSheet(QLatin1String(kRemoveStyle));
    remove->setAlignment(Qt::AlignCenter);
    remove->setCursor(Qt::PointingHandCursor);
    remove->installEventFilter(this);
    layout->addWidget(name);
    layout->addWidget(remove);
    ui->grpTagContainer->layout()->addWidget(chip);
    chip->show();
    return chip;
}

void u_DbItems::insertChip(QWidget* cellWidget, QGroupBox* chip)
{
    auto* layout = qobject_cast<QHBoxLayout*>(cellWidget->layout());
    if (!layout)
        return;
    chip->setParent(cellWidget);
    layout->insertWidget(1, chip);
    chip->show();
}

void u_DbItems::setCustomColumnWidget(QString colName, int row, QStringList rowData, QWidget* cellWidget)
{
    if (colName != QLatin1String("TAGS") || !cellWidget)
        return;
    const ItemKind kind = currentKind();
    if (kind.tagType == ItemTag::NoTagType) {
        qWarning().noquote() << Q_FUNC_INFO << "Unsupported table name '" + ui->cmbItem->currentText() + "'";
        return;
    }
    const QString itemId = rowData.value(0);
    auto* layout = new QHBoxLayout(cellWidget);
    layout->setDirection(QBoxLayout::RightToLeft);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addSpacerItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* plus = new QPushButton(QStringLiteral("+"), cellWidget);
    plus->setObjectName(QStringLiteral("btnAddTag"));
    plus->setStyleSheet(QStringLiteral("QPushButton{font-weight: bold;min-width: 25px; max-width: 25px;border: 1px "
                                       "solid rgb(0, 100, 0);background: #fafafa;color : green;}"));
    layout->addWidget(plus);
    const QPointer<QWidget> cell(cellWidget);
    readList({DatabaseHandle::tagsQuery(kind.tagType, itemId)}, QStringLiteral("tagName"),
             [this, cell, row, itemId](const QStringList& tags) {
                 if (!cell)
                     return;
                 for (const QString& tag : tags)
                     insertChip(cell, makeTagChip(tag, cell, row, itemId));
             });

    auto* menu = new QMenu(cellWidget);
    menuBuildTimes.insert(menu, QDateTime());
    cellTagMenus.insert(cellWidget, menu);
    connect(menu, &QObject::destroyed, this, [this, menu] { menuBuildTimes.remove(menu); });
    connect(cellWidget, &QObject::destroyed, this, [this, cellWidget] { cellTagMenus.remove(cellWidget); });
    plus->setMenu(menu);
    menu->addAction(tr("Add New..."), this, [this, menu, cellWidget, row, itemId] {
        const QString name = promptNewTag();
        if (!name.isEmpty())
            addTag(menu, cellWidget, row, itemId, name, true);
    });
    menu->addSeparator();
    connect(menu, &QMenu::aboutToShow, this,
            [this, menu, cellWidget, row, itemId] { refillCellMenu(menu, cellWidget, row, itemId); });
}

void u_DbItems::refillCellMenu(QMenu* menu, QWidget* cellWidget, int row, const QString& itemId)
{
    const QDateTime built = menuBuildTimes.value(menu);
    if (built.isValid() && !(built < lastDataChange))
        return;
    QStringList carried;
    for (QGroupBox* chip : cellWidget->findChildren<QGroupBox*>(QStringLiteral("grpTag"), Qt::FindDirectChildrenOnly))
        carried << chip->property("tagName").toString();
    const QList<QAction*> actions = menu->actions();
    for (int i = 1; i < actions.size(); ++i) {
        if (actions.at(i)->isSeparator())
            continue;
        menu->removeAction(actions.at(i));
        delete actions.at(i);
    }
    for (const QString& name : ItemTagNames::cellMenuNames(allTags, carried)) {
        menu->addAction(name, this,
                        [this, menu, cellWidget, row, itemId, name] { addTag(menu, cellWidget, row, itemId, name, false); });
    }
    menuBuildTimes.insert(menu, QDateTime::currentDateTime());
}

void u_DbItems::addTag(QMenu* menu, QWidget* cellWidget, int row, const QString& itemId, const QString& name,
                       bool typed)
{
    const ItemKind kind = currentKind();
    auto* plus = cellWidget->findChild<QPushButton*>(QStringLiteral("btnAddTag"));
    if (plus)
        plus->setEnabled(false);
    const QPointer<QMenu> cellMenu(menu);
    const QPointer<QWidget> cell(cellWidget);
    const QPointer<QPushButton> button(plus);
    const ItemTag::TagType type = kind.tagType;
    writeFile([type, itemId, name](DatabaseHandle& handle) { return handle.addTagToItem(type, itemId, name); },
              [this, kind, cellMenu, cell, button, row, itemId, name, typed](const ErrorCodeString& added) {
                  if (button)
                      button->setEnabled(true);
                  if (added.errorCode != 0) {
                      if (typed) {
                          PromptService::instance().showWarning(this, tr("KELM Tag"), added.errorString);
                      } else {
                          qWarning().noquote() << Q_FUNC_INFO << "Failed to tag " + kind.tableName + " item: "
                                               << itemId << added.errorString;
                      }
                      return;
                  }
                  lastDataChange = QDateTime::currentDateTime();
                  if (cell)
                      insertChip(cell, makeTagChip(name, cell, row, itemId));
                  if (typed) {
                      if (!allTags.contains(name))
                          allTags << name;
                      rebuildFilterChips();
                  } else if (cellMenu) {
                      for (QAction* a : cellMenu->actions()) {
                          if (a->text() == name)
                              a->setVisible(false);
                      }
                  }
                  updateSelectTagButton();
              });
}

QString u_DbItems::promptNewTag()
{
    const std::optional<QString> typed = PromptService::instance().askText(this, tr("Tag"), tr("Type Tag Name: "));
    return typed ? *typed : QString();
}

bool u_DbItems::eventFilter(QObject* watched, QEvent* event)
{
    auto* label = qobject_cast<QLabel*>(watched);
    if (event->type() != QEvent::MouseButtonRelease || !label || label->styleSheet() != QLatin1String(kRemoveStyle))
        return Iu_Widget::eventFilter(watched, event);
    const ItemKind kind = currentKind();
    const QString kindText = ui->cmbItem->currentText();
    auto* chip = qobject_cast<QGroupBox*>(label->parentWidget());
    if (kind.tagType == ItemTag::NoTagType) {
        qWarning().noquote() << Q_FUNC_INFO << "Unsupported table '" + kindText + "'";
    } else if (chip && chip->styleSheet() == QLatin1String(kChipStyle)) {
        const QString tagName = chip->property("tagName").toString();
        if (chip->parentWidget() == ui->grpTagContainer) {
            filterTags.removeAll(tagName);
            QTimer::singleShot(1, this, [this, kindText] { on_cmbItem_currentIndexChanged(kindText); });
        } else {
            removeCellTag(chip, kind, kindText);
        }
    }
    return Iu_Widget::eventFilter(watched, event);
}

void u_DbItems::removeCellTag(QGroupBox* chip, const ItemKind& kind, const QString& kindText)
{
    const QString tagName = chip->property("tagName").toString();
    const QString itemId = chip->property("tagSerial").toString();
    if (tagName.isEmpty() || itemId.isEmpty()) {
        qWarning().noquote() << Q_FUNC_INFO << "Either tagName and/or tagSerial is blank";
        return;
    }
    // A chip whose removal is on its way takes no second one.
    if (!chip->isEnabled())
        return;
    chip->setEnabled(false);
    const QPointer<QGroupBox> removing(chip);
    const QPointer<QWidget> cell(chip->parentWidget());
    const ItemTag::TagType type = kind.tagType;
    writeFile(
        [type, itemId, tagName](DatabaseHandle& handle) { return handle.removeTagFromItem(type, itemId, tagName); },
        [this, removing, cell, tagName, kindText](const ErrorCodeString& removed) {
            if (removed.errorCode != 0) {
                qWarning().noquote() << Q_FUNC_INFO << "Failed to untag a record: " + removed.errorString;
                if (removing)
                    removing->setEnabled(true);
                return;
            }
            lastDataChange = QDateTime::currentDateTime();
            if (removing) {
                removing->hide();
                removing->deleteLater();
            }
            QMenu* menu = cellTagMenus.value(cell);
            if (menu) {
                menuBuildTimes.insert(menu, QDateTime());
                if (filterTags.contains(tagName))
                    QTimer::singleShot(0, this, [this, kindText] { on_cmbItem_currentIndexChanged(kindText); });
            } else {
                qWarning().noquote() << Q_FUNC_INFO << "Failed to find menu to grpTag with tag " + tagName;
            }
        });
}

void u_DbItems::rebuildFilterChips()
{
    for (QGroupBox* chip : ui->grpTagContainer->findChildren<QGroupBox*>(QStringLiteral("grpTag"))) {
        chip->hide();
        chip->deleteLater();
    }
    for (const QString& tag : qAsConst(filterTags))
        makeTagChip(tag, ui->grpTagContainer, -1, QString());
}

void u_DbItems::updateSelectTagButton()
{
    const auto enable = [this] {
        ui->btnSearchBarSelectTag->setEnabled(!ItemTagNames::filterMenuNames(kindTags, filterTags).isEmpty());
    };
    enable();
    readTagNames(enable);
}

void u_DbItems::fillFilterTagMenu()
{
    const QDateTime built = menuBuildTimes.value(tagFilterMenu);
    if (built.isValid() && !(built < lastDataChange))
        return;
    const QStringList names = ItemTagNames::filterMenuNames(kindTags, filterTags);
    for (QAction* a : tagFilterMenu->actions()) {
        tagFilterMenu->removeAction(a);
        delete a;
    }
    for (const QString& name : names) {
        tagFilterMenu->addAction(name, this, [this, name] {
            filterTags.append(name);
            on_cmbItem_currentIndexChanged(ui->cmbItem->currentText());
        });
    }
    menuBuildTimes.insert(tagFilterMenu, QDateTime::currentDateTime());
}

void u_DbItems::on_btnTagFromFile_clicked()
{
    PromptService& prompts = PromptService::instance();
    const QString file = prompts.chooseOpenFile(this, tr("Select file for assigning tags"),
                                                QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                                                tr("Comma Separated Values Files (*.csv)"));
    if (file.isEmpty())
        return;
    const bool clear = prompts.askYesNo(this, tr("Reset tag"), tr("Do you want to clear the tagged items?"),
                                        tr("Yes"), tr("No"));
    setTagsFromImportedFile(file, clear, [this](const ErrorCodeString& result) {
        if (result.errorCode != 0) {
            PromptService::instance().showWarning(this, tr("Failed to set tags from file"), result.toString());
            return;
        }
        refreshPage();
    });
}

void u_DbItems::setTagsFromImportedFile(const QString& fileName, bool clear,
                                        const std::function<void(const ErrorCodeString&)>& done)
{
    static const char* const where = Q_FUNC_INFO;
    const ItemKind kind = currentKind();
    const TagFile file = TagFile::read(fileName, kind);
    if (file.error.errorCode != 0) {
        done(file.error);
        return;
    }
    if (taggingFromFile)
        return;
    taggingFromFile = true;
    ui->btnTagFromFile->setEnabled(false);
    // Written by the worker's thread only while a run is on its way.
    auto unmatched = std::make_shared<QStringList>();
    const auto run = [file, kind, clear, unmatched](DatabaseHandle& handle) {
        unmatched->clear();
        return file.save(handle, kind, clear, unmatched.get());
    };
    writeFile(run, [this, kind, clear, unmatched, done](const ErrorCodeString& saved) {
        taggingFromFile = false;
        ui->btnTagFromFile->setEnabled(files->isOpen());
        if (saved.errorCode == 0) {
            if (!unmatched->isEmpty())
                qWarning().noquote() << where << "No meter site holds these meters:" << *unmatched;
            if (clear)
                qWarning().noquote() << where << "All tags for " + kind.tableName + " were cleared :'D";
            lastDataChange = QDateTime::currentDateTime();
            on_cmbItem_currentIndexChanged(ui->cmbItem->currentText());
        }
        done(saved);
    });
}
