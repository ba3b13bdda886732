#pragma once

#include "records/Vt.h"
#include "ui/database/u_EditTransformer.h"

namespace Ui {
class u_EditVt;
}

// Creates a VT or edits a stored one (serial, manufacturer, model and its
// taps) and saves it as a new revision.
class u_EditVt : public u_EditTransformer
{
    Q_OBJECT

public:
    u_EditVt(const KelmPreferences& prefs, const Vt& vt, QWidget* parent);
    ~u_EditVt() override;

    Vt getVt() const;

private slots:
    void on_txtVTSerial_textChanged(const QString& text);

private:
    std::optional<QVariant> runRatioEditor(const QVariant& ratio, bool requireNonZero) override;

    Ui::u_EditVt* ui;
};
