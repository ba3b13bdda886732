#pragma once

#include "app/KelmPreferences_1_0_3.h"
#include "app/KelmStatus.h"
#include "database/DatabaseHandle.h"
#include "records/KelmTags.h"

#include <QString>
#include <QVariant>
#include <QWidget>

class u_MainWindow;

// Base of the main window's pages. A page has its own database connection
// and learns the instrument state only through the operations the main
// window calls: the status snapshots and preferences while it is on screen,
// refreshes after database changes, and scanned barcodes.
class Iu_Widget : public QWidget
{
    Q_OBJECT

public:
    explicit Iu_Widget(u_MainWindow* mainWindow);
    ~Iu_Widget() override;

    virtual void systemStatusUpdated(const KelmStatus& status);
    virtual void userPrefUpdated(const KelmPreferences& prefs);
    // Kept for pages that take a single value from the window; nothing calls
    // it yet.
    virtual void valueReceived(const QVariant& value);
    virtual void refreshPage();
    // Sets "scannerHandled" to false; a page that uses the text sets it true.
    virtual void scannerTextReceived(const QString& text);

    void jumpToPage(const QString& pageName);
    const KelmStatus& getKelmStatus() const;
    const KelmPreferences_1_0_3& getKelmPreferences() const;
    const KelmTags& getKelmTags() const;
    static QString toFixedString(double value, int decimals);
    // What a database page says in place of its rows while the start's
    // error stands ("The database is not open: " and the error); empty
    // while the database is open.
    QString databaseNotOpenText() const;

    bool refreshesWhenHidden() const { return refreshWhenHidden; }
    // The preferences the show handling last handed the page.
    const KelmPreferences_1_0_3& handedPreferences() const { return prefs; }

protected:
    void showEvent(QShowEvent* event) override;

    u_MainWindow* mainWindow;
    DatabaseHandle db;
    KelmPreferences_1_0_3 prefs;
    bool refreshWhenHidden = false;
};
