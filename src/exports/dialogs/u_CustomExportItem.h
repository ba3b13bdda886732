#pragma once

#include "exports/CustomExport.h"

#include <QMap>
#include <QStringList>
#include <QWidget>

class LineEditElider;
class QLineEdit;
class QResizeEvent;

namespace Ui {
class u_CustomExportItem;
}

// One user-defined export in the export list: six read-only columns, cut to
// fit, and the REMOVE and EDIT buttons. The row keeps its own copy of the
// definition and changes nothing by itself.
class u_CustomExportItem : public QWidget
{
    Q_OBJECT

public:
    u_CustomExportItem(const CustomExport& cexport, QWidget* parent);
    ~u_CustomExportItem() override;

    CustomExport& getCustomExport() { return cexport; }
    void setCustomExport(const CustomExport& cexport);
    void refreshDisplay(const CustomExport& cexport);

    // Width of the element under each column name, plus "spacing".
    QMap<QString, int> getWidgetElemDimensions();
    static QStringList getWidgetElemNames();

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The receiver answers through the references: connect directly.
    void editClicked(CustomExport& cexport, bool& success);
    void deleteClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void on_btnEdit_clicked();
    void on_btnRemove_clicked();

private:
    Ui::u_CustomExportItem* ui;
    LineEditElider* elider;
    CustomExport cexport;
    bool filled = false;
};
