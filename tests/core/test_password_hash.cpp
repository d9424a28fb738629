/*
 * Checks how passwords are hashed and compared, and how the administrator's password is kept in
 * the settings. HashPassword gives a salted text of fixed length behind a marker; CheckPassword
 * accepts such a hash as well as clear text and reports through wasClearText which of the two was
 * stored. Letter case is ignored in both, but blanks count. The last test joins these parts
 * through the settings store, where a stored value takes the place of the built-in one.
 */
#include <QtTest>

#include "TestEnv.h"
#include "users/AdminAccount.h"
#include "users/PasswordHash.h"

using namespace hv;

// Every hash costs the full production work factor (about a third of a second),
// so the cases share the few stored forms they need.
class TestPasswordHash : public QObject {
    Q_OBJECT

private slots:
    void storedFormShape() {
        const QString a = HashPassword(QStringLiteral("Secret"));
        const QString b = HashPassword(QStringLiteral("Secret"));
        for (const QString& s : {a, b}) {
            QCOMPARE(s.size(), password::kStoredLength);
            QCOMPARE(s[0], password::kMarkerV1);
            QVERIFY(isPasswordHash(s));
        }
        QVERIFY(a != b);  // fresh salt each time
        // Looks at the eight characters right behind the marker, which must differ even for two
        // hashes of the same password.
        QVERIFY(a.mid(1, 8) != b.mid(1, 8));

        // Both pass in any letter case, and nothing else does.
        QVERIFY(CheckPassword(std::optional(a), QStringLiteral("SECRET")).passed);
        QVERIFY(CheckPassword(std::optional(b), QStringLiteral("secret")).passed);
        QVERIFY(!CheckPassword(std::optional(a), QStringLiteral("secret ")).passed);
        QVERIFY(!CheckPassword(std::optional(a), QString()).passed);
        QVERIFY(!CheckPassword(std::optional(a), QStringLiteral("Secret")).wasClearText);
    }

    void longestPasswordStillFits() {
        // 255 letters outside ASCII must give the same stored length as a short password. Checking
        // with the small letter shows that case is ignored beyond A to Z too.
        const QString s = HashPassword(QString(255, QChar(u'Ü')));
        QCOMPARE(s.size(), password::kStoredLength);
        QVERIFY(CheckPassword(std::optional(s), QString(255, QChar(u'ü'))).passed);
    }

    void emptyPasswordAndNull() {
        // An empty password is hashed like any other, so a single blank does not match it.
        const QString empty = HashPassword(QString());
        QVERIFY(CheckPassword(std::optional(empty), QString()).passed);
        QVERIFY(!CheckPassword(std::optional(empty), QStringLiteral(" ")).passed);

        // Null never passes, whatever is typed; an empty text is a clear empty password.
        QVERIFY(!CheckPassword(std::optional<QString>(), QString()).passed);
        QVERIFY(!CheckPassword(QVariant(), QString()).passed);
        // A variant that has the string type but no value is null, just like the variant without a
        // type above.
        QVERIFY(!CheckPassword(QVariant(QMetaType(QMetaType::QString)), QString()).passed);
        // In Qt 6 a variant holding a null QString is not null itself, so this counts as an empty
        // password and passes.
        QVERIFY(CheckPassword(QVariant(QString()), QString()).passed);
        QVERIFY(CheckPassword(QVariant(QStringLiteral("")), QString()).passed);
    }

    void clearText_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("passes");
        QTest::newRow("same case") << "pass1"
                                   << "pass1" << true;
        QTest::newRow("other case") << "PaSs1"
                                    << "pASS1" << true;
        QTest::newRow("empty") << ""
                               << "" << true;
        QTest::newRow("wrong") << "pass1"
                               << "pass2" << false;
        QTest::newRow("blank counts") << "pass1"
                                      << "pass1 " << false;
        QTest::newRow("empty vs text") << ""
                                       << "x" << false;
        // Only the exact shape of a hash counts as one; near misses are clear text.
        QTest::newRow("marker, short") << "$abc"
                                       << "$ABC" << true;
        // One character that a hash cannot contain makes the whole text clear, so it is compared
        // as typed, without regard to case.
        QTest::newRow("marker, bad char") << "$AAAAAAAAAAAAAAAAAAAAAAA*"
                                          << "$aaaaaaaaaaaaaaaaaaaaaaa*" << true;
    }
    void clearText() {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, passes);
        const PasswordCheck c = CheckPassword(std::optional(stored), typed);
        QCOMPARE(c.passed, passes);
        // Checked for the failing rows as well: the flag describes the stored form, not the
        // outcome.
        QVERIFY(c.wasClearText);
    }

    void adminPasswordSetting() {
        test::TestEnv env;
        SettingsStore& store = *env.store;
        const QString app = QString::fromLatin1(setting::App);
        const QString sec = QString::fromLatin1(setting::Section);
        const QString key = QString::fromLatin1(setting::AdminPassword);

        QCOMPARE(adminUsername(store), QStringLiteral("KORBAN"));
        QCOMPARE(resetPassword(store), QStringLiteral("TRIVOLE"));
        // Reading the name and the passwords must not write the built-in value into the store.
        QVERIFY(!store.contains(app, sec, key));
        // The built-in password counts as clear text until storeAdminPassword puts a hash in its
        // place.
        PasswordCheck c = checkAdminPassword(store, QStringLiteral("molten"));
        QVERIFY(c.passed && c.wasClearText);
        QVERIFY(!checkAdminPassword(store, QStringLiteral("MOLTE")).passed);

        storeAdminPassword(store, QStringLiteral("molten"));
        const QString stored = store.read(app, sec, key);
        QVERIFY(isPasswordHash(stored));
        c = checkAdminPassword(store, QStringLiteral("MOLTEN"));
        QVERIFY(c.passed && !c.wasClearText);

        // A changed setting wins over the shipped value.
        store.write(app, sec, key, QStringLiteral("other"));
        QVERIFY(!checkAdminPassword(store, QStringLiteral("MOLTEN")).passed);
        QVERIFY(checkAdminPassword(store, QStringLiteral("OTHER")).wasClearText);
    }
};

QTEST_GUILESS_MAIN(TestPasswordHash)
#include "test_password_hash.moc"
