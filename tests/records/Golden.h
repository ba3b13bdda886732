#pragma once

// The exact JSON documents kept under golden/ beside the tests.

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#define KELM_GOLDEN(name) goldenObject(QFINDTESTDATA(QStringLiteral("golden/") + (name)))

inline QJsonObject goldenObject(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing golden file %s", qPrintable(path));
    return QJsonDocument::fromJson(file.readAll()).object();
}
