#pragma once

#include "ui/shell/Iu_Popup.h"

#include <QMap>
#include <QVariant>

#include <functional>

#include <optional>

class Iu_ListItem;
class Iu_ListItemBuilder;
class QLabel;
class QResizeEvent;

namespace Ui {
class u_ListPresenter;
}

// A list of values, one row widget each, with a header lined up with the
// rows. The owner makes rows and the add/edit dialog through the two
// factories and performs every change in the handlers of the three
// forwarding signals (connected directly: they fill opOk before returning).
class u_ListPresenter : public Iu_Popup
{
    Q_OBJECT

public:
    u_ListPresenter(const QString& title, const KelmPreferences& preferences, QWidget* parent);
    ~u_ListPresenter() override;

    void setItemCreator(std::function<Iu_ListItem*()> creator) { itemCreator = std::move(creator); }
    void setBuilderCreator(std::function<Iu_ListItemBuilder*()> creator) { builderCreator = std::move(creator); }

    // Replaces the rows by one per value.
    void listItems(const QList<QVariant>& items);
    // A negative index appends.
    void addListItem(const QVariant& data, int index);
    void alignElemLabels();

    // The rows, in no particular order (rows pending deletion included).
    QList<Iu_ListItem*> rows() const;

signals:
    void saveItemFwd(QVariant oldItemData, QVariant newItemData, bool& opOk);
    void deleteItemFwd(QVariant itemData, bool& opOk);
    void customItemOpFwd(Iu_ListItem* uListitem, QVariant itemData, QString op, bool& opOk);

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void editItem();
    void deleteItem();
    void customItemOp(QString op);
    void on_btnAdd_clicked();
    void on_btnCancel_clicked();

private:
    Iu_ListItemBuilder* makeBuilder();
    // The data of a new builder (started from `start` when given) once the
    // user accepts it; nothing when cancelled or gone.
    std::optional<QVariant> askBuilder(const QVariant* start);
    void centre(QWidget* dialog) const;
    // The buttons and rows stay disabled while the owner answers.
    void setBusy(bool busy);

    Ui::u_ListPresenter* ui;
    QMap<QString, QLabel*> elemLabels;
    std::function<Iu_ListItem*()> itemCreator;
    std::function<Iu_ListItemBuilder*()> builderCreator;
};
