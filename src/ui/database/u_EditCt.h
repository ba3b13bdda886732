#pragma once

#include "instruments/types/Complex.h"
#include "records/Ct.h"
#include "ui/database/u_EditTransformer.h"

namespace Ui {
class u_EditCt;
}

// Creates a CT or edits a stored one (serial, manufacturer, model and its
// taps) and saves it as a new revision.
class u_EditCt : public u_EditTransformer
{
    Q_OBJECT

public:
    // requiredRatio: the tap the saved CT must have; selectRatio: the tap
    // selected at first; (-1, -1) for none.
    u_EditCt(const KelmPreferences& prefs, const Ct& ct, const Complex& requiredRatio, const Complex& selectRatio,
             QWidget* parent);
    u_EditCt(const KelmPreferences& prefs, const Ct& ct, QWidget* parent);
    ~u_EditCt() override;

    Ct getCt() const;

private slots:
    void on_txtCTSerial_textChanged(const QString& text);

private:
    std::optional<QVariant> runRatioEditor(const QVariant& ratio, bool requireNonZero) override;

    Ui::u_EditCt* ui;
};
