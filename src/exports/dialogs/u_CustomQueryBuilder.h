#pragma once

#include "core/Callbacks.h"
#include "exports/CustomQuery.h"
#include "exports/dialogs/Iu_ListItemBuilder.h"

#include <QMap>

#include <functional>

namespace Ui {
class u_CustomQueryBuilder;
}

class PageFileAccess;

// Writes, checks, runs and saves one saved query. Save puts the edited item
// into itemData and accepts; the opener stores it. In restricted mode
// (execRunOnly) the query runs at once and editing waits for "Enable EDIT".
// A run reads the file off the window's thread: beside another program that
// holds it the builder says that it waits, and the rows show once it is free.
class u_CustomQueryBuilder : public Iu_ListItemBuilder
{
    Q_OBJECT

public:
    // Asks the values of the named parameters; values holds the previous
    // run's values to preset, and receives the answers. False when the user
    // closed the dialog without proceeding.
    using ParamAsker = std::function<bool(QWidget* parent, const QStringList& names, QMap<QString, QString>& values)>;

    u_CustomQueryBuilder(const KelmPreferences& prefs, QWidget* parent);
    ~u_CustomQueryBuilder() override;

    bool isDataSupported(const QVariant& data) override;
    int execRunOnly();
    // Writes every row of the last run as CSV; the old file stays on failure.
    bool saveAsCsv(const QString& filePath);
    // A run has not answered yet (it may wait for another program's lock).
    bool runWaits() const { return running; }

    // The parameter dialog; by default one text prompt per parameter.
    void setParamAsker(ParamAsker asker) { paramAsker = std::move(asker); }

    // Offers to save the changed text of the saved query on screen before
    // `action` (Save, Discard or Cancel); true when the action may go on.
    // Sends the changed preferences through updatePreferences and waits for
    // the reply, so connect that signal first.
    bool saveChangesToActiveQueryIfNeeded(const QString& action);

signals:
    void validateQueryName(QString name, bool& isOk);
    void updatePreferences(KelmPreferences prefs, eLambda retLambda);

protected:
    void displayData(const QVariant& data) override;

private slots:
    void on_btnRun_clicked();
    void on_btnViewQuery_clicked();
    void on_lblQureyStat_linkActivated(const QString& link);
    void on_lblQueryParam_linkActivated(const QString& link);
    void on_btnPrev_clicked();
    void on_btnNext_clicked();
    void on_btnExport_clicked();
    void on_btnSave_clicked();
    void on_txtName_textChanged(const QString& arg1);
    void on_btnEnaEdit_clicked();
    void checkQueryText();
    void showPage();

private:
    void displayResultRows(int firstRow, int lastRow);
    // Shows a run's answer: its error or its rows (`count` of them).
    void showRun(const ErrorCodeString& e, int count);
    void enterRestrictedMode();
    int pageSize() const;

    Ui::u_CustomQueryBuilder* ui;
    CustomQuery customQuery;
    // The columns of the last run's query.
    QStringList resultFields;
    PageFileAccess* files = nullptr;
    bool running = false;
    bool runOnly = false;
    ParamAsker paramAsker;
};
