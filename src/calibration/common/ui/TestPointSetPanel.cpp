/*
 * Connects a list of named test-point sets, the table that shows one of them and the files behind
 * both. open() makes sure of the default set and fills the list, load() moves a file into the
 * table, and save() asks for a name and hands it to saveAs(), which writes the table out. File
 * failures go to the reporter; load() and saveAs() also return them.
 */
#include "calibration/common/ui/TestPointSetPanel.h"

#include "ui/database/u_CustomTableWidget.h"
#include "ui/shell/PromptService.h"

#include <QComboBox>
#include <QCoreApplication>

namespace {
QString tr(const char* text)
{
    return QCoreApplication::translate("TestPointSetPanel", text);
}
} // namespace

TestPointSetPanel::TestPointSetPanel(TestPointFiles files, QComboBox* setList, u_CustomTableWidget* testPointTable,
                                     QWidget* owner, Reporter reporter)
    : setFiles(std::move(files))
    , list(setList)
    , table(testPointTable)
    , dialog(owner)
    , report(std::move(reporter))
{
}

void TestPointSetPanel::setHeaders()
{
    table->setColumnHeaders(setFiles.columns());
}

void TestPointSetPanel::open()
{
    const ErrorCodeString created = setFiles.createDefaultTestPointFile();
    if (created.errorCode != 0)
        report(tr("Failed to create the default test points: ") + created.toString());
    // Runs after a failure too, so sets already in the folder can still be chosen.
    refresh();
}

void TestPointSetPanel::refresh()
{
    list->clear();
    list->addItems(setFiles.setNames());
}

ErrorCodeString TestPointSetPanel::load(const QString& setName)
{
    const TestPointFiles::Loaded loaded = setFiles.loadTestPointFile(setFiles.filePath(setName));
    // A failure partway through a file can still replace the table: the rows read before it are
    // shown and the error is reported as well.
    if (loaded.replacesTable) {
        table->clearTable();
        setHeaders();
        for (const QStringList& row : loaded.rows)
            table->addRow(row);
    }
    // An empty name reports nothing, but the caller still gets the error.
    if (loaded.result.errorCode != 0 && !setName.isEmpty())
        report(tr("Failed to load test points \"%1\": ").arg(setName) + loaded.result.toString());
    return loaded.result;
}

void TestPointSetPanel::save()
{
    PromptQuestion question = PromptQuestion::value(PromptQuestion::Kind::TextValue, QStringLiteral("TESTPOINT"),
                                                    tr("Enter Testpoint name:"), QString(), tr("Cancel"));
    question.placeholder = TestPointFiles::suggestedSetName(list->currentText());
    const PromptAnswer answer = PromptService::instance().ask(question, dialog);
    const QString name = answer.value.toString();
    // An accepted but empty value saves nothing.
    if (!answer.accepted || name.isEmpty())
        return;
    // Comes before saveAs(), which passes the name straight on to filePath().
    if (!TestPointFiles::isPlainSetName(name)) {
        PromptService::instance().showWarning(
            dialog, dialog->windowTitle(),
            tr("\"%1\" cannot be used as a test point name: it must not hold \"/\", \"\\\", \"..\" or control "
               "characters.")
                .arg(name));
        return;
    }
    saveAs(name);
}

ErrorCodeString TestPointSetPanel::saveAs(const QString& setName)
{
    QVector<QStringList> rows;
    for (int row = 0; row < table->rowCount(); ++row)
        rows.append(table->getRowData(row));
    const ErrorCodeString saved = setFiles.saveTestPointFile(setFiles.filePath(setName), rows);
    if (saved.errorCode != 0)
        report(tr("Failed to save test points \"%1\": ").arg(setName) + saved.toString());
    // Refilling drops the selection, so the saved name has to be looked up and chosen afterwards.
    // This happens after a failed save too; a name not in the list leaves the selection as the
    // refill made it.
    refresh();
    const int index = list->findText(setName);
    if (index >= 0)
        list->setCurrentIndex(index);
    return saved;
}
