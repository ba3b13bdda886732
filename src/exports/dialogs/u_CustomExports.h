#pragma once

#include "core/Callbacks.h"
#include "exports/CustomExport.h"
#include "ui/shell/Iu_Popup.h"

#include <QMap>
#include <QPointer>

#include <functional>

class QLabel;
class QResizeEvent;
class u_CustomExportItem;

namespace Ui {
class u_CustomExports;
}

// The user-defined exports, one row each, with ADD, EDIT and REMOVE. Every
// change goes out as a changed copy of the preferences through
// updatePreferences; the list adopts the copy, and changes its rows, only
// on a successful reply. While a reply is pending ADD and the rows are
// disabled; a reply that comes after the list was closed is dropped.
class u_CustomExports : public Iu_Popup
{
    Q_OBJECT

public:
    u_CustomExports(const KelmPreferences& prefs, QWidget* parent);
    ~u_CustomExports() override;

    void addCustomExportItem(const CustomExport& cexport, int index);
    void alignElemLabels();

    // The working copy: the preferences as the last successful reply left them.
    const KelmPreferences_1_0_3& workingPreferences() const { return prefs; }
    // Rows in list order.
    QList<u_CustomExportItem*> rows() const;
    bool isWaitingForReply() const { return waiting; }

signals:
    void updatePreferences(KelmPreferences prefs, eLambda retLambda);

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void on_btnAdd_clicked();
    void on_btnClose_clicked();
    void on_lblGoPro_linkActivated(const QString& link);
    void editCustomExport(CustomExport& cexport, bool& valid);
    void deleteCustomExport();

private:
    // Sends the changed list; onSuccess runs once the reply reports success.
    void send(const QVector<CustomExport>& changed, const QString& failureText,
              std::function<void(u_CustomExports*)> onSuccess);
    void setWaiting(bool on);
    void warn(const QString& warning, const QString& popupText);

    Ui::u_CustomExports* ui;
    QMap<QString, QLabel*> elemLabels;
    bool waiting = false;
    bool closed = false;
};
