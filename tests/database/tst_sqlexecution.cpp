#include "database/DatabaseHandle.h"
#include "support/TestMain.h"

#include <QTemporaryDir>
#include <QtTest>

class TestSqlExecution : public QObject
{
    Q_OBJECT
private slots:
    void placeholder() { QVERIFY(true); }
};

KELM_TEST_GUILESS_MAIN(TestSqlExecution)
#include "tst_sqlexecution.moc"
