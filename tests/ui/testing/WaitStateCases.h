#pragma once

#include "ui/shell/PromptAnswer.h"

#include <QJsonValue>
#include <QString>
#include <QtTest>

// The cases of a unit-input prompt: the wait state on the wire, the device's
// code for it, the answer given, and the reply type and value the device
// hears. Devices number their wait states apart.
struct WaitStateCodes
{
    int info;
    int error;
    int boolean;
    int integer;
    int decimal;
    int text;
};

inline void addWaitStateCases(const WaitStateCodes& codes)
{
    QTest::addColumn<QString>("wire");
    QTest::addColumn<int>("state");
    QTest::addColumn<PromptAnswer>("reply");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QJsonValue>("response");

    QTest::newRow("info") << "infoMsg" << codes.info << PromptAnswer::yes() << "infoReply" << QJsonValue();
    QTest::newRow("error") << "errorMsg" << codes.error << PromptAnswer::yes() << "errorReply" << QJsonValue();
    QTest::newRow("bool yes") << "waitForBool" << codes.boolean << PromptAnswer::yes() << "boolReply"
                              << QJsonValue(true);
    QTest::newRow("bool no") << "waitForBool" << codes.boolean << PromptAnswer::no() << "boolReply"
                             << QJsonValue(false);
    QTest::newRow("int") << "waitForInt" << codes.integer << PromptAnswer::withValue(7) << "intReply"
                         << QJsonValue(7);
    QTest::newRow("double") << "waitForDouble" << codes.decimal << PromptAnswer::withValue(2.5) << "doubleReply"
                            << QJsonValue(2.5);
    QTest::newRow("string") << "waitForString" << codes.text << PromptAnswer::withValue(QStringLiteral("A1"))
                            << "stringReply" << QJsonValue(QStringLiteral("A1"));
}
