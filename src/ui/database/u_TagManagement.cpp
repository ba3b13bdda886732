/*
 * Lists the tags in a paged, searchable table and lets the user add, rename or delete them. Search
 * text and page numbers go to the table, which reports back through dbPageChanged so that the page
 * box follows. An edit takes one path: a button slot asks the user, edit passes the change to
 * PageFileAccess, and the closing callback frees the buttons and lets apply warn or reload. The
 * dialog refuses to be rejected while an edit is under way, and it remembers whether an edit
 * changed anything.
 */
#include "ui/database/u_TagManagement.h"

#include "ui/database/PageCountText.h"
#include "ui/database/PageFileAccess.h"
#include "ui/database/TagEdits.h"
#include "ui/database/u_DatabaseTable.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/PopupRegistry.h"
#include "ui/shell/PromptService.h"
#include "ui_u_TagManagement.h"

#include <QFontMetrics>
#include <QHeaderView>

#include <memory>

namespace {
// The listing query, read once per process.
const QString& searchTagSql()
{
    static const QString sql =
        SqlScripts::read(QStringLiteral(":/Library/DB/helper/dbTable/searchTag.sql"));
    return sql;
}
} // namespace

u_TagManagement::u_TagManagement(const KelmPreferences& preferences, QWidget* parent)
    : Iu_Popup(preferences, parent)
    , ui(new Ui::u_TagManagement)
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());

    QLabel* placeholder = ui->lblTagTblPlaceholder;
    tagTable = new u_DatabaseTable(placeholder->geometry(), db.getDbPath(), placeholder->parentWidget());
    tagTable->setObjectName(QStringLiteral("tblTags"));
    ui->gridLayout->replaceWidget(placeholder, tagTable, Qt::FindChildrenRecursively);
    placeholder->hide();
    tagTable->setStyleSheet(QStringLiteral("QTableView:hover, QTableView:focus{border : 2px solid #3B82F6}"));
    // Paused until initTable has made the last query setting, so the table is not refreshed with
    // only some of them in place.
    tagTable->setUpdatesPaused(true);
    tagTable->setRecordsPerPage(prefs.maxNumOfRecordsPerPage);
    // Connected before the first setPage below, so that showPage also hears about the opening
    // page.
    connect(tagTable, &u_DatabaseTable::dbPageChanged, this, &u_TagManagement::showPage);
    tagTable->showPageCountIn(ui->lblPageInfo);
    // The table's searches and the edits say here that they wait for
    // another program's lock.
    ui->lblFileWait->hide();
    tagTable->showSearchStatusIn(ui->lblFileWait);
    files = new PageFileAccess(db.getDbPath(), QString(), tagTable, this);
    initTable();
    tagTable->setPage(1);
}

u_TagManagement::~u_TagManagement()
{
    delete ui;
}

void u_TagManagement::registerWithMainWindow()
{
    // The preferences and parent arrive when the popup is opened, so the function captures
    // nothing. The dialog lives only for exec(), and its result tells the opener whether any tag
    // was changed.
    PopupRegistry::registerPopup(QStringLiteral("u_TagManagement"), [](const KelmPreferences& p, QWidget* parent) {
        u_TagManagement dialog(p, parent);
        dialog.exec();
        return dialog.tagsChanged();
    });
}

void u_TagManagement::initTable()
{
    const QString text = ui->txtSearch->text().trimmed();
    tagTable->setUpdatesPaused(true);
    // This list and the display list below match by position, six names each: numStations, the
    // fifth, appears as Sites. A column added to one needs its partner in the other.
    // selectedTagName looks up tagName by this spelling.
    tagTable->setQueryColumns({QStringLiteral("tagName"), QStringLiteral("numMeters"), QStringLiteral("numCts"),
                               QStringLiteral("numVts"), QStringLiteral("numStations"), QStringLiteral("numChargers")});
    tagTable->setDisplayColumns({tr("Tag Name"), tr("Meters"), tr("Cts"), tr("Vts"), tr("Sites"), tr("Chargers")});
    // Read as a LIKE pattern, the text ab becomes %ab% and is found anywhere in a name, while an
    // empty box gives %%, which matches any text.
    tagTable->setSearchString(QLatin1Char('%') + text + QLatin1Char('%'));
    tagTable->setSqlTemplate(searchTagSql());
    tagTable->setOrderByColumn(QStringLiteral("tagName"));
    tagTable->setSortOrder(0);
    tagTable->setUpdatesPaused(false);
    QFont headerFont(QStringLiteral("MS Shell DIg2"), 14, 100);
    tagTable->horizontalHeader()->setMinimumHeight(QFontMetrics(headerFont).height());
}

void u_TagManagement::showPage(int pageNum, int maxPageNum)
{
    // Blocks the box until the method returns. Otherwise setting its value or range would emit
    // valueChanged and send the table another setPage in answer to its own report.
    const QSignalBlocker block(ui->spxPage);
    ui->spxPage->setValue(pageNum);
    ui->spxPage->setMinimum(1);
    ui->spxPage->setMaximum(maxPageNum);
    ui->spxPage->setAlignment(Qt::AlignRight);
    ui->lblPageInfo->setText(PageCountText::of(maxPageNum, tagTable->isCounting()));
}

void u_TagManagement::on_txtSearch_textChanged(const QString& text)
{
    tagTable->setSearchString(QLatin1Char('%') + text + QLatin1Char('%'));
}

void u_TagManagement::on_spxPage_valueChanged(int page)
{
    tagTable->setPage(page);
}

void u_TagManagement::on_btnPrev_clicked()
{
    const int before = tagTable->getCurrentPage();
    if (before < 2)
        return;
    // The page is read again after the call, and the view scrolls to the top only if it really
    // moved.
    tagTable->setPage(before - 1);
    if (tagTable->getCurrentPage() != before)
        tagTable->scrollToTop();
}

void u_TagManagement::on_btnNext_clicked()
{
    const int before = tagTable->getCurrentPage();
    // On page 5 of 5 this compares 6 with 5 and stops, so the last page is never passed.
    if (before + 1 > tagTable->getMaxPage())
        return;
    tagTable->setPage(before + 1);
    if (tagTable->getCurrentPage() != before)
        tagTable->scrollToTop();
}

void u_TagManagement::reloadPage()
{
    // Relies on setPage fetching the rows again even when the number is the page already shown.
    tagTable->setPage(tagTable->getCurrentPage());
}

QString u_TagManagement::selectedTagName() const
{
    // With several rows selected only the first counts; with none the name is empty.
    const KeyValueArray selected = tagTable->getSelectedRecords();
    return selected.isEmpty() ? QString() : selected.first().value(QStringLiteral("tagName"));
}

void u_TagManagement::apply(const QString& warning, bool changedNow)
{
    // A warning takes precedence: the page is not reloaded and changed is left alone, even if
    // changedNow is true. Once set, changed stays set through later edits that fail.
    if (!warning.isEmpty()) {
        PromptService::instance().showWarning(this, tr("Tag Management"), warning);
        return;
    }
    if (changedNow) {
        reloadPage();
        changed = true;
    }
}

void u_TagManagement::reject()
{
    // Escape and the window's close button also end up here in a QDialog. Ignoring them during an
    // edit keeps the dialog there for the callback, which still uses its buttons and table.
    if (!editing)
        Iu_Popup::reject();
}

void u_TagManagement::enableEdits(bool enabled)
{
    ui->btnAddTag->setEnabled(enabled);
    ui->btnRenameTag->setEnabled(enabled);
    ui->btnDeleteTag->setEnabled(enabled);
}

void u_TagManagement::edit(const std::function<TagEdits::Outcome(TagEdits&)>& change)
{
    editing = true;
    enableEdits(false);
    // Shared by both callbacks: the first fills it and the second reads it, and it lives as long
    // as either does, beyond the return of this method.
    const auto outcome = std::make_shared<TagEdits::Outcome>();
    // The first callback captures only the change and the outcome, so it touches neither the
    // dialog nor its widgets. Keep it so, and leave work on widgets to the second.
    files->write(
        [change, outcome](DatabaseHandle& handle) {
            const int heldBefore = handle.heldAnswers();
            TagEdits edits(handle);
            *outcome = change(edits);
            // If the count of held answers rose, the change was decided on a read that got no
            // answer, so the held error is returned to files->write in place of success.
            return handle.heldAnswers() == heldBefore ? ErrorCodeString() : PageFileAccess::heldRead();
        },
        [this, outcome](const ErrorCodeString&) {
            // Cleared before apply, which may open a warning, so the dialog can be closed again as
            // soon as the outcome is shown.
            editing = false;
            enableEdits(true);
            apply(outcome->warning, outcome->changed);
        });
}

void u_TagManagement::on_btnAddTag_clicked()
{
    PromptQuestion question =
        PromptQuestion::value(PromptQuestion::Kind::TextValue, QStringLiteral("KELM"), tr("Enter tag name"));
    question.validator = TagEdits::namePattern();
    const PromptAnswer answer = PromptService::instance().ask(question, this);
    if (!answer.accepted)
        return;
    const QString name = answer.value.toString();
    // The name is copied into the function, as it may run after this slot has returned.
    edit([name](TagEdits& edits) { return edits.add(name); });
}

void u_TagManagement::on_btnRenameTag_clicked()
{
    // Read before the prompt opens, so the rename applies to the tag selected at the click; the
    // same name is shown as the placeholder.
    const QString oldName = selectedTagName();
    PromptQuestion question =
        PromptQuestion::value(PromptQuestion::Kind::TextValue, QStringLiteral("KELM"), tr("Enter new tag name"));
    question.placeholder = oldName;
    question.validator = TagEdits::namePattern();
    const PromptAnswer answer = PromptService::instance().ask(question, this);
    if (!answer.accepted)
        return;
    const QString newName = answer.value.toString();
    edit([oldName, newName](TagEdits& edits) { return edits.rename(oldName, newName); });
}

void u_TagManagement::on_btnDeleteTag_clicked()
{
    // Fetched once, so the tag named in the question is the one removed.
    const QString name = selectedTagName();
    if (!PromptService::instance().askYesNo(this, tr("Delete Tag"), TagEdits::deleteQuestion(name), tr("Yes"),
                                            tr("Cancel")))
        return;
    edit([name](TagEdits& edits) { return edits.remove(name); });
}
