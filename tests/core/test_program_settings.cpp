#include <QDir>
#include <QSettings>
#include <QtTest>

#include "TestEnv.h"
#include "app/SettingsProcedures.h"

using namespace hv;

class TestProgramSettings : public QObject {
    Q_OBJECT

    // Every key stored for one application, as "Section/Key" -> value.
    static QMap<QString, QString> stored(const test::TestEnv& env, const QString& application) {
        QSettings s(env.path(QStringLiteral("config/%1.ini").arg(application)),
                    QSettings::IniFormat);
        QMap<QString, QString> out;
        for (const QString& k : s.allKeys())
            out[k] = s.value(k).toString();
        return out;
    }

    static void fillDistinct(ProgramSettings& s) {
        for (int i = 0; i < cell::Count; ++i)
            s[i] = QStringLiteral("v%1").arg(i);
    }

private slots:
    void emptyStoreGivesDefaults() {
        test::TestEnv env;
        auto& s = env.ctx->settings;
        s.fill(QStringLiteral("<empty>"));
        s.load(*env.store);
        const QMap<int, QString> expected{
            {cell::HelvaraDatabase, ""},
            {cell::CheckMailTime, "1"},
            {cell::KnowledgeBaseDatabase, ""},
            {cell::RolvexDbPath, ""},
            {cell::Cereal, "0"},
            {cell::FirstTime, ""},
            {cell::Autoload, "False"},
            {cell::NewCallSaved, "0"},
            {cell::NewFollowupCallCheck, "1"},
            {cell::NewCloseCallCheck, "1"},
            {cell::ResolutionStats, "1"},
            {cell::HelpLocation, ProgramSettings::defaultHelpLocation()},
            {cell::NewOpenAutoDateTime, "1"},
            {cell::LastSearchData, ""},
            {cell::UpdateCloseCall, "0"},
            {cell::ModifyCloseCall, "0"},
            {cell::DeleteCloseCall, "0"},
            {cell::ViewCloseCall, "0"},
            {cell::ResultsDisplay, "0"},
            {cell::AfterResults, "0"},
            {cell::LastDataOption, "0"},
            {cell::MailNotification, "1"},
            {cell::RolvexExePath, ""},
            {cell::KBPrompt, "2"},
            {cell::StatsAdd, "0"},
        };
        for (int i = 0; i < cell::Count; ++i) {
            const QString want = expected.value(i, QStringLiteral("<empty>"));
            QVERIFY2(s[i] == want, qPrintable(QStringLiteral("cell %1: %2").arg(i).arg(s[i])));
        }
        QVERIFY(ProgramSettings::defaultHelpLocation().endsWith(QLatin1String("/default-prg.htm")));
        QVERIFY(!s.flag(cell::Autoload));
    }

    void rolvexKeysComeFromItsOwnApplication() {
        test::TestEnv env;
        env.store->write("Rolvex", "Database", "Dbpath", "/data/rolvex.mdb");
        env.store->write("Rolvex", "Admin", "ExePath", "/opt/rolvex/rolvex");
        env.store->write("Helvara", "Settings", "Dbpath", "wrong");
        env.ctx->settings.load(*env.store);
        QCOMPARE(env.ctx->settings[cell::RolvexDbPath], QString("/data/rolvex.mdb"));
        QCOMPARE(env.ctx->settings[cell::RolvexExePath], QString("/opt/rolvex/rolvex"));
    }

    void flagsReadInAnyCaseAndMinusOne_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("flag");
        QTest::newRow("True") << "True" << true;
        QTest::newRow("TRUE") << "TRUE" << true;
        QTest::newRow("true") << "true" << true;
        QTest::newRow("tRuE") << "tRuE" << true;
        QTest::newRow("-1") << "-1" << true;
        QTest::newRow("False") << "False" << false;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("1") << "1" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("<empty>") << "<empty>" << false;
        QTest::newRow("yes") << "yes" << false;
    }
    void flagsReadInAnyCaseAndMinusOne() {
        QFETCH(QString, text);
        QFETCH(bool, flag);
        QCOMPARE(ProgramSettings::isTrue(text), flag);
    }

    void saveWritesExactlyItsKeys() {
        test::TestEnv env;
        fillDistinct(env.ctx->settings);
        QVERIFY(SaveProgramSettings(*env.ctx));
        QMap<QString, QString> want{
            {"Settings/Helvara DataBase", "v2"},
            {"Settings/Check Mail Time", "v3"},
            {"Settings/Knowledge Base Database", "v4"},
            {"Settings/First Time", "False"},
            {"Settings/Autoload", "v8"},
            {"Settings/New Call Saved", "v9"},
            {"Settings/New Followup Call Check", "v10"},
            {"Settings/New Close Call Check", "v11"},
            {"Settings/Resolution Stats", "v12"},
            {"Settings/Help Location", "v13"},
            {"Settings/New Open Auto Date-Time", "v14"},
            {"Settings/Last Search Data", "v15"},
            {"Settings/Update Close Call", "v16"},
            {"Settings/Modify Close Call", "v17"},
            {"Settings/Delete Close Call", "v18"},
            {"Settings/View Close Call", "v19"},
            {"Settings/Results Display", "v20"},
            {"Settings/After Results", "v21"},
            {"Settings/Last Data Option", "v22"},
            {"Settings/Mail Notification", "v23"},
            {"Settings/KB Prompt", "v25"},
            {"Settings/Stats Add", "v26"},
        };
        QCOMPARE(stored(env, "Helvara"), want);
        QVERIFY(!QFile::exists(env.path("config/Rolvex.ini")));
    }

    void wizardSaveWritesExactlyItsKeys() {
        test::TestEnv env;
        fillDistinct(env.ctx->settings);
        QVERIFY(SetWizSaveProgramSettings(*env.ctx));
        QMap<QString, QString> want{
            {"Settings/Helvara DataBase", "v2"},
            {"Settings/Check Mail Time", "1"},
            {"Settings/Knowledge Base Database", "v4"},
            {"Settings/First Time", "False"},
            {"Settings/Autoload", "v8"},
            {"Settings/Help Location", ProgramSettings::defaultHelpLocation()},
            {"Settings/EXEPath", env.ctx->info.programFolder},
            {"Settings/Major", "9"},
            {"Settings/Minor", "0"},
            {"Settings/Revision", "40"},
        };
        QCOMPARE(stored(env, "Helvara"), want);
    }

    // Paths and search texts hold whatever users type; they come back as written.
    void valuesComeBackAsWritten_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("comma") << "/srv/help desk, main/calls.mdb";
        QTest::newRow("quotes") << "say \"hi\" and 'bye'";
        QTest::newRow("blanks") << "  padded  ";
        QTest::newRow("variant prefix") << "@Variant(abc)";
        QTest::newRow("backslashes") << "\\\\server\\share\\hv9.mdb";
        QTest::newRow("semicolon hash") << "a;b#c=d";
        QTest::newRow("umlaut") << "Müller Ärger";
        QTest::newRow("empty") << "";
    }
    void valuesComeBackAsWritten() {
        QFETCH(QString, value);
        test::TestEnv env;
        env.ctx->settings[cell::LastSearchData] = value;
        QVERIFY(SaveProgramSettings(*env.ctx));
        ProgramSettings again;
        again.load(*env.store);
        QCOMPARE(again[cell::LastSearchData], value);
    }

    void unwritableStoreIsReportedAndStopsTheSave() {
        test::TestEnv env;
        QVERIFY(QDir().mkpath(env.path("config/Helvara.ini")));  // a folder where the file goes
        env.ctx->settings.fill("x");
        QVERIFY(!SaveProgramSettings(*env.ctx));
        QCOMPARE(env.ws.boxes.size(), 1);
        QCOMPARE(env.ws.boxes[0].title, QString("Error Message"));
        QVERIFY(env.ws.boxes[0].prompt.endsWith("Proc.SaveProgramSettings (75)"));
    }
};

QTEST_GUILESS_MAIN(TestProgramSettings)
#include "test_program_settings.moc"
