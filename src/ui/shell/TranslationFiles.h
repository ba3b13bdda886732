#pragma once

#include <QString>

// Where the translation of a language lives and which language a locale
// name stands for.
class TranslationFiles
{
public:
    TranslationFiles() = delete;

    static QString folder() { return QStringLiteral(":/resources/translation"); }
    // "fr_CA" gives "fr": the name cut before its last underscore; a name
    // without one is kept whole.
    static QString languageOfLocale(const QString& localeName);
    // The compiled translation of a language code, e.g. ".../Translation_fr.qm".
    static QString pathFor(const QString& languageCode);
};
