/*
 * Shows the sequences of one device at a time in a paged, searchable table, and lets the user add,
 * edit, duplicate or delete them. The device chosen in the combo box becomes a SequenceKind, which
 * supplies the table's columns and SQL template and decides the editor and the device type used
 * later. Search and pager input goes straight to the table, which reports its page back through
 * updatePageInfo(). Reading for an editor, duplicating and deleting go through PageFileAccess,
 * with the follow-up in an answer callback. Two flags hold state between those steps:
 * openingEditor while an editor is being opened or shown, and writing between beginWrite() and
 * endWrite().
 */
#include "ui/database/browser/u_DbSequence.h"

#include "ui/database/PageFileAccess.h"
#include "ui/database/browser/SequenceKind.h"
#include "ui/database/browser/SequencePageRules.h"
#include "ui/database/PageCountText.h"
#include "ui/database/PageNoticeLine.h"
#include "ui/database/u_DatabaseTable.h"
#include "ui/sequences/u_EditEvseSeqPopup.h"
#include "ui/sequences/u_EditOmbrel3Seq.h"
#include "ui/sequences/u_EditQuibexSeq.h"
#include "ui/sequences/u_EditTrennicSeq.h"
#include "ui/sequences/u_EditVorelSeq.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/PageRegistry.h"
#include "ui/shell/PromptService.h"
#include "ui_u_DbSequence.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QSizePolicy>
#include <QTimer>

#include <memory>

namespace {

// Looks the text up in the "QObject" context. Menu entries are built and later recognised through
// this same lookup, so both sides must keep using it to match in a translated program.
QString trObject(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

// Only logs; execution goes on, so callers return by themselves afterwards.
void neverHappens(const char* signature)
{
    qWarning().noquote() << QString::fromLatin1(signature) + QStringLiteral(" This should never happen");
}

// Runs an editor whose opening read was answered; `held` when another
// program held it (the editor is not shown then).
template <class Editor>
int execRead(Editor& editor, bool& held)
{
    // The read has to come before exec(). When it fails, Rejected is returned, so a held file
    // cannot pass for an accepted edit; the caller tells the two apart by `held`.
    held = !editor.readWhole();
    return held ? int(QDialog::Rejected) : editor.exec();
}

} // namespace

u_DbSequence::u_DbSequence(u_MainWindow* parent)
    : Iu_Widget(parent)
    , ui(new Ui::u_DbSequence)
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    refreshWhenHidden = true;

    // The form's placeholder only lends its geometry, parent and grid cell to the table that takes
    // its place.
    QLabel* placeholder = ui->lblPlaceholder;
    dbTable = new u_DatabaseTable(placeholder->geometry(), db.getDbPath(), placeholder->parentWidget(),
                                  databaseNotOpenText());
    dbTable->setObjectName(QStringLiteral("tblSequences"));
    files = new PageFileAccess(db.getDbPath(), databaseNotOpenText(), dbTable, this);
    ui->gridLayout->replaceWidget(placeholder, dbTable, Qt::FindChildrenRecursively);
    placeholder->hide();
    dbTable->setStyleSheet(QStringLiteral("QTableView:hover, QTableView:focus{border : 2px solid #3B82F6}"));
    // Stays paused until a device is chosen; on_cmbDevice_currentIndexChanged() resumes updates
    // once the query is complete.
    dbTable->setUpdatesPaused(true);
    dbTable->setRecordsPerPage(getKelmPreferences().maxNumOfRecordsPerPage);

    // The slot fills the menu through a reference, so it must have run before the emit returns; a
    // queued call would come too late.
    connect(dbTable, &u_DatabaseTable::getContextMenu, this, &u_DbSequence::dbTableGetContextMenu,
            Qt::DirectConnection);
    connect(dbTable, &u_DatabaseTable::contextMenuSelected, this, &u_DbSequence::dbTableContextMenuSelected);
    connect(dbTable, &u_DatabaseTable::dbPageChanged, this, &u_DbSequence::updatePageInfo);
    dbTable->showPageCountIn(ui->lblPageInfo);
    // Shown while a search runs; its room is kept so the pager stays put.
    QSizePolicy searchingPolicy = ui->lblSearching->sizePolicy();
    searchingPolicy.setRetainSizeWhenHidden(true);
    ui->lblSearching->setSizePolicy(searchingPolicy);
    ui->lblSearching->hide();
    connect(dbTable, &u_DatabaseTable::searchingChanged, ui->lblSearching, &QWidget::setVisible);
    // A search text not searched for says why in its place.
    connect(dbTable, &u_DatabaseTable::searchNoticeChanged, this, [this](const QString& notice) {
        // An empty notice puts the usual text back, and the label's visibility then depends on
        // whether a search is running.
        PageNoticeLine::show(ui->lblSearching, notice.isEmpty() ? tr("Searching...") : notice);
        ui->lblSearching->setVisible(!notice.isEmpty() || dbTable->isSearching());
    });
    connect(dbTable, &u_DatabaseTable::dbRecordDoubleClicked, this, &u_DbSequence::addEditItem);
    if (!dbTable->searchNotice().isEmpty()) {
        // The database is not open: nothing here may write to it.
        PageNoticeLine::show(ui->lblSearching, dbTable->searchNotice());
        ui->lblSearching->show();
        ui->btnAddNew->setEnabled(false);
    }

    // Comes last because it fills the combo box and may run the selection handler, which needs the
    // table to be set up.
    userPrefUpdated(getKelmPreferences());
}

u_DbSequence::~u_DbSequence()
{
    // Its answers name this page: it goes first.
    delete files;
    delete ui;
}

void u_DbSequence::registerPage()
{
    PageRegistry::registerPage(QStringLiteral("u_DbSequence"),
                               [](u_MainWindow* window) -> Iu_Widget* { return new u_DbSequence(window); });
}

void u_DbSequence::userPrefUpdated(const KelmPreferences& preferences)
{
    Iu_Widget::userPrefUpdated(preferences);
    // Kept because clear() below drops the selection.
    const QString remembered = ui->cmbDevice->currentText();
    {
        // Refilling would otherwise report passing selections, each of which could set up the
        // table anew.
        const QSignalBlocker block(ui->cmbDevice);
        ui->cmbDevice->clear();
        ui->cmbDevice->addItems(SequenceKind::comboTexts(preferences));
    }
    // 0 means the first entry, which stands for no device; -1 means the remembered device is no
    // longer offered.
    const int found = ui->cmbDevice->findText(remembered, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found != 0)
        ui->cmbDevice->setCurrentText(remembered);
    if (ui->cmbDevice->currentIndex() <= 0) {
        on_cmbDevice_currentIndexChanged(ui->cmbDevice->currentText());
        return;
    }
    if (preferences.maxNumOfRecordsPerPage != dbTable->getRecordsPerPage())
        dbTable->setRecordsPerPage(preferences.maxNumOfRecordsPerPage);
    // The text is read when the timer fires, so a device chosen within the 50 ms counts. With the
    // page as context, the call is dropped if the page is gone by then.
    QTimer::singleShot(50, this, [this] { on_cmbDevice_currentIndexChanged(ui->cmbDevice->currentText()); });
}

void u_DbSequence::refreshPage()
{
    if (ui->cmbDevice->currentIndex() != 0)
        dbTable->setPage(dbTable->getCurrentPage());
}

void u_DbSequence::on_cmbDevice_currentIndexChanged(QString text)
{
    // The index decides whether a device is chosen at all: 0 is the entry without one, and -1 an
    // empty combo box. Both clear the table and show page 1 of 1. The text then picks the kind.
    const int index = ui->cmbDevice->currentIndex();
    ui->stkAddNew->setCurrentIndex(index <= 0 ? 1 : 0);
    if (index <= 0) {
        dbTable->setUpdatesPaused(true);
        dbTable->clearTable();
        updatePageInfo(1, 1);
        return;
    }
    if (text.isEmpty())
        return;
    {
        // Blocked so that emptying the box does not start a search with the previous device's
        // query; the pattern is set below with the rest.
        const QSignalBlocker block(ui->txtSearch);
        ui->txtSearch->clear();
    }
    const SequenceKind kind = SequenceKind::of(text);
    if (!kind.isValid()) {
        neverHappens("void u_DbSequence::on_cmbDevice_currentIndexChanged(const QString&)");
        return;
    }
    // The columns, pattern, template and order belong together. Updates stay paused until the last
    // is set, so the table does not query with a mix of two devices.
    dbTable->setUpdatesPaused(true);
    dbTable->setQueryColumns(kind.columns);
    dbTable->setDisplayColumns(kind.columns);
    dbTable->setSearchString(QStringLiteral("%%"));
    dbTable->setSqlTemplate(SqlScripts::read(kind.templatePath()));
    // The first column also serves as the sequence's name in sequenceNameOf(), so the order of
    // kind.columns matters beyond display.
    dbTable->setOrderByColumn(kind.columns.first());
    dbTable->setUpdatesPaused(false);

    // This font is only measured, to give the header a minimum height.
    QFont headerFont(QStringLiteral("MS Shell DIg2"), 14);
    headerFont.setWeight(100);
    dbTable->horizontalHeader()->setMinimumHeight(QFontMetrics(headerFont).lineSpacing());
}

void u_DbSequence::on_txtSearch_textChanged(QString)
{
    // The pattern depends on both the text and the exact box, so either change ends in the same
    // handler.
    on_chkExact_toggled(ui->chkExact->isChecked());
}

void u_DbSequence::on_chkExact_toggled(bool checked)
{
    dbTable->setSearchString(SequencePageRules::searchPattern(ui->txtSearch->text(), checked));
}

void u_DbSequence::on_btnPrev_clicked()
{
    const int page = dbTable->getCurrentPage();
    if (page < 2)
        return;
    dbTable->setPage(page - 1);
    // Scrolls only if the table really took the page: from page 3 it asks for 2 and scrolls once
    // getCurrentPage() says 2.
    if (dbTable->getCurrentPage() == page - 1)
        dbTable->scrollToTop();
}

void u_DbSequence::on_btnNext_clicked()
{
    const int page = dbTable->getCurrentPage();
    // On page 4 of 4, 5 exceeds the maximum and nothing happens.
    if (page + 1 > dbTable->getMaxPage())
        return;
    dbTable->setPage(page + 1);
    if (dbTable->getCurrentPage() == page + 1)
        dbTable->scrollToTop();
}

void u_DbSequence::on_spxPage_valueChanged(int value)
{
    dbTable->setPage(value);
}

void u_DbSequence::on_btnAddNew_clicked()
{
    // An empty record takes the same path as a selected one; it simply carries no name to look up.
    addEditItem(KeyValues());
}

void u_DbSequence::updatePageInfo(int pageNum, int maxPageNum)
{
    {
        // Changing the range can change the value too: a box at 9 is clamped to 4 when the maximum
        // drops to 4. Unblocked, that would call setPage() from within the table's own page
        // report.
        const QSignalBlocker block(ui->spxPage);
        ui->spxPage->setMinimum(1);
        ui->spxPage->setMaximum(maxPageNum);
        ui->spxPage->setValue(pageNum);
        ui->spxPage->setAlignment(Qt::AlignRight);
    }
    ui->lblPageInfo->setText(PageCountText::of(maxPageNum, dbTable->isCounting()));
}

void u_DbSequence::dbTableGetContextMenu(QVector<QStringList>& menuToDisplay, QMap<QString, QStringList>&)
{
    int selected = 0;
    // Both ends of a range count, hence the + 1: rows 2 to 4 and row 7 alone give 3 + 1 = 4.
    for (const QTableWidgetSelectionRange& range : dbTable->selectedRanges())
        selected += range.bottomRow() - range.topRow() + 1;
    QStringList group;
    for (const QString& entry : SequencePageRules::menuEntries(selected))
        group << trObject(entry.toLatin1().constData());
    menuToDisplay.append(group);
}

void u_DbSequence::dbTableContextMenuSelected(QString menuItem)
{
    const KeyValueArray selected = dbTable->getSelectedRecords();
    // Add, Edit and Duplicate act on the first selected record only; Delete takes the whole
    // selection. With nothing selected, `first` is an empty record.
    const KeyValues first = selected.isEmpty() ? KeyValues() : selected.first();
    if (menuItem == trObject("Add") || menuItem == trObject("Edit"))
        addEditItem(first);
    else if (menuItem == trObject("Duplicate"))
        duplicateItem(first);
    else if (menuItem == trObject("Delete"))
        deleteItems(selected);
    else
        qWarning().noquote() << QStringLiteral("void u_DbSequence::dbTableContextMenuSelected(const QString&) "
                                               "No operation for menuItem ")
                                    + menuItem;
}

QString u_DbSequence::sequenceNameOf(const KeyValues& record) const
{
    // Without query columns there is no way to tell which value is the name, so the result is
    // empty.
    const QStringList columns = dbTable->currentQuery().queryColumns;
    if (columns.isEmpty())
        return QString();
    return record.value(columns.first());
}

void u_DbSequence::reloadAt(int page)
{
    // Sets up the query again, which also clears the search text, and only then goes to the page;
    // the other way round, the page would be requested from the old query.
    on_cmbDevice_currentIndexChanged(ui->cmbDevice->currentText());
    dbTable->setPage(page);
}

void u_DbSequence::addEditItem(const KeyValues& record)
{
    const SequenceKind kind = SequenceKind::of(ui->cmbDevice->currentText());
    if (!kind.isValid()) {
        neverHappens("void u_DbSequence::addEditItem(const KeyValues&)");
        return;
    }
    // Double-clicks and menu choices are ignored from here until runEditor() finishes, including
    // the waits while the file is held.
    if (openingEditor)
        return;
    openingEditor = true;
    openEditor(kind, sequenceNameOf(record));
}

void u_DbSequence::openEditor(const SequenceKind& kind, const QString& name)
{
    // With no open file there is nothing to read first, so the editor is run directly.
    if (!files->isOpen()) {
        runEditor(kind, name);
        return;
    }
    const Sequence::SEQUENCE_DEVICE_TYPE type = kind.deviceType;
    // The sequence read here is not kept; the editor does its own reading in readWhole(). The name
    // and type are captured by value because this runs apart from the page.
    const auto read = [name, type](DatabaseHandle& handle) {
        handle.getSequence(name, type);
        return ErrorCodeString();
    };
    // The answer's error is not looked at, since `read` returns an empty one in every case.
    files->write(read, [this, kind, name](const ErrorCodeString&) { runEditor(kind, name); });
}

void u_DbSequence::runEditor(const SequenceKind& kind, const QString& name)
{
    const KelmPreferences current = getKelmPreferences();
    int result = QDialog::Rejected;
    bool held = false;
    // Each editor lives on the stack of its case, so it is destroyed before the table is reloaded
    // below.
    switch (kind.editor) {
    case SequenceKind::Editor::Vorel: {
        u_EditVorelSeq editor(current, name, kind.boardKind, this);
        result = execRead(editor, held);
        break;
    }
    case SequenceKind::Editor::Trennic: {
        u_EditTrennicSeq editor(current, name, this);
        result = execRead(editor, held);
        break;
    }
    case SequenceKind::Editor::Dallix: {
        u_EditEvseSeqPopup editor(current, name, this);
        result = execRead(editor, held);
        break;
    }
    case SequenceKind::Editor::Quibex: {
        u_EditQuibexSeq editor(current, name, this);
        result = execRead(editor, held);
        break;
    }
    case SequenceKind::Editor::Ombrel3: {
        u_EditOmbrel3Seq editor(current, name, this);
        result = execRead(editor, held);
        break;
    }
    // Leaves the result rejected and `held` false, so the code below just releases openingEditor.
    case SequenceKind::Editor::None:
        break;
    }
    // Called with false as well, to end the waiting state an earlier round may have set.
    dbTable->setOwnerWaits(held);
    if (held) {
        // Starts over at openEditor(), so the file is read again before the editor is built anew.
        // openingEditor stays set meanwhile, which keeps a second editor from opening between
        // tries.
        QTimer::singleShot(u_DatabaseTable::heldRetryMs, this, [this, kind, name] { openEditor(kind, name); });
        return;
    }
    openingEditor = false;
    if (result == QDialog::Accepted)
        reloadAt(dbTable->getCurrentPage());
}

void u_DbSequence::duplicateItem(const KeyValues& record)
{
    const SequenceKind kind = SequenceKind::of(ui->cmbDevice->currentText());
    if (!kind.isValid()) {
        neverHappens("void u_DbSequence::duplicateItem(const KeyValues&)");
        return;
    }
    // Comes after the check of the kind, so that the early return above cannot leave the page
    // marked as writing.
    if (!beginWrite())
        return;
    // What the worker needs is gathered here, so that the job itself touches neither the table nor
    // the preferences.
    const QString name = sequenceNameOf(record);
    const Sequence::SEQUENCE_DEVICE_TYPE type = kind.deviceType;
    const QString user = getKelmPreferences().userName;
    const int page = dbTable->getCurrentPage();
    // Set on the worker's thread once the copy is stored.
    auto copied = std::make_shared<bool>(false);
    const auto run = [name, type, user, copied](DatabaseHandle& handle) {
        Sequence copy = handle.getSequence(name, type);
        // A key of 0 means no such sequence was found. No error is returned and `copied` stays
        // false, so the answer neither warns nor reloads.
        if (copy.recordKey == 0)
            return ErrorCodeString();
        // The callback tells copyName() whether a candidate name is already stored for this device
        // type.
        copy.sequenceName = SequencePageRules::copyName(copy.sequenceName, [&handle, type](const QString& candidate) {
            return handle.getSequence(candidate, type).recordKey != 0;
        });
        copy.recordKey = DatabaseHandle::generateRecordKey();
        copy.insertedBy = user;
        copy.insertedDateTime = handle.stampAfterStored(copy);
        // Every setup gets a key of its own and points to the new sequence's key; with the old
        // sequenceKey it would still refer to the original.
        for (TestSetup& setup : copy.setups) {
            setup.recordKey = DatabaseHandle::generateRecordKey();
            setup.sequenceKey = copy.recordKey;
            setup.insertedBy = copy.insertedBy;
            setup.insertedDateTime = copy.insertedDateTime;
        }
        const ErrorCodeString saved = handle.saveSequence(copy);
        *copied = saved.errorCode == 0;
        return saved;
    };
    files->write(run, [this, page, copied](const ErrorCodeString& saved) {
        // Released before the warning is shown, so the failure path gives the menu back too.
        endWrite();
        if (saved.errorCode != 0) {
            PromptService::instance().showWarning(this, trObject("Internal Error"),
                                                  trObject("Failed to duplicate sequence: ") + saved.errorString);
            return;
        }
        if (*copied)
            reloadAt(page);
    });
}

void u_DbSequence::deleteItems(const KeyValueArray& records)
{
    // Asked before the prompt, so the user is not made to confirm something that cannot start.
    // beginWrite() checks again afterwards, as things may change while the prompt is open.
    if (writing)
        return;
    if (!PromptService::instance().askYesNo(this, trObject("Confirm delete"),
                                            trObject("Are you sure you want to delete the following Sequence(s)?"),
                                            trObject("Yes"), trObject("No")))
        return;
    const SequenceKind kind = SequenceKind::of(ui->cmbDevice->currentText());
    if (!kind.isValid()) {
        neverHappens("void u_DbSequence::deleteItems(const KeyValueArray&)");
        return;
    }
    if (!beginWrite())
        return;
    // The names not marked yet, between runs that found the file held: only
    // the worker's thread changes them while a run is on its way.
    auto left = std::make_shared<QStringList>();
    for (const KeyValues& record : records)
        *left << sequenceNameOf(record);
    const Sequence::SEQUENCE_DEVICE_TYPE type = kind.deviceType;
    const auto run = [type, left](DatabaseHandle& handle) {
        // A name leaves the list only after it was marked. If the second of three fails, the
        // second and third remain, and another run does not mark the first again.
        while (!left->isEmpty()) {
            const Sequence sequence = handle.getSequence(left->first(), type);
            const ErrorCodeString marked = handle.markAsDirty(sequence);
            if (marked.errorCode != 0)
                return marked;
            left->removeFirst();
        }
        return ErrorCodeString();
    };
    files->write(run, [this](const ErrorCodeString& marked) {
        endWrite();
        if (marked.errorCode != 0) {
            PromptService::instance().showWarning(this, trObject("Internal Error"),
                                                  trObject("Failed to delete Sequence: ") + marked.errorString);
        }
        // Reloads after a failure too, because some names may have been marked before it. Unlike
        // reloadAt(), this keeps the search text.
        const int page = dbTable->getCurrentPage();
        dbTable->refresh();
        dbTable->setPage(page);
    });
}

// Returns true when the caller may write. Each true must be paired with one endWrite(), which both
// callers run first in their answer; otherwise later duplicates and deletions would be refused.
bool u_DbSequence::beginWrite()
{
    // One write at a time; none of a database that is not open.
    if (writing || !files->isOpen())
        return false;
    writing = true;
    // Duplicate and Delete are reached from the context menu, so it is switched off for the
    // duration of the write.
    dbTable->setContextMenuPolicy(Qt::NoContextMenu);
    return true;
}

void u_DbSequence::endWrite()
{
    writing = false;
    // Restores the policy under which the table asks for its menu by signal.
    dbTable->setContextMenuPolicy(Qt::CustomContextMenu);
}
