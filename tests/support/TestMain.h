/*
 * Builds the main function of a test program. The order matters: the private folders are set
 * first, before the application or the search registration can look up a per-user path, then the
 * application is made, and the test object last, so that it is destroyed before the application.
 * The result of qExec becomes the exit code, 0 when all tests passed.
 */
#pragma once

#include "support/TestUserFolders.h"

// Set for the test programs that link the database (see tests/CMakeLists.txt):
// their connections get the search's companion, as the program's do.
#ifdef KELM_TEST_REGISTERS_SEARCH
#include "database/search/LocalSearch.h"
#define KELM_TEST_REGISTER_SEARCH() LocalSearch::registerSearch()
#else
#define KELM_TEST_REGISTER_SEARCH() static_cast<void>(0)
#endif

#include <QCoreApplication>
#include <QtTest>

// QTEST_GUILESS_MAIN / QTEST_MAIN with private per-user folders.
#define KELM_TEST_MAIN_IMPL(AppClass, TestObject)                                   \
    int main(int argc, char** argv)                                                \
    {                                                                              \
        TestUserFolders::isolate(#TestObject);                                     \
        KELM_TEST_REGISTER_SEARCH();                                               \
        AppClass app(argc, argv);                                                  \
        app.setApplicationName(QStringLiteral("Kelmworks"));                       \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                   \
        TestObject tc;                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                 \
        return QTest::qExec(&tc, argc, argv);                                      \
    }

// QCoreApplication needs no display, so these tests run without a window system.
#define KELM_TEST_GUILESS_MAIN(TestObject) KELM_TEST_MAIN_IMPL(QCoreApplication, TestObject)
