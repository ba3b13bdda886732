/*
 * Builds the menu settings by laying the INI file over built-in defaults. load() gives each page
 * its default address first and replaces it only with a usable web address, so address() has an
 * answer for every page. key() names both the INI entry and the last part of a product's default
 * address.
 */
#include "ui/shell/MenuSettings.h"

#include <QDebug>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>

QString MenuSettings::defaultPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("menuSettings.ini"));
}

QString MenuSettings::key(Page page)
{
    switch (page) {
    case Page::UserManual: return QStringLiteral("userManual");
    case Page::Trennic: return QStringLiteral("trennic");
    case Page::Dallix: return QStringLiteral("dallix");
    case Page::Fennick: return QStringLiteral("fennick");
    case Page::Vorel: return QStringLiteral("vorel");
    case Page::Quibex: return QStringLiteral("quibex");
    case Page::Svt6100Qb: return QStringLiteral("svt6100qb");
    }
    return QString();
}

QUrl MenuSettings::defaultAddress(Page page)
{
    const QString base = QStringLiteral("https://www.example.com/kelmworks/");
    if (page == Page::UserManual)
        return QUrl(base + QStringLiteral("user-manual.pdf"));
    return QUrl(base + QStringLiteral("products/") + key(page));
}

// The enumerator's value is the array index, so the array size and the loop in load() must grow
// with the enum.
QUrl MenuSettings::address(Page page) const
{
    return addresses[static_cast<int>(page)];
}

MenuSettings MenuSettings::load(const QString& path)
{
    MenuSettings s;
    QSettings file(path, QSettings::IniFormat);
    for (int i = 0; i < 7; ++i) {
        const auto page = static_cast<Page>(i);
        s.addresses[i] = defaultAddress(page);
        const QString text = file.value(QStringLiteral("webPages/") + key(page)).toString().trimmed();
        if (text.isEmpty())
            continue;
        const QUrl url(text, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (url.isValid() && !url.host().isEmpty()
            && (scheme == QLatin1String("https") || scheme == QLatin1String("http")))
            s.addresses[i] = url;
        else
            qWarning().noquote() << Q_FUNC_INFO << "Not a web address, default kept for" << key(page);
    }
    s.zedraFolder = file.value(QStringLiteral("folders/zedraData")).toString();
    return s;
}
