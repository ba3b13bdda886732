#pragma once

#include <QMap>
#include <QStringList>
#include <QVariant>
#include <QWidget>

class QResizeEvent;

// One row of u_ListPresenter: shows one value and reports its buttons
// through the three signals. Subclasses report their columns so that the
// list can line its header up with the row.
class Iu_ListItem : public QWidget
{
    Q_OBJECT

public:
    explicit Iu_ListItem(QWidget* parent);

    // Width of the element under each column name, plus "spacing".
    virtual QMap<QString, int> getWidgetElemDimensions() = 0;
    virtual QStringList getWidgetElemLabels() = 0;
    virtual bool isDataSupported(const QVariant& data) = 0;

    // Stores and shows data the row supports; logs and keeps its data otherwise.
    void setData(const QVariant& data);

    bool skipDeleteConfirmation = true;
    QVariant itemData;

public slots:
    virtual QString generateHtmlPreview() { return QString(); }

signals:
    void editClicked();
    void deleteClicked();
    void customOperation(QString op);

protected:
    virtual void displayData(const QVariant& data) = 0;
    void resizeEvent(QResizeEvent* event) override;
};
