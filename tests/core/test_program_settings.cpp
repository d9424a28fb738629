#include <QDir>
#include <QSettings>
#include <QtTest>

#include <cmath>

#include "TestEnv.h"
#include "app/SettingsProcedures.h"
#include "base/NumberText.h"
#include "base/WindowGeometry.h"
#include "calls/CallChecks.h"
#include "contacts/ContactFeature.h"
#include "mail/Mailbox.h"
#include "options/OptionsForm.h"

using namespace hv;

class TestProgramSettings : public QObject {
    Q_OBJECT

    // Every key stored for one application, as "Section/Key" -> value.
    static QMap<QString, QString> stored(const test::TestEnv& env, const QString& application) {
        // Each application has an ini file of its own. QSettings gives no keys for a file that
        // does not exist, so the map is then empty.
        QSettings s(env.path(QStringLiteral("config/%1.ini").arg(application)),
                    QSettings::IniFormat);
        QMap<QString, QString> out;
        for (const QString& k : s.allKeys())
            out[k] = s.value(k).toString();
        return out;
    }

    // Gives each cell a text of its own, v0, v1 and so on, so a value saved under the wrong key
    // shows which cell it came from.
    static void fillDistinct(ProgramSettings& s) {
        for (int i = 0; i < cell::Count; ++i)
            s[i] = QStringLiteral("v%1").arg(i);
    }

    // What the core makes of a cell's text where every value but the named
    // ones acts as the default; empty for cells whose readers name other
    // values (or live in the screens).
    static QString reading(int c, const QString& text) {
        switch (c) {
            case cell::CheckMailTime: {
                // Joins the answers for minutes 1 to 3 into one text, so two settings compare
                // equal when they lead to the same checks, even if their texts differ.
                QStringList due;  // the first minutes a poll checks
                for (int minute = 1; minute <= 3; ++minute)
                    due << QString::number(mail::mailCheckDue(minute, text));
                return due.join(u',');
            }
            case cell::Cereal: {
                // contactFeatureOn takes whole settings, so the text is put into an otherwise
                // empty set.
                ProgramSettings s;
                s[c] = text;
                return QString::number(contactFeatureOn(s));
            }
            case cell::Autoload:
                return QString::number(ProgramSettings::isTrue(text));
            case cell::NewFollowupCallCheck:
            case cell::NewCloseCallCheck:
            case cell::NewOpenAutoDateTime:
                return QString::number(stampSetting(text));
            case cell::MailNotification:
                // Only the exact text "0" is told apart; the default "1" and each bad value read
                // alike.
                return QString::number(text == QLatin1String("0"));
            default:
                // The value and the default then both read as empty, so the comparison says
                // nothing about these cells, and the dialog checks have to cover them.
                return {};
        }
    }

    // The way back from a cell to its button group. It relies on no two groups sharing a cell; a
    // cell without buttons gives no group.
    static std::optional<options::Group> groupOf(int c) {
        for (const options::GroupDef& d : options::groups())
            if (d.cell == c)
                return d.group;
        return std::nullopt;
    }

private slots:
    void emptyStoreGivesDefaults() {
        test::TestEnv env;
        auto& s = env.ctx->settings;
        // Marks each cell first, so a cell that load leaves alone can be told from one that it
        // sets to an empty text.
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
            // A cell missing from the map must still hold the marker. This way the loop also
            // catches a load that writes into cells it should not touch.
            const QString want = expected.value(i, QStringLiteral("<empty>"));
            // The message carries the cell number, which a plain comparison inside the loop would
            // not show.
            QVERIFY2(s[i] == want, qPrintable(QStringLiteral("cell %1: %2").arg(i).arg(s[i])));
        }
        QVERIFY(ProgramSettings::defaultHelpLocation().endsWith(QLatin1String("/default-prg.htm")));
        QVERIFY(!s.flag(cell::Autoload));
    }

    void rolvexKeysComeFromItsOwnApplication() {
        test::TestEnv env;
        env.store->write("Rolvex", "Database", "Dbpath", "/data/rolvex.mdb");
        env.store->write("Rolvex", "Admin", "ExePath", "/opt/rolvex/rolvex");
        // The same key name under the wrong application, as a decoy: load must take the path from
        // Rolvex.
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
        // -1 counts as true but 1 does not; apart from the word "true" in any letter case it is
        // the only text accepted.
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
        // The number in each value is the cell index, so "v2" must come from cell 2. First Time is
        // written as False whatever its cell holds. Comparing whole maps fails on an extra key as
        // well as on a missing one; Cereal, for instance, is loaded but not saved.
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
        // The Rolvex paths are read from the other application's settings, and saving must not
        // create a file for it.
        QVERIFY(!QFile::exists(env.path("config/Rolvex.ini")));
    }

    void wizardSaveWritesExactlyItsKeys() {
        test::TestEnv env;
        fillDistinct(env.ctx->settings);
        QVERIFY(SetWizSaveProgramSettings(*env.ctx));
        // Fewer keys than the normal save. Check Mail Time and Help Location are written with
        // their defaults although the cells hold v3 and v13, and the program folder and version
        // numbers do not come from the cells at all.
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
        // The rows use characters that mean something in an ini file or to QSettings: a comma
        // separates list entries, a semicolon starts a comment, blanks at the ends can be trimmed,
        // and a leading @ marks an encoded value.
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
        // A second object, so that the value must come from the store and not from the cell it was
        // set in.
        ProgramSettings again;
        again.load(*env.store);
        QCOMPARE(again[cell::LastSearchData], value);
    }

    // Values a hand edit or another program may leave: out of range,
    // negative, too large, beyond any number, text, empty. None crashes; the
    // core acts on each as on the default, the options dialog refuses it with
    // its message or shows button 0 (text reads as 0), a window keeps its
    // current geometry or reports the value, and what is written back is the
    // untouched text or a valid value, never a new bad one.
    void badStoredValues_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("cell");
        QTest::addColumn<QString>("value");
        // The groups have two or three buttons, so 7 and -5 name none of them. The twenty digits
        // exceed a 64-bit integer, and 1e400 exceeds a double, which ends near 1.8e308.
        const QStringList values{"7", "-5", "99999999999999999999", "1e400", "abc", ""};
        const std::pair<const char*, int> settings[] = {
            {"Check Mail Time", cell::CheckMailTime},
            {"Cereal", cell::Cereal},
            {"Autoload", cell::Autoload},
            {"New Call Saved", cell::NewCallSaved},
            {"New Followup Call Check", cell::NewFollowupCallCheck},
            {"New Close Call Check", cell::NewCloseCallCheck},
            {"Resolution Stats", cell::ResolutionStats},
            {"New Open Auto Date-Time", cell::NewOpenAutoDateTime},
            {"Update Close Call", cell::UpdateCloseCall},
            {"Modify Close Call", cell::ModifyCloseCall},
            {"Delete Close Call", cell::DeleteCloseCall},
            {"View Close Call", cell::ViewCloseCall},
            {"Results Display", cell::ResultsDisplay},
            {"After Results", cell::AfterResults},
            {"Last Data Option", cell::LastDataOption},
            {"Mail Notification", cell::MailNotification},
            {"KB Prompt", cell::KBPrompt},
            {"Stats Add", cell::StatsAdd},
        };
        // 18 settings with 6 values each give 108 rows, named like "KB Prompt=7".
        for (const auto& [key, c] : settings)
            for (const QString& v : values)
                QTest::addRow("%s=%s", key, qPrintable(v)) << "Settings" << key << c << v;
        // Two windows, four keys and eight values give 64 more rows. The values at the ends of the
        // int range are added because converting between pixels and twips could overflow there. A
        // cell of -1 marks these rows as window geometry.
        for (const char* section : {"Search", "MainForm"})
            for (const char* key : {"Top", "Width", "Height", "WindowState"})
                for (const QString& v : values + QStringList{"-2147483647", "2147483647"})
                    QTest::addRow("%s/%s=%s", section, key, qPrintable(v))
                        << section << key << -1 << v;
    }
    void badStoredValues() {
        QFETCH(QString, section);
        QFETCH(QString, key);
        // This variable does not hide the namespace of the same name: in front of :: only
        // namespaces and types are looked up, so cell::CheckMailTime still works below.
        QFETCH(int, cell);
        QFETCH(QString, value);
        test::TestEnv env;
        env.store->write("Helvara", section, key, value);
        if (cell < 0) {
            if (key == u"WindowState" && section != u"MainForm")
                return;  // read for the main window only
            // Valid starting values that the checks below can recognise if the stored one is not
            // taken over.
            const WindowGeometry design{10, 20, 300, 200, 0};
            WindowGeometry g = design;
            // Two outcomes are allowed. Either the call returns, and then the value must be a
            // number, or it throws a type mismatch, and then the value is no number or lies beyond
            // the int range.
            try {
                restoreWindowGeometry(*env.store, section, g);
                QVERIFY2(readNumber(value), "a value that is no number must be reported");
            } catch (const Error& e) {
                QCOMPARE(e.number(), err::TypeMismatch);
                // Written as "not within the limit" so that NaN, which fails each ordered
                // comparison, would count as out of range too.
                QVERIFY(!readNumber(value) || !(std::abs(*readNumber(value)) <= 2147483647.0));
            }
            // The design geometry, or a stored value a window can have.
            QVERIFY(g.width == design.width || (g.width > 0 && g.width <= kMaxWindowPixels));
            QVERIFY(g.height == design.height || (g.height > 0 && g.height <= kMaxWindowPixels));
            QVERIFY(g.top == design.top || std::abs(g.top) <= kMaxWindowPixels);
            // Written back as read: in range, never an overflow.
            saveWindowGeometry(*env.store, section, g);
            // The store holds twips and the geometry pixels. The expected product is calculated in
            // double, so it cannot overflow here, while an int overflow during saving would show
            // as a difference.
            const double top = env.store->read("Helvara", section, "Top").toDouble();
            QCOMPARE(top, double(g.top) * kTwipsPerPixel);
            return;
        }

        ProgramSettings defaults;
        // A store in another folder without settings supplies the defaults to compare with.
        defaults.load(SettingsStore(env.path(QStringLiteral("empty"))));
        auto& s = env.ctx->settings;
        s.load(*env.store);
        QCOMPARE(s[cell], value);  // read as stored, converted nowhere
        const QString read = reading(cell, value);
        // The mail time is the one exception to acting like the default: a finite number above 1
        // is used as it stands, so 7 may lead to other checks than the default 1. A value whose
        // leading number is not finite gets no such exception.
        const bool honoured = cell == cell::CheckMailTime && readNumber(value).value_or(0) > 1 &&
                              std::isfinite(leadingNumber(value));  // no range test
        if (!honoured)
            QCOMPARE(read, reading(cell, defaults[cell]));

        // A refused value ends the load with an exception. The test goes on with the same form,
        // since OK must also work after a load that stopped early.
        options::OptionsForm form(env.ws);
        bool refused = false;
        try {
            form.load(s);
        } catch (const Error& e) {
            refused = true;
            QCOMPARE(e.number(), options::kNoSuchButton);
            // The message must quote the stored text unchanged, even the twenty digits, so the
            // user can find the bad entry.
            QVERIFY(e.message().contains(QLatin1Char('\'') + value + QLatin1Char('\'')));
        }
        const std::optional<options::Group> group = groupOf(cell);
        const std::optional<double> number = readNumber(value);
        // A whole number outside the buttons is refused; text reads as 0.
        QCOMPARE(refused, group && number.has_value() && *number != 0);
        // Unreadable text selects button 0, not the default: KB Prompt shows 0 here although its
        // default is 2.
        if (group && !refused)
            QCOMPARE(form.selected(*group), 0);
        form.save(s);  // what the dialog's OK hands to SaveProgramSettings
        const QString back = s[cell];
        if (cell == cell::CheckMailTime) {
            // The save may replace the text, as "abc" becomes "0", but the result must be a finite
            // number that leads to the same checks as before.
            QVERIFY2(std::isfinite(leadingNumber(back)) && readNumber(back), qPrintable(back));
            QCOMPARE(reading(cell, back), read);
        } else if (group && back != value) {
            // The number of captions is the number of buttons, so a rewritten value must lie
            // between 0 and one less than that.
            QVERIFY(back.toInt() >= 0 && back.toInt() < options::groupDef(*group).captions.size());
        } else {
            // Reached when the text was not rewritten or the cell has no button group: it must
            // then equal what was stored.
            QCOMPARE(back, value);
        }
    }

    void unwritableStoreIsReportedAndStopsTheSave() {
        test::TestEnv env;
        // A folder of that name blocks the write even for a user such as root, whom file
        // permissions would not stop.
        QVERIFY(QDir().mkpath(env.path("config/Helvara.ini")));  // a folder where the file goes
        env.ctx->settings.fill("x");
        QVERIFY(!SaveProgramSettings(*env.ctx));
        // A single box shows that the save stops at the first failure and does not report each key
        // in turn.
        QCOMPARE(env.ws.boxes.size(), 1);
        QCOMPARE(env.ws.boxes[0].title, QString("Error Message"));
        // The prompt ends with the procedure that failed and the error number in brackets.
        QVERIFY(env.ws.boxes[0].prompt.endsWith("Proc.SaveProgramSettings (75)"));
    }
};

QTEST_GUILESS_MAIN(TestProgramSettings)
#include "test_program_settings.moc"
