/*
 * Pure string work: pathFor() does not check that the translation exists.
 */
#include "ui/shell/TranslationFiles.h"

QString TranslationFiles::languageOfLocale(const QString& localeName)
{
    // "zh_Hant_TW" gives "zh_Hant"; "de" gives a cut of -1 and stays whole.
    const int cut = localeName.lastIndexOf(QLatin1Char('_'));
    return cut < 0 ? localeName : localeName.left(cut);
}

QString TranslationFiles::pathFor(const QString& languageCode)
{
    return QStringLiteral("%1/Translation_%2.qm").arg(folder(), languageCode);
}
