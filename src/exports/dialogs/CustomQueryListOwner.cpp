#include "exports/dialogs/CustomQueryListOwner.h"

#include "exports/CustomQueryItem.h"
#include "exports/dialogs/Iu_ListItem.h"
#include "exports/dialogs/u_CustomExportParam.h"
#include "exports/dialogs/u_CustomQueryBuilder.h"
#include "exports/dialogs/u_CustomQueryItem.h"
#include "exports/dialogs/u_ListPresenter.h"
#include "ui/shell/PromptService.h"

#include <QCoreApplication>
#include <QDebug>

#include <memory>

namespace {
const QString listTitle()
{
    return QCoreApplication::translate("CustomQueryListOwner", "KELM Custom Queries");
}

bool askParams(QWidget* parent, const QStringList& names, QMap<QString, QString>& values)
{
    u_CustomExportParam dialog(names, parent);
    if (!values.isEmpty())
        dialog.setParamValues(values);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    values = dialog.getParamValues();
    return true;
}
} // namespace

CustomQueryListOwner::CustomQueryListOwner(const KelmPreferences& prefs, PreferencesSender sender, QWidget* window)
    : prefs(prefs)
    , sender(std::move(sender))
    , window(window)
{
}

QList<QVariant> CustomQueryListOwner::items() const
{
    QList<QVariant> list;
    for (auto it = prefs.customQueries.cbegin(); it != prefs.customQueries.cend(); ++it)
        list.append(QVariant::fromValue(CustomQueryItem(it.key(), it.value())));
    return list;
}

u_CustomQueryBuilder* CustomQueryListOwner::makeBuilder(QWidget* parent)
{
    auto* builder = new u_CustomQueryBuilder(prefs, parent);
    connect(builder, &u_CustomQueryBuilder::validateQueryName, this, &CustomQueryListOwner::validateQueryName,
            Qt::DirectConnection);
    // The editor waits for the reply itself; this owner adopts the copy too.
    QPointer<CustomQueryListOwner> self(this);
    connect(builder, &u_CustomQueryBuilder::updatePreferences, this,
            [self](KelmPreferences copy, eLambda reply) {
                if (!self || !self->sender) {
                    if (reply)
                        reply(ErrorCodeString(1, QStringLiteral("Preferences cannot be saved here")));
                    return;
                }
                self->sender(copy, [self, copy, reply](ErrorCodeString result) {
                    if (self && result.isOk())
                        self->prefs = copy;
                    if (reply)
                        reply(result);
                });
            });
    builder->setParamAsker(askParams);
    return builder;
}

ErrorCodeString CustomQueryListOwner::store(const KelmPreferences& copy)
{
    if (!sender)
        return ErrorCodeString(1, QStringLiteral("Preferences cannot be saved here"));
    struct Wait
    {
        bool done = false;
        ErrorCodeString result;
    };
    auto wait = std::make_shared<Wait>();
    sender(copy, [wait](ErrorCodeString result) {
        wait->result = result;
        wait->done = true;
    });
    while (!wait->done)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if (wait->result.isOk())
        prefs = copy;
    return wait->result;
}

void CustomQueryListOwner::saveCustomQuery(QVariant oldItemData, QVariant newItemData, bool& opOk)
{
    opOk = false;
    if (!newItemData.canConvert<CustomQueryItem>()) {
        qWarning().noquote() << Q_FUNC_INFO << "Internal Error: One or both item data is unsupported!";
        return;
    }
    const CustomQueryItem newItem = newItemData.value<CustomQueryItem>();
    const CustomQueryItem old =
        oldItemData.canConvert<CustomQueryItem>() ? oldItemData.value<CustomQueryItem>() : CustomQueryItem();
    if (!old.isEmpty() && old == newItem) {
        opOk = true;
        return;
    }
    KelmPreferences copy = prefs;
    if (old.name.isEmpty()) {
        if (copy.customQueries.contains(newItem.name)) {
            qWarning().noquote() << Q_FUNC_INFO << "Internal Error: Custom Query: [" + newItem.name
                                        + "] name already exists! Add operation aborted!";
            return;
        }
    } else {
        if (!copy.customQueries.contains(old.name)) {
            qWarning().noquote() << Q_FUNC_INFO << "Internal Error: Failed to find Custom Query [" + old.name
                                        + "] name in prefs! Edit operation aborted!";
            return;
        }
        copy.customQueries.remove(old.name);
    }
    copy.customQueries.insert(newItem.name, newItem.query);
    const ErrorCodeString result = store(copy);
    if (!result.isOk()) {
        qWarning().noquote() << Q_FUNC_INFO << "Internal Error: Failed to save Custom Query: " + result.toString();
        return;
    }
    opOk = true;
}

void CustomQueryListOwner::deleteCustomQuery(QVariant itemData, bool& opOk)
{
    opOk = false;
    if (!itemData.canConvert<CustomQueryItem>()) {
        qWarning().noquote() << Q_FUNC_INFO << "deleteItemFwd: unsupported item data type!";
        return;
    }
    const CustomQueryItem item = itemData.value<CustomQueryItem>();
    KelmPreferences copy = prefs;
    if (!copy.customQueries.remove(item.name)) {
        qWarning().noquote() << Q_FUNC_INFO << "deleteItemFwd: Failed to find custom query with named '" + item.name
                                    + "'";
        return;
    }
    const ErrorCodeString result = store(copy);
    if (!result.isOk()) {
        qWarning().noquote() << Q_FUNC_INFO
                             << "Internal Error: Failed to delete custom query from prefs: " + result.errorString;
        return;
    }
    opOk = true;
}

void CustomQueryListOwner::runCustomQueryItem(Iu_ListItem* uListitem, QVariant itemData, QString op, bool& opOk)
{
    opOk = true;
    if (!uListitem) {
        qWarning().noquote() << Q_FUNC_INFO << "customItemOpFwd: List item is NULL";
        return;
    }
    if (op != QLatin1String("run"))
        return;
    QPointer<Iu_ListItem> row(uListitem);
    // Made as the list's own editors are: a child of the list.
    QPointer<u_CustomQueryBuilder> builder = makeBuilder(uListitem->window());
    builder->setData(itemData);
    const int result = builder->execRunOnly();
    if (!builder)
        return;
    const QVariant edited = builder->itemData;
    delete builder.data();
    if (result != 1)
        return;
    if (edited.value<CustomQueryItem>() != itemData.value<CustomQueryItem>())
        saveCustomQuery(itemData, edited, opOk);
    if (opOk) {
        PromptService::instance().showMessage(window, listTitle(),
                                              QCoreApplication::translate("CustomQueryListOwner",
                                                                          "Successfully saved item!"));
        if (row)
            row->setData(edited);
    } else {
        PromptService::instance().showWarning(window, listTitle(),
                                              QCoreApplication::translate("CustomQueryListOwner",
                                                                          "Failed to edit item!"));
    }
}

void CustomQueryListOwner::validateQueryName(QString name, bool& isOk)
{
    isOk = !prefs.customQueries.contains(name);
}

void CustomQueryListOwner::runList(const KelmPreferences& prefs, PreferencesSender sender, QWidget* window)
{
    CustomQueryListOwner owner(prefs, std::move(sender), window);
    QPointer<u_ListPresenter> list = new u_ListPresenter(listTitle(), prefs, window);
    u_ListPresenter* raw = list;
    list->setBuilderCreator([&owner, raw]() -> Iu_ListItemBuilder* { return owner.makeBuilder(raw); });
    list->setItemCreator([raw]() -> Iu_ListItem* { return new u_CustomQueryItem(raw); });
    list->listItems(owner.items());
    connect(list, &u_ListPresenter::saveItemFwd, &owner, &CustomQueryListOwner::saveCustomQuery,
            Qt::DirectConnection);
    connect(list, &u_ListPresenter::deleteItemFwd, &owner, &CustomQueryListOwner::deleteCustomQuery,
            Qt::DirectConnection);
    connect(list, &u_ListPresenter::customItemOpFwd, &owner, &CustomQueryListOwner::runCustomQueryItem,
            Qt::DirectConnection);
    list->exec();
    if (list)
        delete list.data();
}
