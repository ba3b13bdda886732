#include "records/User.h"
#include "StoredRow.h"
#include "support/TestMain.h"

#include <QtTest>

namespace {

User validUser()
{
    User u;
    u.recordKey = 77;
    u.userName = QStringLiteral("abc");
    u.firstName = QStringLiteral("Ann");
    u.lastName = QStringLiteral("O'Hara");
    u.salt = QStringLiteral(" ");
    u.hashedPassword = QString(User::hashedPasswordLength, QLatin1Char('f'));
    return u;
}

} // namespace

class TestUser : public QObject
{
    Q_OBJECT

private slots:
    void validation_data();
    void validation();
    void secretsStayOutOfJson();
    void rowRoundTrip();
    void jsonReading();
};

void TestUser::validation_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("checkKey");
    QTest::addColumn<QString>("reason");
    QTest::newRow("valid") << "" << "" << true << "";
    QTest::newRow("no key") << "recordKey" << "0" << true << "RecordKey should not be empty!";
    QTest::newRow("no key unchecked") << "recordKey" << "0" << false << "";
    QTest::newRow("short name") << "userName" << "ab" << false << "Username should be at least 3 characters";
    QTest::newRow("first name") << "firstName" << "" << false << "firstName should not be empty!";
    QTest::newRow("last name") << "lastName" << "" << false << "lastName should not be empty!";
    QTest::newRow("salt") << "salt" << "" << false << "salt value should not be empty!";
    QTest::newRow("hash 64") << "hashedPassword" << QString(64, 'a') << false
                             << "hashedPassword should be at least 64 characters long!";
    QTest::newRow("hash 257") << "hashedPassword" << QString(257, 'a') << false
                              << "hashedPassword should be at least 64 characters long!";
}

void TestUser::validation()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(bool, checkKey);
    QFETCH(QString, reason);
    User u = validUser();
    if (field == "recordKey")
        u.recordKey = value.toLongLong();
    else if (field == "userName")
        u.userName = value;
    else if (field == "firstName")
        u.firstName = value;
    else if (field == "lastName")
        u.lastName = value;
    else if (field == "salt")
        u.salt = value;
    else if (field == "hashedPassword")
        u.hashedPassword = value;
    const ErrorCodeString e = u.validate(checkKey);
    if (reason.isEmpty()) {
        QCOMPARE(e, ErrorCodeString());
    } else {
        QCOMPARE(e.errorCode, 4);
        QCOMPARE(e.errorString, "Invalid User entry - " + reason);
    }
    // A default user fails on its name, or on its key when keys are checked.
    QCOMPARE(User().validate(false).errorString,
             QStringLiteral("Invalid User entry - Username should be at least 3 characters"));
    QCOMPARE(User().validate(true).errorString,
             QStringLiteral("Invalid User entry - RecordKey should not be empty!"));
}

void TestUser::secretsStayOutOfJson()
{
    User u = validUser();
    u.salt = QStringLiteral("pepper");
    const QJsonObject json = u.toJson();
    QVERIFY(!json.contains("salt"));
    QVERIFY(!json.contains("hashedPassword"));
    QCOMPARE(json.value("userName").toString(), QStringLiteral("abc"));
    QCOMPARE(json.value("isAdmin"), QJsonValue(false));
    const QString text = QString::fromUtf8(QJsonDocument(json).toJson());
    QVERIFY(!text.contains("pepper"));
    QVERIFY(!text.contains(u.hashedPassword));

    // Nor are they taken from JSON.
    QJsonObject withSecrets = json;
    withSecrets.insert("salt", "s");
    withSecrets.insert("hashedPassword", "h");
    const User read(withSecrets);
    QVERIFY(read.salt.isEmpty());
    QVERIFY(read.hashedPassword.isEmpty());
    QCOMPARE(read.lastName, QStringLiteral("O'Hara"));
}

void TestUser::rowRoundTrip()
{
    User u = validUser();
    u.isAdmin = true;
    const QStringList columns = I_DbRecord::baseColumns() + User::fields().columns();
    QCOMPARE(User::fields().columns(),
             (QStringList{"userName", "firstName", "lastName", "salt", "hashedPassword", "isAdmin"}));
    const KeyValues row = u.toKeyValue();
    QCOMPARE(row.value("lastName"), QStringLiteral("O'Hara"));
    QCOMPARE(row.value("isAdmin"), QStringLiteral("1"));
    QVERIFY(User(sqliteRoundTrip(row, columns)) == u);

    KeyValues two = row;
    two.insert("isAdmin", "2");
    const User admin(two);
    QVERIFY(admin.isAdmin);
    QCOMPARE(admin.toKeyValue().value("isAdmin"), QStringLiteral("1"));

    User other = u;
    other.hashedPassword[0] = QLatin1Char('e');
    QVERIFY(other != u);
}

void TestUser::jsonReading()
{
    const User u(QJsonObject{{"userName", "bob"}, {"isAdmin", 1}, {"firstName", 5}});
    QCOMPARE(u.userName, QStringLiteral("bob"));
    QVERIFY(!u.isAdmin);
    QVERIFY(u.firstName.isEmpty());
    QVERIFY(User(QJsonObject{{"isAdmin", true}}).isAdmin);
    QVERIFY(User(QJsonValue(QJsonArray{})) == User());
}

KELM_TEST_GUILESS_MAIN(TestUser)
#include "tst_user.moc"
