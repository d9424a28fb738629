#include <QtTest>

#include "TestEnv.h"
#include "app/ProgramSettings.h"
#include "setup/GlobalProfile.h"
#include "setup/WizardRules.h"

using namespace hv;

namespace {

ProgramSettings profileSettings(const QString& calls, const QString& kb) {
    ProgramSettings s;
    s[cell::HelvaraDatabase] = calls;
    s[cell::CheckMailTime] = "1";
    s[cell::KnowledgeBaseDatabase] = kb;
    s[cell::FirstTime] = "False";
    s[cell::Autoload] = "True";
    s[cell::HelpLocation] = ProgramSettings::defaultHelpLocation();
    return s;
}

}  // namespace

class TestSetupRules : public QObject {
    Q_OBJECT
private slots:
    void plainProfileIsSevenLines() {
        const QByteArray text = profileText(profileSettings("/srv/hv9.mdb", "/srv/kb9.mdb"));
        QCOMPARE(text, QByteArray("Helvara 9.x Global Profile\r\n/srv/hv9.mdb\r\n1\r\n"
                                  "/srv/kb9.mdb\r\nFalse\r\nTrue\r\n") +
                           ProgramSettings::defaultHelpLocation().toUtf8() + "\r\n");
    }

    void pathsReadBackWhole_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << "/srv/help desk/hv9.mdb";
        QTest::newRow("comma") << "/srv/Sales, North/hv9.mdb";
        QTest::newRow("quote") << "/srv/the \"desk\"/hv9.mdb";
        QTest::newRow("outer blank") << "/srv/desk/hv9.mdb ";
    }
    void pathsReadBackWhole() {
        QFETCH(QString, path);
        test::TestEnv env;
        writeProfile(env.path("p.hvp"), profileSettings(path, "/kb.mdb"));
        ProgramSettings read;
        readProfile(env.path("p.hvp"), read);
        QCOMPARE(read[cell::HelvaraDatabase], path);
        QCOMPARE(read[cell::KnowledgeBaseDatabase], QStringLiteral("/kb.mdb"));
        QCOMPARE(read[cell::Autoload], QStringLiteral("True"));
    }

    void fieldsOfAnOlderProfile() {
        // Unquoted fields end at a comma and lose their outer blanks.
        QCOMPARE(profileField("  C:\\HV\\hv9.mdb  "), QStringLiteral("C:\\HV\\hv9.mdb"));
        QCOMPARE(profileField("C:\\Sales, North\\hv9.mdb"), QStringLiteral("C:\\Sales"));
    }

    void aShortOrMissingProfileLeavesTheSettingsAlone() {
        test::TestEnv env;
        QFile f(env.path("short.hvp"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Helvara 9.x Global Profile\r\n/a.mdb\r\n1\r\n");
        f.close();
        ProgramSettings s;
        s[cell::HelvaraDatabase] = "kept";
        for (const QString& name : {QStringLiteral("short.hvp"), QStringLiteral("none.hvp")}) {
            bool thrown = false;
            try {
                readProfile(env.path(name), s);
            } catch (const Error&) {
                thrown = true;
            }
            QVERIFY(thrown);
            QCOMPARE(s[cell::HelvaraDatabase], QStringLiteral("kept"));
        }
    }

    void folderOfAndExtension() {
        QCOMPARE(folderOf("/srv/help/hv9.mdb"), QStringLiteral("/srv/help/"));
        QCOMPARE(folderOf("C:\\HV\\hv9.mdb"), QStringLiteral("C:\\HV\\"));
        QCOMPARE(folderOf("/srv/help/"), QStringLiteral("/srv/"));
        QCOMPARE(folderOf("hv9.mdb"), QString());
        QCOMPARE(withDatabaseExtension("/a/calls"), QStringLiteral("/a/calls.mdb"));
        QCOMPARE(withDatabaseExtension("/a/calls.MdB"), QStringLiteral("/a/calls.MdB"));
        QCOMPARE(withDatabaseExtension("/a/calls.db"), QStringLiteral("/a/calls.db.mdb"));
    }
};

QTEST_GUILESS_MAIN(TestSetupRules)
#include "test_setup_rules.moc"
