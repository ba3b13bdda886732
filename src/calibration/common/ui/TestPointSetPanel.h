#pragma once

#include "calibration/common/TestPointFiles.h"

#include <QString>

#include <functional>

class QComboBox;
class QWidget;
class u_CustomTableWidget;

// The named test-point sets of a dialog: its set list, its test-point table
// and the files behind them. Failures are handed to the dialog's reporter,
// except the load of the empty name that every refresh of the list goes
// through.
class TestPointSetPanel
{
public:
    using Reporter = std::function<void(const QString& text)>;

    TestPointSetPanel(TestPointFiles files, QComboBox* setList, u_CustomTableWidget* table, QWidget* dialog,
                      Reporter report);

    const TestPointFiles& files() const { return setFiles; }

    // The folder and its default set, then the list (the first set loads).
    void open();
    // Lists the sets of the folder again.
    void refresh();
    // The set's file into the table; the dialog calls it when the list's
    // current entry changes.
    ErrorCodeString load(const QString& setName);
    // Asks for a name ("Enter Testpoint name:") and saves the table under
    // it. A name that is not a plain file name writes nothing.
    void save();
    ErrorCodeString saveAs(const QString& setName);

    void setHeaders();

private:
    TestPointFiles setFiles;
    QComboBox* list;
    u_CustomTableWidget* table;
    QWidget* dialog;
    Reporter report;
};
