/*
 * Moves the extraction rules of an export definition between a CustomExport and the page's
 * widgets: setDefinition fills them, collectInto reads them back. The layout vLayout is the only
 * record of the result rows and their order; rows() reads it afresh, and adding, moving, checking
 * and collecting rely on it. The check boxes decide whether the header row is shown and stored.
 * Typing $ in a format field opens a menu of captures through eventFilter, and insertCapture puts
 * the chosen one into the field.
 */
#include "exports/dialogs/u_ExportFieldsPage.h"
#include "ui_u_ExportFieldsPage.h"

#include "exports/dialogs/RegExRowRules.h"
#include "exports/dialogs/u_RegExRow.h"
#include "ui/shell/CommonStyleSheet.h"

#include <QCursor>
#include <QDebug>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTextEdit>
#include <QTimer>
#include <QToolTip>

namespace {

const QString rowName = QStringLiteral("grpFEContainer");

u_RegExRow* rowOf(QObject* object)
{
    for (QObject* o = object; o; o = o->parent()) {
        if (auto* row = qobject_cast<u_RegExRow*>(o))
            return row;
    }
    return nullptr;
}

} // namespace

u_ExportFieldsPage::u_ExportFieldsPage(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::u_ExportFieldsPage)
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());

    capturesMenu = new QMenu(this);
    capturesMenu->setObjectName(QStringLiteral("capturesMenu"));
    connect(capturesMenu, &QMenu::triggered, this, [this](QAction* action) { insertCapture(action->text()); });

    hdrRow = new u_RegExRow(u_RegExRow::HeaderRow, ui->grpHeaderRegExDef);
    ui->hdrLayout->addWidget(hdrRow);
    hdrRow->formatEdit()->installEventFilter(this);

    ui->grpHeaderRegExDef->hide();
    ui->chkHeaderRegEx->hide();
}

u_ExportFieldsPage::~u_ExportFieldsPage()
{
    delete ui;
}

QString u_ExportFieldsPage::helpToolTip(const QString& link)
{
    if (link == QLatin1String("regExLink"))
        return tr("KELM uses <b>Perl Regular Expression</b> variant.<br/>For more info, please visit ")
               + QStringLiteral("<b style=\"font-family: monospace;\">https://perldoc.perl.org/perlre</b>.");
    if (link == QLatin1String("regExHelp"))
        return QStringLiteral("<img src=\":/resources/help-images/RegExInfo.png\"/>");
    return QString();
}

void u_ExportFieldsPage::addRegExRow(const QStringList& def)
{
    const int n = rows().size();
    auto* row = new u_RegExRow(u_RegExRow::ResultRow, ui->scrollAreaWidgetContents);
    row->formatEdit()->installEventFilter(this);
    connect(row, &u_RegExRow::closeRequested, this, &u_ExportFieldsPage::removeRow);
    // Rows take the layout indexes from 1 up, so with 3 rows (1 to 3) the new one goes in at 4.
    ui->vLayout->insertWidget(n + 1, row);
    ui->lblEmptyText->hide();
    row->regExEdit()->setFocus(Qt::OtherFocusReason);
    row->setDefinition(def);
}

void u_ExportFieldsPage::setDefinition(const CustomExport& def)
{
    // This comes first because a change of this box runs its slot, which unchecks the header box;
    // set later, it would undo the header state restored below.
    ui->chkIncludeCSVHeaders->setChecked(def.processHeader);
    for (const CustomExport::RegExDef& rule : def.regExDef)
        addRegExRow({rule[0], rule[1], rule[2]});
    const bool hasHeader = !def.headerRegExDef[0].isEmpty();
    if (hasHeader) {
        hdrRow->setDefinition({def.headerRegExDef[0], def.headerRegExDef[1], def.headerRegExDef[2]});
        ui->chkHeaderRegEx->setChecked(true);
    } else {
        ui->chkHeaderRegEx->setChecked(false);
    }
    // A stored header rule keeps its box in view even when processHeader is false, so the user can
    // still uncheck it.
    ui->chkHeaderRegEx->setVisible(ui->chkIncludeCSVHeaders->isChecked() || hasHeader);
}

void u_ExportFieldsPage::collectInto(CustomExport& def) const
{
    def.processHeader = ui->chkIncludeCSVHeaders->isChecked();
    // Text left in the header row while its box is unchecked is dropped: an empty rule is stored.
    def.headerRegExDef = ui->chkHeaderRegEx->isChecked() ? hdrRow->definition() : CustomExport::RegExDef();
    def.regExDef.clear();
    for (const u_RegExRow* row : rows())
        def.regExDef.append(row->definition());
}

QVector<u_RegExRow*> u_ExportFieldsPage::rows() const
{
    QVector<u_RegExRow*> result;
    // Index 0 is not counted as a row. Items without a widget, such as spacers, are skipped, and
    // the first widget of another kind ends the search.
    for (int i = 1; i < ui->vLayout->count(); ++i) {
        QWidget* widget = ui->vLayout->itemAt(i)->widget();
        if (!widget)
            continue;
        auto* row = qobject_cast<u_RegExRow*>(widget);
        if (!row)
            break;
        result.append(row);
    }
    return result;
}

QString u_ExportFieldsPage::nextError() const
{
    RegExRowRules::PageState state;
    const QVector<u_RegExRow*> all = rows();
    state.rowCount = all.size();
    for (const u_RegExRow* row : all) {
        state.incompleteExpression = state.incompleteExpression || row->isIncomplete();
        state.rowErrorShown = state.rowErrorShown || row->showsError();
    }
    // isVisibleTo ignores whether the page itself is on screen, so a hidden page gives the same
    // answer.
    state.headerRowVisible = ui->grpHeaderRegExDef->isVisibleTo(this);
    state.headerErrorShown = hdrRow->showsError();
    return RegExRowRules::pageError(state);
}

void u_ExportFieldsPage::removeRow(u_RegExRow* row)
{
    // The row is still in the layout here, so a count of 1 means the last one is going.
    if (rows().size() < 2)
        ui->lblEmptyText->show();
    // Leaving the layout takes the row out of rows() at once, but neither hides nor deletes it.
    // Deletion is deferred because the request comes from a signal of the row that is still being
    // delivered.
    ui->vLayout->removeWidget(row);
    row->hide();
    row->deleteLater();
}

void u_ExportFieldsPage::on_btnAddRegEx_clicked()
{
    addRegExRow({QString(), QString(), QString()});
}

u_RegExRow* u_ExportFieldsPage::selectedRow() const
{
    // A row is selected while its box itself has the focus; a cursor in one of its fields does not
    // count.
    for (u_RegExRow* row : rows()) {
        if (row->hasFocus())
            return row;
    }
    return nullptr;
}

void u_ExportFieldsPage::moveSelectedRow(int step)
{
    u_RegExRow* row = selectedRow();
    if (!row)
        return;
    // The layout index equals the row's place counted from 1: with 3 rows, i = 1 cannot go up and
    // i = 3 cannot go down.
    const int i = ui->vLayout->indexOf(row);
    const int n = rows().size();
    if ((step < 0 && i <= 1) || (step > 0 && i >= n))
        return;
    const char* signature = step < 0 ? "void u_ExportFieldsPage::on_btnUp_clicked()"
                                     : "void u_ExportFieldsPage::on_btnDown_clicked()";
    QLayoutItem* item = ui->vLayout->itemAt(i + step);
    QWidget* other = item ? item->widget() : nullptr;
    if (!other) {
        qWarning().noquote() << signature
                             << (step < 0 ? "Failed to reference container above selected!"
                                          : "Failed to reference container below selected!");
        return;
    }
    if (!qobject_cast<QGroupBox*>(other) || other->objectName() != rowName) {
        qWarning().noquote() << signature
                             << (step < 0 ? "Container above selection not of expected type!"
                                          : "Container below selection not of expected type!");
        return;
    }
    // Removal closes the gap, so i + step fits both directions: moving from 2 to 3, the former 3
    // slides to 2 and the row lands after it.
    ui->vLayout->removeWidget(row);
    ui->vLayout->insertWidget(i + step, row);
    QPointer<u_RegExRow> moved(row);
    // The layout assigns the new geometry later, so scrolling at once would aim at the old place.
    // The row may be deleted before the timer fires, hence the guarded pointer.
    QTimer::singleShot(1, this, [this, moved] {
        if (moved)
            ui->scrollArea->ensureWidgetVisible(moved, 50, 50);
    });
}

void u_ExportFieldsPage::on_btnUp_clicked()
{
    moveSelectedRow(-1);
}

void u_ExportFieldsPage::on_btnDown_clicked()
{
    moveSelectedRow(1);
}

void u_ExportFieldsPage::on_lblRegExInstr_linkActivated(const QString& link)
{
    QToolTip::showText(QCursor::pos(), helpToolTip(link), this);
}

void u_ExportFieldsPage::on_chkIncludeCSVHeaders_toggled(bool checked)
{
    ui->chkHeaderRegEx->setVisible(checked);
    // Whichever way the option changes, the header rule is switched off, and the slot below then
    // hides its group.
    ui->chkHeaderRegEx->setChecked(false);
}

void u_ExportFieldsPage::on_chkHeaderRegEx_toggled(bool checked)
{
    ui->grpHeaderRegExDef->setVisible(checked);
}

bool u_ExportFieldsPage::eventFilter(QObject* watched, QEvent* event)
{
    // By the time of the release, the press has put the $ into the text, which insertCapture
    // counts on. Each path returns false, so the field still gets the event.
    if (event->type() != QEvent::KeyRelease || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Dollar)
        return false;
    auto* format = qobject_cast<QTextEdit*>(watched);
    if (!format || format->objectName() != QLatin1String("txtRegEx"))
        return false;
    const u_RegExRow* row = rowOf(format);
    if (!row || row->formatEdit() != format) {
        qWarning().noquote() << "bool u_ExportFieldsPage::eventFilter(QObject*, QEvent*)"
                             << "Failed to reference RegEx field!";
        return false;
    }
    capturesMenu->clear();
    for (const QString& entry : RegExRowRules::captureMenuEntries(row->regExEdit()->text()))
        capturesMenu->addAction(entry);
    // popup returns before the user chooses, so the field is kept for insertCapture; the pointer
    // turns null if the row is deleted meanwhile.
    menuFormat = format;
    const QRect cursor = format->cursorRect();
    capturesMenu->popup(format->mapToGlobal(QPoint(cursor.left(), cursor.bottom() + 5)));
    return false;
}

void u_ExportFieldsPage::insertCapture(const QString& entry)
{
    if (!menuFormat)
        return;
    QTextCursor cursor = menuFormat->textCursor();
    // Selects the character left of the cursor, the $ that opened the menu, so that insertText
    // replaces it.
    cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 1);
    cursor.insertText(RegExRowRules::placeholderOfEntry(entry));
    menuFormat->setTextCursor(cursor);
}
