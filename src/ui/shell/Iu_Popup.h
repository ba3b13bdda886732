#pragma once

#include "app/KelmPreferences_1_0_3.h"
#include "database/DatabaseHandle.h"

#include <QDialog>
#include <QString>

class QDateTimeEdit;
class QLabel;
class QScrollArea;
class QShowEvent;

// Base of the application's popups: a copy of the creator's preferences, an
// own connection to the local database, a maximise button and no help button,
// and the size of its contents whenever it is shown, within its screen. The
// prompt box answers through the three reply signals.
class Iu_Popup : public QDialog
{
    Q_OBJECT

public:
    Iu_Popup(const KelmPreferences& prefs, QWidget* parent);
    ~Iu_Popup() override;

    // Hours, minutes and seconds of the editor's time in seconds; 0 for null.
    static int timeEditToSeconds(const QDateTimeEdit* edit);

signals:
    void popupIntReply(int reply);
    void popupDoubleReply(double reply);
    void popupStringReply(QString reply);

protected:
    void showEvent(QShowEvent* event) override;

    // `text` sits in `area`: shown whole where the screen has room for the
    // popup, else it scrolls there and the popup keeps to the screen's
    // available height.
    void scrollTextWithin(QScrollArea* area, QLabel* text);

    KelmPreferences_1_0_3 prefs;
    DatabaseHandle db;

private:
    void fitScrolledText();

    QScrollArea* textArea = nullptr;
    QLabel* scrolledText = nullptr;
};
