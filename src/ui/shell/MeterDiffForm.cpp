/*
 * Fills and arranges the two boxes of a form that shows a stored meter beside a new one. Every
 * operation starts from a field, looks up its base object names in one table, adds the suffix for
 * the box and form kind, and searches the form for that widget. Nothing is cached, and a widget
 * that does not exist is skipped, so one class serves both kinds of form. The form must outlive
 * this object, which keeps only the pointer.
 */
#include "ui/shell/MeterDiffForm.h"

#include "ui/shell/MeterSerialOrder.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
using F = MeterFieldComparison;

// Ties a field to the base names of its label and its value widget. A renamed widget in a form
// needs the same change here, since the lookup is by string and fails without a message.
struct FieldNames
{
    F::Field field;
    const char* label;
    const char* value;
};

// Object names without the box's suffix.
const FieldNames names[] = {
    {F::Serial, "lblMtrSerial", "txtMtrSerial"},
    {F::UtilitySerial, "lblMtrUtilSerial", "txtMtrUtilSerial"},
    {F::ComSerial, "lblMtrComSerial", "txtMtrComSerial"},
    {F::Form, "lblMtrForm", "txtMtrForm"},
    {F::Base, "lblMtrBase", "txtMtrBase"},
    {F::Kh, "lblMtrKh", "txtMtrKh"},
    {F::Kt, "lblMtrKt", "txtMtrKt"},
    {F::TA, "lblMtrTa", "txtMtrTa"},
    {F::MeterClass, "lblMtrClass", "txtMtrClass"},
    {F::Voltage, "lblMtrVoltage", "txtMtrVoltage"},
    {F::AccuracyClass, "lblMtrAccClass", "txtMtrAccClass"},
    {F::Manufacturer, "lblMtrMfg", "txtMtrManufacturer"},
    {F::Model, "lblMtrModel", "txtMtrModel"},
    {F::CatalogNum, "lblMtrCatNum", "txtMtrCatNo"},
    {F::FunctionalityCode, "lblMtrFuncCode", "txtMtrFuncCode"},
    {F::Notes, "lblMtrNotes", "txtMtrNotes"},
    {F::Multiplier, "lblMult", "spnMtrMult"},
    {F::Bidirectional, "lblMtrBidirectional", "chkMtrBidirectional"},
    {F::Kyz, "lblMtrKYZ", "chkMtrKYZ"},
    {F::Demand, "lblMtrDemand", "chkMtrDemand"},
    {F::VectorialArithmetic, "lblMtrVecArith", "chkMtrVecArith"},
};

const FieldNames* namesOf(F::Field field)
{
    for (const FieldNames& n : names) {
        if (n.field == field)
            return &n;
    }
    return nullptr;
}

// Multiplier on the information form has its own endings: its stored label is "lblMult_DB", while
// the serial's stored label there is "lblMtrSerialDb".
QString suffix(F::Field field, bool storedBox, MeterDiffForm::Kind kind)
{
    if (kind == MeterDiffForm::Information && field == F::Multiplier)
        return storedBox ? QStringLiteral("_DB") : QStringLiteral("_NEW");
    return storedBox ? QStringLiteral("Db") : QStringLiteral("New");
}

QString booleanText(F::Field field)
{
    // These free functions have no tr() of their own, so the translation context is spelled out;
    // changing it would lose the existing translations.
    switch (field) {
    case F::Bidirectional:
        return QCoreApplication::translate("u_MeterInfoDiff", "Bidirectional");
    case F::Kyz:
        return QCoreApplication::translate("u_MeterInfoDiff", "KYZ Capable");
    case F::Demand:
        return QCoreApplication::translate("u_MeterInfoDiff", "Demand Capable");
    default:
        return QCoreApplication::translate("u_MeterInfoDiff", "Vectorial Arithemetic");
    }
}
} // namespace

MeterDiffForm::MeterDiffForm(QWidget* form, Kind kind)
    : form(form)
    , kind(kind)
{
}

QWidget* MeterDiffForm::find(const QString& name) const
{
    return form->findChild<QWidget*>(name);
}

// Null for a boolean on the bulk test form, where the check box that value() finds carries the
// field alone.
QWidget* MeterDiffForm::label(F::Field field, bool storedBox) const
{
    const FieldNames* n = namesOf(field);
    if (!n || (kind == BulkTest && F::isBoolean(field)))
        return nullptr;
    return find(QLatin1String(n->label) + suffix(field, storedBox, kind));
}

// Null for a boolean on the information form, where the label shows both the tick picture and the
// text.
QWidget* MeterDiffForm::value(F::Field field, bool storedBox) const
{
    const FieldNames* n = namesOf(field);
    if (!n || (kind == Information && F::isBoolean(field)))
        return nullptr;
    return find(QLatin1String(n->value) + suffix(field, storedBox, kind));
}

// Both arguments go in with one arg() call, so a "%1" inside the text would not be replaced. The
// text is inserted as rich text without escaping, so callers pass plain words.
QString MeterDiffForm::checkLabelText(bool ticked, const QString& text)
{
    return QStringLiteral("<table><tr><td width=\"40px\" valign=\"middle\" align=\"center\"><img src=\"%1\"/></td>"
                          "<td>&nbsp;&nbsp;%2</td></tr></table>")
        .arg(ticked ? QStringLiteral(":/Library/images/checkBox/check_1.png")
                    : QStringLiteral(":/Library/images/checkBox/check_0.png"),
             text);
}

// The form kind picks both the field list and how a boolean is drawn: a picture in a label, or a
// real check box. The casts also pass over a widget of another type.
void MeterDiffForm::fill(const Meter& meter, bool storedBox) const
{
    const QVector<F::Field>& fields = kind == Information ? F::informationFields() : F::bulkTestFields();
    for (F::Field field : fields) {
        if (!F::isBoolean(field)) {
            if (auto* edit = qobject_cast<QLineEdit*>(value(field, storedBox)))
                edit->setText(F::text(meter, field));
        } else if (kind == Information) {
            if (auto* lbl = qobject_cast<QLabel*>(label(field, storedBox)))
                lbl->setText(checkLabelText(F::flag(meter, field), booleanText(field)));
        } else if (auto* box = qobject_cast<QCheckBox*>(value(field, storedBox))) {
            box->setChecked(F::flag(meter, field));
        }
    }
}

void MeterDiffForm::markDifferences(const QVector<F::Field>& fields) const
{
    for (F::Field field : fields) {
        for (bool storedBox : {true, false}) {
            for (QWidget* w : {label(field, storedBox), value(field, storedBox)}) {
                if (w)
                    w->setStyleSheet(QStringLiteral("diff"));
            }
        }
    }
}

// The serials' names come from the preferences, so both boxes show the user's own wording followed
// by a colon.
void MeterDiffForm::setSerialLabels(const KelmPreferences_1_0_3& prefs) const
{
    const QString colon = QStringLiteral(":");
    const std::pair<F::Field, QString> texts[] = {{F::Serial, prefs.nomMeterSN + colon},
                                                  {F::UtilitySerial, prefs.nomUtilitySerial + colon},
                                                  {F::ComSerial, prefs.nomCommSerial + colon}};
    for (const auto& t : texts) {
        for (bool storedBox : {true, false}) {
            if (auto* lbl = qobject_cast<QLabel*>(label(t.first, storedBox)))
                lbl->setText(t.second);
        }
    }
}

// The grid is found through the serial's value widget, so that widget must sit directly in the box
// that owns the layout; otherwise the result is null and the box keeps its order.
QGridLayout* MeterDiffForm::grid(bool storedBox) const
{
    QWidget* field = value(F::Serial, storedBox);
    return field ? qobject_cast<QGridLayout*>(field->parentWidget()->layout()) : nullptr;
}

void MeterDiffForm::orderSerialRows(const QStringList& order, int firstRow) const
{
    const QVector<F::Field> rows = MeterSerialOrder::rows(order);
    for (bool storedBox : {true, false}) {
        QGridLayout* g = grid(storedBox);
        if (!g)
            continue;
        // With firstRow 2, the second serial in the order (n = 1) lands in row 3. A pair with a
        // missing widget is skipped but its row number stays reserved, which keeps both boxes
        // aligned.
        for (int n = 0; n < rows.size(); ++n) {
            QWidget* lbl = label(rows.at(n), storedBox);
            QWidget* field = value(rows.at(n), storedBox);
            if (!lbl || !field)
                continue;
            // Both widgets leave their old cells before taking new ones; the label gets column 0
            // and the value spans columns 1 to 3.
            g->removeWidget(lbl);
            g->removeWidget(field);
            g->addWidget(lbl, firstRow + n, 0);
            g->addWidget(field, firstRow + n, 1, 1, 3);
        }
    }
}
