/*
 * Shows a two-tab picker over a FullSyncPicker: widget slots pass searches, dates, tags, page
 * numbers and ticks to it, and its callbacks and the models' signals bring the counters and page
 * boxes up to date. The constructor routes the picker's reads through PageFileAccess before init()
 * asks for the first data, so answers come back through showInitialized(), showItemsState() and
 * showSequencesState(). The tag chips themselves are the record of the chosen tags, read back by
 * object name at each recount of the items. The Next button on the second tab emits the chosen
 * keys and accepts the dialog.
 */
#include "sync/picker/u_FullSync.h"

#include "ui/database/PageFileAccess.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui_u_FullSync.h"

#include <QAction>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStandardPaths>
#include <QTimer>

namespace {
QString localDatabasePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("kelm.db"));
}

FullSyncPicker::Names namesOf(const KelmPreferences& prefs)
{
    return {prefs.nomMeterSN, prefs.nomSite, prefs.nomLocID};
}
} // namespace

u_FullSync::u_FullSync(const I_DeviceInfo& deviceInfo, Sequence::SEQUENCE_DEVICE_TYPE seqDeviceType,
                       const KelmPreferences& prefs, QWidget* parent, std::function<QDate()> today)
    : Iu_Popup(prefs, parent)
    , ui(new Ui::u_FullSync)
    , deviceInfo(deviceInfo)
    , seqDeviceType(seqDeviceType)
    , picker_(localDatabasePath(), deviceInfo.id.deviceType, seqDeviceType, prefs.maxNumOfRecordsPerPage,
              namesOf(prefs), std::move(today))
{
    // setupUi() also connects the slots named on_widget_signal by their names, so renaming a
    // widget or a slot cuts its connection without a compile error.
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text() + chipStyleRules());
    ui->btnBack->hide();
    ui->tabWidget->setCurrentIndex(0);
    // Closing deletes the dialog, so it must be created with new and not used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    files = new PageFileAccess(localDatabasePath(), QString(), nullptr, this);
    files->sayWaitsIn(ui->lblFileWait);
    picker_.reads().setRunner([this](const FullSyncReads::Job& job, const FullSyncReads::Done& done) {
        // The lambdas copy job and done, because the read can finish after the runner's reference
        // arguments are gone.
        files->read<bool>(
            [job](DatabaseHandle& handle) {
                job(handle);
                return true;
            },
            [done](const bool&) { done(); });
    });
    picker_.setInitialized([this] { showInitialized(); });
    picker_.items().setAnswered([this] { showItemsState(); });
    picker_.sequences().setAnswered([this] { showSequencesState(); });
    ui->lstItems->setModel(picker_.items().model());
    ui->lstSequences->setModel(picker_.sequences().model());
    connect(picker_.items().model(), &FullSyncPageModel::selectionChanged, this,
            [this] { ui->lblSelectionInfoItems->setText(picker_.itemsCounterText()); });
    connect(picker_.sequences().model(), &FullSyncPageModel::selectionChanged, this,
            [this] { ui->lblSelectionInfoSequences->setText(picker_.sequencesCounterText()); });

    const DeviceId& id = deviceInfo.id;
    setWindowTitle(QStringLiteral("Full Sync with ") + id.deviceModel + QLatin1Char(' ') + id.deviceSerial);
    ui->lblSystemName->setText(id.deviceModel);
    ui->lblSerialNumber->setText(id.deviceSerial);

    const FullSyncFamily& family = picker_.family();
    // For an unsupported family a warning is logged and the dialog still opens; tagMenu then stays
    // null, which the tag code below checks before use.
    if (family.isSupported())
        ui->tabWidget->setTabText(0, family.itemsTabText(picker_.names().site));
    else
        qWarning() << Q_FUNC_INFO << "Full Sync not supported for this device:" << id.deviceType;

    const QDate lastDay = picker_.today();
    {
        // Signals are blocked for these starting values; otherwise the dateChanged slots would
        // apply filters before init().
        const QSignalBlocker block(ui->dateFromItems);
        ui->dateFromItems->setMinimumDate(QDate(1970, 1, 1));
        ui->dateFromItems->setDate(QDate(1970, 1, 1));
    }
    {
        const QSignalBlocker block(ui->dateToItems);
        ui->dateToItems->setMaximumDate(lastDay);
        ui->dateToItems->setDate(lastDay);
    }

    if (family.isSupported()) {
        // Its tags come with the first fill.
        ui->grpTagContainer->show();
        tagMenu = new QMenu(this);
        ui->btnTag->setMenu(tagMenu);
    } else {
        ui->grpTagContainer->hide();
    }
}

// files is a child of this dialog too, but Qt deletes children in the QObject destructor, when
// picker_ is already gone; a late answer could then call into a destroyed picker.
u_FullSync::~u_FullSync()
{
    // No answer reaches the picker once it goes.
    delete files;
    delete ui;
}

bool u_FullSync::readsPending() const
{
    return files->writesUnanswered() > 0 || files->waits();
}

QString u_FullSync::chipStyleRules()
{
    // These selectors compare a widget's styleSheet property with a word, and addTagToSearchBar()
    // sets exactly these words as the style sheets of the chip's parts; change both places
    // together.
    return QStringLiteral("\nQGroupBox[styleSheet=\"grpTag\"] { background-color: rgb(34, 160, 107); border: none;"
                          " border-radius: 6px; min-height: 25px; max-height: 25px; }\n"
                          "QLabel[styleSheet=\"lblTag\"] { color: rgb(220, 255, 241); font-weight: 900;"
                          " font-family: \"Arial\"; font-size: 8pt; }\n"
                          "QLabel[styleSheet=\"lblTagRemove\"] { font-size: 9pt; font-weight: bold; border-radius: 5px;"
                          " padding: 3px; max-height: 10px; min-width: 10px; background: none;"
                          " color: rgba(255, 251, 244, 100); }\n"
                          "QLabel[styleSheet=\"lblTagRemove\"]:hover { color: white; background-color: red; }\n");
}

void u_FullSync::init()
{
    ui->lblTitleNote->clear();
    ui->lblTitleNote->show();
    picker_.init(deviceInfo.itemKeysOnDevice, deviceInfo.sequenceKeysOnDevice);
}

// Runs when the picker reports its first fill. Tags are appended without clearing the menu, so a
// second fill would list them twice.
void u_FullSync::showInitialized()
{
    if (tagMenu) {
        for (const QString& name : picker_.tagNames()) {
            QAction* action = tagMenu->addAction(name);
            connect(action, &QAction::triggered, this, [this, name] {
                // The chip must exist before the recount, which reads the chosen tags from the
                // chips.
                addTagToSearchBar(name);
                updateItemsNumRecords();
            });
        }
    }
    showItemsState();
    showSequencesState();
    ui->grpTags->setVisible(picker_.hasTaggedItems());
    updateTitleNote();
}

void u_FullSync::showItemsState()
{
    FullSyncList& list = picker_.items();
    ui->lblSelectionInfoItems->setText(picker_.itemsCounterText());
    // Changing the range or value would otherwise emit valueChanged and ask the list for a page
    // while its state is merely being shown. A page number below 1 is shown as 1.
    const QSignalBlocker block(ui->spxItemsPage);
    ui->spxItemsPage->setRange(1, list.pages());
    ui->spxItemsPage->setValue(qMax(1, list.page()));
    ui->spxItemsPage->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui->lblItemsPageInfo->setText(QStringLiteral("of %1").arg(list.pages()));
}

void u_FullSync::showSequencesState()
{
    FullSyncList& list = picker_.sequences();
    ui->lblSelectionInfoSequences->setText(picker_.sequencesCounterText());
    const QSignalBlocker block(ui->spxSequencesPage);
    ui->spxSequencesPage->setRange(1, list.pages());
    ui->spxSequencesPage->setValue(qMax(1, list.page()));
    ui->spxSequencesPage->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui->lblSequencesPageInfo->setText(QStringLiteral("of %1").arg(list.pages()));
}

// Date and tag changes share this path. What is shown here may still be the old state; the
// answered callback shows it again once the read is back.
void u_FullSync::updateItemsNumRecords()
{
    picker_.setItemFilters(ui->dateFromItems->date(), ui->dateToItems->date(), selectedTags());
    showItemsState();
}

void u_FullSync::updateSequencesNumRecords()
{
    picker_.sequences().recount();
    showSequencesState();
}

// The note needs the items tab, a family for which isOmbrel3() holds and a text that is not blank;
// otherwise the label is emptied, not hidden.
void u_FullSync::updateTitleNote()
{
    const bool show = !picker_.itemsNote().trimmed().isEmpty() && ui->tabWidget->currentIndex() == 0
                      && picker_.family().isOmbrel3();
    ui->lblTitleNote->setText(show ? picker_.itemsNote() : QString());
}

void u_FullSync::on_tabWidget_currentChanged(int index)
{
    if (index == 0) {
        ui->btnBack->hide();
        ui->btnNext->setText(QStringLiteral("NEXT"));
    } else if (index == 1) {
        ui->btnBack->show();
        ui->btnNext->setText(QStringLiteral("BEGIN UPLOAD"));
    } else {
        qWarning() << Q_FUNC_INFO << "This should not happen";
    }
    updateTitleNote();
}

void u_FullSync::on_btnBack_clicked()
{
    ui->tabWidget->setCurrentIndex(0);
}

void u_FullSync::on_btnNext_clicked()
{
    if (ui->tabWidget->currentIndex() == 0) {
        ui->tabWidget->setCurrentIndex(1);
        return;
    }
    const QVector<qint64>& items = picker_.items().selection().keys();
    const QVector<qint64>& sequences = picker_.sequences().selection().keys();
    // Copied element by element, since qint64 and int64_t can be distinct types of the same width
    // and their vectors do not convert. The order of choosing is kept.
    emit beginDataUpload(QVector<int64_t>(items.begin(), items.end()),
                         QVector<int64_t>(sequences.begin(), sequences.end()));
    accept();
}

void u_FullSync::on_btnToday_clicked()
{
    const QDate today = picker_.today();
    {
        // With both edits blocked, two date changes lead to the one recount below.
        const QSignalBlocker blockFrom(ui->dateFromItems);
        const QSignalBlocker blockTo(ui->dateToItems);
        ui->dateFromItems->setDate(today);
        ui->dateToItems->setDate(today);
    }
    updateItemsNumRecords();
}

void u_FullSync::toggleRow(FullSyncList& list, const QModelIndex& index)
{
    // A press on the check box itself is taken by the view, which toggles the
    // box and reports no press; a click elsewhere on the row toggles it here.
    if (!index.isValid() || !(index.flags() & Qt::ItemIsEnabled)) {
        // Dropping the press here keeps it from counting toward a later click on another row.
        itemPressed = false;
        return;
    }
    if (!itemPressed)
        return;
    // Each press pays for one toggle at most. A checked row is unchecked, and any other state
    // becomes checked.
    itemPressed = false;
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    list.model()->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

void u_FullSync::on_lstItems_pressed(const QModelIndex&)
{
    itemPressed = true;
}

void u_FullSync::on_lstItems_clicked(const QModelIndex& index)
{
    toggleRow(picker_.items(), index);
}

void u_FullSync::on_txtSearchItems_textChanged(const QString& text)
{
    picker_.setItemsSearch(text);
    showItemsState();
}

void u_FullSync::on_btnSelectVisibleItems_clicked()
{
    picker_.items().toggleVisible();
}

void u_FullSync::on_btnSelectAllItems_clicked()
{
    picker_.selectAllItems();
    ui->lblSelectionInfoItems->setText(picker_.itemsCounterText());
}

void u_FullSync::on_btnItemsPrev_clicked()
{
    // Only the spin box is moved; its valueChanged slot then sets the page. Page 3 gives 2, while
    // on page 1 the box already shows 1, so no signal is emitted and nothing is read.
    ui->spxItemsPage->setValue(qMax(1, picker_.items().page() - 1));
}

void u_FullSync::on_btnItemsNext_clicked()
{
    // Capped at the last page: on page 5 of 5 the value stays 5 and no page is requested.
    ui->spxItemsPage->setValue(qMin(picker_.items().pages(), picker_.items().page() + 1));
}

void u_FullSync::on_spxItemsPage_valueChanged(int value)
{
    picker_.items().setPage(value);
}

void u_FullSync::on_dateFromItems_dateChanged(const QDate& date)
{
    {
        // The end date may not lie before the start. If the end is 10 May and the start becomes 12
        // May, raising the minimum moves the end to 12 May; blocking its signal keeps this to one
        // recount.
        const QSignalBlocker block(ui->dateToItems);
        ui->dateToItems->setMinimumDate(date);
    }
    updateItemsNumRecords();
}

void u_FullSync::on_dateToItems_dateChanged(const QDate& date)
{
    {
        // The mirror case: lowering the maximum can pull the start date back, again without a
        // recount of its own.
        const QSignalBlocker block(ui->dateFromItems);
        ui->dateFromItems->setMaximumDate(date);
    }
    updateItemsNumRecords();
}

void u_FullSync::on_lstSequences_pressed(const QModelIndex&)
{
    itemPressed = true;
}

void u_FullSync::on_lstSequences_clicked(const QModelIndex& index)
{
    toggleRow(picker_.sequences(), index);
}

void u_FullSync::on_txtSearchSequences_textChanged(const QString& text)
{
    picker_.setSequencesSearch(text);
    showSequencesState();
}

void u_FullSync::on_btnSelectVisibleSequences_clicked()
{
    picker_.sequences().toggleVisible();
}

void u_FullSync::on_btnSelectAllSequences_clicked()
{
    picker_.selectAllSequences();
    ui->lblSelectionInfoSequences->setText(picker_.sequencesCounterText());
}

void u_FullSync::on_btnSequencesPrev_clicked()
{
    // Works as for the items: the spin box's slot sets the page.
    ui->spxSequencesPage->setValue(qMax(1, picker_.sequences().page() - 1));
}

void u_FullSync::on_btnSequencesNext_clicked()
{
    ui->spxSequencesPage->setValue(qMin(picker_.sequences().pages(), picker_.sequences().page() + 1));
}

void u_FullSync::on_spxSequencesPage_valueChanged(int value)
{
    picker_.sequences().setPage(value);
}

void u_FullSync::addTagToSearchBar(const QString& tagName)
{
    if (!tagMenu) {
        qWarning() << Q_FUNC_INFO << "Failed to reference tag menu!";
        return;
    }
    auto* chip = new QGroupBox(ui->grpTagContainer);
    chip->setObjectName(QStringLiteral("grpTag"));
    chip->setStyleSheet(QStringLiteral("grpTag"));
    // eventFilter() reads this property to find which menu entry to show again.
    chip->setProperty("tagName", tagName);
    auto* layout = new QHBoxLayout(chip);
    layout->setContentsMargins(5, 0, 5, 0);
    layout->setSpacing(5);
    auto* text = new QLabel(tagName, chip);
    text->setObjectName(QStringLiteral("lblTag"));
    text->setStyleSheet(QStringLiteral("lblTag"));
    text->setAlignment(Qt::AlignCenter);
    // Plain text shows a tag with markup characters literally; selectedTags() reads the tag back
    // from this label.
    text->setTextFormat(Qt::PlainText);
    auto* remove = new QLabel(QStringLiteral("x"), chip);
    remove->setObjectName(QStringLiteral("lblTagRemove"));
    remove->setStyleSheet(QStringLiteral("lblTagRemove"));
    remove->setAlignment(Qt::AlignCenter);
    remove->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, so the release on the "x" is caught in eventFilter().
    remove->installEventFilter(this);
    layout->addWidget(text);
    layout->addWidget(remove);
    ui->grpTagContainer->layout()->addWidget(chip);

    bool anyVisible = false;
    for (QAction* action : tagMenu->actions()) {
        if (action->text() == tagName)
            action->setVisible(false);
        // Tested after the entry is hidden: with tags A and B, adding A leaves the button enabled
        // and adding B disables it.
        anyVisible = anyVisible || action->isVisible();
    }
    ui->btnTag->setEnabled(anyVisible);
}

QStringList u_FullSync::selectedTags() const
{
    QStringList tags;
    for (const QLabel* label : ui->grpTagContainer->findChildren<QLabel*>(QStringLiteral("lblTag"))) {
        // A chip being removed no longer filters.
        if (label->parentWidget() && label->parentWidget()->property("removing").toBool())
            continue;
        if (!tags.contains(label->text()))
            tags.append(label->text());
    }
    return tags;
}

bool u_FullSync::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && watched->objectName() == QLatin1String("lblTagRemove")) {
        auto* chip = qobject_cast<QGroupBox*>(watched->parent());
        if (chip && chip->objectName() == QLatin1String("grpTag")) {
            if (!tagMenu) {
                qWarning() << Q_FUNC_INFO << "Failed to reference tag menu";
            } else {
                const QString tagName = chip->property("tagName").toString();
                // deleteLater() leaves the chip among the children until the event loop runs, so
                // this mark makes selectedTags() skip it. Deleting it at once would destroy the
                // label whose event is still being handled.
                chip->setProperty("removing", true);
                chip->hide();
                chip->deleteLater();
                for (QAction* action : tagMenu->actions()) {
                    if (action->text() == tagName) {
                        action->setVisible(true);
                        break;
                    }
                }
                ui->btnTag->setEnabled(true);
                // The recount waits for the event loop, so it runs after this handler has
                // returned; with the dialog as context, it is dropped if the dialog is destroyed
                // first.
                QTimer::singleShot(1, Qt::PreciseTimer, this, [this] { updateItemsNumRecords(); });
            }
        }
    }
    return Iu_Popup::eventFilter(watched, event);
}
