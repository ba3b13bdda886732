#include "import/CsvTemplate.h"

#include "core/AtomicFileWrite.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex& chooserMutex()
{
    static QMutex mutex;
    return mutex;
}

CsvTemplate::Chooser& chooserSlot()
{
    static CsvTemplate::Chooser chooser;
    return chooser;
}

} // namespace

void CsvTemplate::setChooser(Chooser chooser)
{
    QMutexLocker lock(&chooserMutex());
    chooserSlot() = std::move(chooser);
}

bool CsvTemplate::write(const char* signature, const QStringList& keys, bool& cancelled)
{
    cancelled = false;
    Chooser chooser;
    {
        QMutexLocker lock(&chooserMutex());
        chooser = chooserSlot();
    }
    const QString path = chooser ? chooser(QCoreApplication::translate("CsvTemplate", "Save As"),
                                           QStringLiteral("CSV (Comma delimited) (*.csv)"))
                                 : QString();
    if (path.isEmpty()) {
        cancelled = true;
        return true;
    }
    if (!writeFileAtomically(path, keys.join(QLatin1Char(',')).toUtf8())) {
        qCritical().noquote() << QString::fromLatin1(signature) + QStringLiteral(" Failed to open file [") + path
                                      + QStringLiteral("] for writing.");
        return false;
    }
    return true;
}
