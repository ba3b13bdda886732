#pragma once

#include "Excelifier.h"
#include "XlsxPackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Fixtures made by make_fixtures.py, copied into a test's own folder, and a
// second reader of what the engine wrote: python3-openpyxl.
namespace xlsxtest {

inline QString copyFixture(const QTemporaryDir& dir, const QString& name)
{
    const QString target = QDir(dir.path()).filePath(name);
    QFile::remove(target);
    if (!QFile::copy(QStringLiteral(TARNWICK_FIXTURES "/") + name, target))
        return QString();
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return target;
}

inline bool havePython()
{
    if (!QFileInfo(QStringLiteral(TARNWICK_PYTHON)).isExecutable())
        return false;
    return QProcess::execute(QStringLiteral(TARNWICK_PYTHON), {QStringLiteral("-c"), QStringLiteral("import openpyxl")}) == 0;
}

// Runs the script with the file as sys.argv[1] and gives its output.
inline QString python(const QString& script, const QString& file)
{
    QProcess p;
    p.start(QStringLiteral(TARNWICK_PYTHON), {QStringLiteral("-c"), script, file});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("python failed: ") + QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

} // namespace xlsxtest

#define XLSX_NEED_OPENPYXL()                                           \
    do {                                                              \
        if (!xlsxtest::havePython())                                  \
            QSKIP("python3 with openpyxl is not installed");          \
    } while (false)
