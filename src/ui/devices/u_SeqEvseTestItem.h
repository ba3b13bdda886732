#pragma once

#include "records/TestSetup.h"

#include <QMap>
#include <QString>
#include <QWidget>

namespace Ui {
class u_SeqEvseTestItem;
}

// One test of an EVSE sequence in a sequence editor: a
// read-only view of its own copy of the test, an error mark, and buttons
// that the editor handles through the signals.
class u_SeqEvseTestItem : public QWidget
{
    Q_OBJECT

public:
    // The test is shown once the event loop has run.
    u_SeqEvseTestItem(TestSetup setup, QWidget* parent);
    ~u_SeqEvseTestItem() override;

    void setTestSetup(TestSetup setup);
    TestSetup getTestSetup() const;

    void setError(bool error, QString tooltip);
    bool hasError() const;

    QString getTitle() const;
    // Cell widths by column ("index", "iterations", "test name", "load",
    // "time", "energy", "spacing").
    QMap<QString, int> getWidgetElemDimensions();

    void setEditVisible(bool visible);
    void setRemoveVisible(bool visible);

signals:
    // Delivered at once: the receiver may change the test and set success.
    void editClicked(TestSetup& setup, bool& success);
    void moveUp();
    void moveDown();
    void deleteClicked();

private slots:
    void on_btnEdit_clicked();
    void on_btnMovUp_clicked();
    void on_btnMovDown_clicked();
    void on_btnRemove_clicked();

private:
    void showTestSetup();

    Ui::u_SeqEvseTestItem* ui;
    TestSetup setup;
};
