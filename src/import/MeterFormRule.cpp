/*
 * Splits a meterForm field into form number and base letter, falling back to the separate base
 * field.
 */
#include "import/MeterFormRule.h"

#include <QRegularExpression>

MeterFormRule MeterFormRule::apply(const QString& formField, const QString* baseField)
{
    static const QRegularExpression pattern(QStringLiteral("(\\d+)([A-Za-z])"));
    MeterFormRule rule;
    const QRegularExpressionMatch match = pattern.match(formField);
    if (match.hasMatch()) {
        // A run of digits too large for an int gives form 0, but the letter still sets the base.
        rule.form = match.captured(1).toInt();
        rule.base = match.captured(2);
        rule.hasBase = true;
        return rule;
    }
    rule.form = formField.toInt();
    if (baseField) {
        rule.base = *baseField;
        rule.hasBase = true;
    }
    return rule;
}
