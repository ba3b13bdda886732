#pragma once

#include "app/KelmPreferences_1_0_1.h"

#include <QString>
#include <QStringList>

// The result kinds of the test results page: which kinds the supported
// instrument families offer, and for each kind its listing template, its
// query columns (the template's column names, the record key last), the
// headers shown for them and the targets of its exports.
class ResultKind
{
public:
    // The kind's text as the combo shows it; empty for no kind.
    QString text;
    // Resource path of the listing template.
    QString templatePath;
    QStringList queryColumns;
    QStringList headers;
    // Whether the page shows the "EXPORT TO DAT" button.
    bool datExport = false;
    // Target number of the custom export wizard.
    int customExportTarget = 0;

    bool isValid() const { return !text.isEmpty(); }

    static const QString& none();
    static const QString& meters();
    static const QString& cts();
    static const QString& vts();
    static const QString& meterSites();
    static const QString& evseChargers();

    // "---" then the kinds the supported families offer, each once.
    static QStringList kindsFor(const KelmPreferences_1_0_1& prefs);
    // The kind of that text with the user's terms in its headers; an
    // invalid kind for any other text.
    static ResultKind of(const QString& text, const KelmPreferences_1_0_1& prefs);
    // The device models the CT list is limited to ("CAT. 7281" with Trennic,
    // "OMBREL3" with Ombrel3 support); empty for no limit.
    static QStringList ctDeviceModels(const KelmPreferences_1_0_1& prefs);
};
