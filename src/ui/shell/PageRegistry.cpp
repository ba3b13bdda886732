#include "ui/shell/PageRegistry.h"

#include "ui/shell/ShellPageTable.h"
#include "ui/shell/u_PlaceholderPage.h"

#include <QCoreApplication>
#include <QHash>

namespace {

QString placeholderTitle(const QString& pageName)
{
    // The side-bar texts, so the placeholder reads like the page it stands for.
    static const QHash<QString, const char*> titles = {
        {QStringLiteral("u_Devices"), QT_TRANSLATE_NOOP("u_MainWindow", "Devices")},
        {QStringLiteral("u_DbImport"), QT_TRANSLATE_NOOP("u_MainWindow", "Import")},
        {QStringLiteral("u_DbSequence"), QT_TRANSLATE_NOOP("u_MainWindow", "Sequences")},
        {QStringLiteral("u_DbTestResults"), QT_TRANSLATE_NOOP("u_MainWindow", "Test Results")},
        {QStringLiteral("u_BulkMeterTesting"), QT_TRANSLATE_NOOP("u_MainWindow", "Bulk Test")},
        {QStringLiteral("u_ManualMeterTesting"), QT_TRANSLATE_NOOP("u_MainWindow", "Manual Test")},
        {QStringLiteral("u_FennickTesting"), QT_TRANSLATE_NOOP("u_MainWindow", "Fennick Testing")},
        {QStringLiteral("u_Ombrel3Testing"), QT_TRANSLATE_NOOP("u_MainWindow", "Fennick XA Testing")},
        {QStringLiteral("u_DbItems"), QT_TRANSLATE_NOOP("u_MainWindow", "Items")},
    };
    const auto it = titles.constFind(pageName);
    return it == titles.constEnd() ? pageName : QCoreApplication::translate("u_MainWindow", it.value());
}

QHash<QString, PageRegistry::Factory>& factories()
{
    static QHash<QString, PageRegistry::Factory> table = [] {
        QHash<QString, PageRegistry::Factory> t;
        for (const QString& name : ShellPageTable::pageNames())
            t.insert(name, [name](u_MainWindow* window) -> Iu_Widget* {
                return new u_PlaceholderPage(name, placeholderTitle(name), window);
            });
        return t;
    }();
    return table;
}

} // namespace

void PageRegistry::registerPage(const QString& pageName, Factory factory)
{
    factories().insert(pageName, std::move(factory));
}

bool PageRegistry::isRegistered(const QString& pageName)
{
    return factories().contains(pageName);
}

Iu_Widget* PageRegistry::create(const QString& pageName, u_MainWindow* window)
{
    const auto it = factories().constFind(pageName);
    if (it == factories().constEnd() || !it.value())
        return nullptr;
    Iu_Widget* page = it.value()(window);
    if (page)
        page->setObjectName(pageName);
    return page;
}
