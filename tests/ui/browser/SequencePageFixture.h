/*
 * Spares each test the cost of building a schema. makeTemplate initialises one database in a
 * temporary folder and empties its sequence tables, and reset then copies that file over the live
 * one, so reset depends on an earlier successful makeTemplate. trennicSequence only builds a
 * record in memory and leaves storing it to the caller.
 */
#pragma once

#include "database/DatabaseHandle.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

// A fresh kelm.db in the user's data folder for each test function, copied
// from one initialised template, and valid Trennic sequences to fill it.
class SequencePageFixture
{
public:
    static QString kelmDbPath()
    {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(folder);
        return QDir(folder).filePath(QStringLiteral("kelm.db"));
    }

    bool makeTemplate()
    {
        if (!dir.isValid())
            return false;
        DatabaseHandle db(templatePath());
        return db.initDatabase().errorCode == 0 && clearSequences(db);
    }

    bool reset()
    {
        // QFile::copy does not overwrite, so the old file has to go first. The result of remove is
        // ignored because there may be no file yet; if an existing one stays, the copy fails and
        // reset returns false.
        QFile::remove(kelmDbPath());
        if (!QFile::copy(templatePath(), kelmDbPath()))
            return false;
        return QFile::setPermissions(kelmDbPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // Without the sequences a new database ships with.
    static bool clearSequences(DatabaseHandle& db)
    {
        return db.querySqlite3(QStringLiteral("DELETE FROM \"TestSetup\"; DELETE FROM \"Sequence\";"), nullptr)
                   .errorCode
               == 0;
    }

    // A Trennic sequence of `tests` accuracy tests, stamped `minutes` after
    // 2024-03-01 08:00 UTC.
    static Sequence trennicSequence(const QString& name, int tests = 2, int minutes = 0)
    {
        const QDateTime stamp = QDateTime(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC).addSecs(60 * minutes);
        Sequence s;
        s.recordKey = DatabaseHandle::generateRecordKey();
        s.insertedBy = QStringLiteral("u");
        s.insertedDateTime = stamp;
        s.sequenceName = name;
        s.deviceType = Sequence::Cat7281;
        s.service = QStringLiteral("4-Wire, Wye");
        s.tolerance = 0.5;
        // Set-ups alternate by index: three tests give FL, LL, FL with testIndex 0, 1, 2 and tags
        // such as "FL ACC". All of them point to the sequence through its recordKey.
        for (int i = 0; i < tests; ++i) {
            TestSetup t;
            t.recordKey = DatabaseHandle::generateRecordKey();
            t.sequenceKey = s.recordKey;
            t.insertedBy = s.insertedBy;
            t.insertedDateTime = stamp;
            t.testIndex = i;
            t.testType = TestSetup::MeterAccuracy;
            t.wfgSetupName = i % 2 ? QStringLiteral("LL") : QStringLiteral("FL");
            t.mtTag = t.wfgSetupName + QStringLiteral(" ACC");
            s.setups.append(t);
        }
        return s;
    }

    QTemporaryDir dir;

private:
    QString templatePath() const { return dir.filePath(QStringLiteral("template.db")); }
};
