#pragma once

#include "ui/shell/Iu_Popup.h"

#include <QVariant>

// The add/edit dialog of u_ListPresenter: loads a value, and holds the
// edited value in itemData when the user accepts.
class Iu_ListItemBuilder : public Iu_Popup
{
    Q_OBJECT

public:
    Iu_ListItemBuilder(const KelmPreferences& prefs, QWidget* parent);

    virtual bool isDataSupported(const QVariant& data) = 0;
    // Stores data and loads it into the form; logs and ignores data the
    // dialog does not support.
    void setData(const QVariant& data);

    QVariant itemData;

protected:
    virtual void displayData(const QVariant& data) = 0;
};
