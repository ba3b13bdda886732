#pragma once

#include "records/TestSetup.h"

#include <QMap>
#include <QString>
#include <QWidget>

namespace Ui {
class u_SeqTestItem;
}

// One test of a meter, site or transformer sequence in a sequence editor: a
// read-only view of its own copy of the test, an error mark, and buttons
// that the editor handles through the signals.
class u_SeqTestItem : public QWidget
{
    Q_OBJECT

public:
    // The test is shown once the event loop has run.
    u_SeqTestItem(TestSetup setup, QWidget* parent);
    ~u_SeqTestItem() override;

    void setTestSetup(TestSetup setup);
    TestSetup getTestSetup() const;

    void setError(bool error, QString tooltip);
    bool hasError() const;

    QString getTitle() const;
    // Cell widths by column ("index", "tag", "description", "spacing").
    QMap<QString, int> getWidgetElemDimensions();

    void setEditVisible(bool visible);
    void setRemoveVisible(bool visible);

signals:
    // Delivered at once: the receiver may change the test and set success.
    void editClicked(TestSetup& setup, bool& success);
    void moveUp();
    void moveDown();
    void deleteClicked();
    void duplicateClicked(TestSetup setup);

private slots:
    void on_btnEdit_clicked();
    void on_btnMovUp_clicked();
    void on_btnMovDown_clicked();
    void on_btnRemove_clicked();
    void on_btnDuplicate_clicked();

private:
    void showTestSetup();

    Ui::u_SeqTestItem* ui;
    TestSetup setup;
};
