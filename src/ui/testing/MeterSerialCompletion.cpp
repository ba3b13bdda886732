/*
 * Builds the proposals for a serial field from a basis and an optional form and voltage. The
 * result starts as Keep, so a path that sets no outcome leaves the completer alone.
 */
#include "ui/testing/MeterSerialCompletion.h"

#include "database/DatabaseHandle.h"
#include "ui/testing/MeterLookup.h"

#include <QMap>

QString MeterSerialCompletion::halfRestrictionMessage()
{
    return QStringLiteral("Form and voltage restrictions should both be specified or nothing at all");
}

MeterSerialCompletion::Result MeterSerialCompletion::serials(DatabaseHandle& db, int basis, int form, int voltage)
{
    Result r;
    const QString column = MeterLookup::column(basis);
    if (column.isEmpty()) {
        r.outcome = Refused;
        r.message = QStringLiteral("Meter search basis is not supported: %1").arg(basis);
        return r;
    }
    // Catches a restriction with just one part zero: form 9 with voltage 0 gives the message, and
    // the outcome stays Keep.
    if ((form == 0) != (voltage == 0)) {
        r.message = halfRestrictionMessage();
        return r;
    }
    // A pair such as form -1 and voltage 120 fits neither branch and returns Keep with an empty
    // list and no message.
    if (form < 1 && voltage < 1) {
        r.outcome = Replace;
        r.list = db.getMeterFieldList(column, {});
    } else if (form >= 1 && voltage >= 1) {
        r.outcome = Replace;
        const QMap<QString, QString> conditions{{QStringLiteral("meterForm"), QString::number(form)},
                                                {QStringLiteral("meterVoltage"), QString::number(voltage)}};
        r.list = db.getMeterFieldList(column, conditions);
    }
    // A blank serial is nothing to propose.
    r.list.removeAll(QString());
    return r;
}
