#pragma once

#include "app/KelmPreferences_1_0_3.h"
#include "core/Callbacks.h"

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>

class Iu_ListItem;
class QWidget;
class u_CustomQueryBuilder;

// Stores the saved queries for the saved-queries list: the handlers of the
// list's forwarding signals, the name check of the query editor and the
// "run" operation of a row. Each change goes out as a changed copy of the
// preferences through the sender and waits for its reply; the owner keeps
// the copy the last successful reply accepted.
class CustomQueryListOwner : public QObject
{
    Q_OBJECT

public:
    // Hands a changed copy to whoever stores the preferences; the reply
    // comes later, in the GUI thread.
    using PreferencesSender = std::function<void(const KelmPreferences& prefs, eLambda reply)>;

    CustomQueryListOwner(const KelmPreferences& prefs, PreferencesSender sender, QWidget* window);

    const KelmPreferences_1_0_3& preferences() const { return prefs; }
    // One CustomQueryItem per saved query, in key order.
    QList<QVariant> items() const;
    // A query editor wired to this owner, with the parameter dialog.
    u_CustomQueryBuilder* makeBuilder(QWidget* parent);
    // Sends the copy and waits for the reply; adopts it on success.
    ErrorCodeString store(const KelmPreferences& copy);

    // Shows the saved-queries list modally.
    static void runList(const KelmPreferences& prefs, PreferencesSender sender, QWidget* window);

public slots:
    void saveCustomQuery(QVariant oldItemData, QVariant newItemData, bool& opOk);
    void deleteCustomQuery(QVariant itemData, bool& opOk);
    void runCustomQueryItem(Iu_ListItem* uListitem, QVariant itemData, QString op, bool& opOk);
    void validateQueryName(QString name, bool& isOk);

private:
    KelmPreferences_1_0_3 prefs;
    PreferencesSender sender;
    QPointer<QWidget> window;
};
