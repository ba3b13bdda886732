#pragma once

#include "support/TestUserFolders.h"

#include <QCoreApplication>
#include <QtTest>

// QTEST_GUILESS_MAIN / QTEST_MAIN with private per-user folders.
#define KELM_TEST_MAIN_IMPL(AppClass, TestObject)                                   \
    int main(int argc, char** argv)                                                \
    {                                                                              \
        TestUserFolders::isolate(#TestObject);                                     \
        AppClass app(argc, argv);                                                  \
        app.setApplicationName(QStringLiteral("Kelmworks"));                       \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                   \
        TestObject tc;                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                 \
        return QTest::qExec(&tc, argc, argv);                                      \
    }

#define KELM_TEST_GUILESS_MAIN(TestObject) KELM_TEST_MAIN_IMPL(QCoreApplication, TestObject)
