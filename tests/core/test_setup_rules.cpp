/*
 * Checks how a profile is written and read back, and which database paths the setup wizard
 * accepts. The profile tests turn settings into text or a file, read it again and compare fields,
 * including after a failed read. The path tests build a small folder of real files and links, pass
 * typed names to takeNewPaths, and look at both the refusal and the settings it leaves behind.
 * Tests that touch the disk or a context make their own TestEnv, so none depends on another having
 * run first.
 */
#include <unistd.h>
#include <QtTest>

#include "TestEnv.h"
#include "app/AppContext.h"
#include "base/ProgramSettings.h"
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

// Creates an empty file, relative to the current folder, so InFolder must already be in place. A
// failed QVERIFY returns from this helper only; the calling test is marked failed but runs on.
void touch(const QString& path) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

// Runs from a folder of its own, with that folder as the user's home.
struct InFolder {
    // The old folder and HOME are read in the initialiser list, before the body changes either.
    // Both must move: plain relative names follow the current folder, while "~" and QDir::home()
    // follow HOME.
    explicit InFolder(const QString& folder)
        : oldCurrent(QDir::currentPath()), oldHome(qgetenv("HOME")) {
        QDir::setCurrent(folder);
        qputenv("HOME", QFile::encodeName(folder));
    }
    ~InFolder() {
        QDir::setCurrent(oldCurrent);
        qputenv("HOME", oldHome);
    }
    QString oldCurrent;
    QByteArray oldHome;
};

}  // namespace

class TestSetupRules : public QObject {
    Q_OBJECT
private slots:
    void plainProfileIsSevenLines() {
        const QByteArray text = profileText(profileSettings("/srv/hv9.mdb", "/srv/kb9.mdb"));
        // The header comes first, then the six settings in a fixed order, each line ending in
        // CRLF, the last one too. Values without special characters are written bare, with no
        // quotes.
        QCOMPARE(text, QByteArray("Helvara 9.x Global Profile\r\n/srv/hv9.mdb\r\n1\r\n"
                                  "/srv/kb9.mdb\r\nFalse\r\nTrue\r\n") +
                           ProgramSettings::defaultHelpLocation().toUtf8() + "\r\n");
    }

    // Each path holds something that a bare field would lose: unquoted, "/srv/Sales,
    // North/hv9.mdb" would come back as "/srv/Sales", and the last row would lose its trailing
    // blank.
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
        // The later fields are checked too, since a path split at its comma could push them out of
        // place.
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
        // Three lines of the seven. The second is a usable call path, so a reader that assigned
        // fields as it went would replace "kept" with "/a.mdb" before noticing the end.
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

    // SetWiz9's Next against the files chosen on the earlier pages, typed in
    // every spelling that names them.
    void newPathsNeverNameAnExistingFile_data() {
        QTest::addColumn<QString>("calls");
        QTest::addColumn<QString>("kb");
        QTest::addColumn<bool>("callsShown");
        QTest::addColumn<QString>("title");  // empty: taken
        // Tells which box the refusal must point at: true for the call database, false for the
        // knowledge base. It isn't checked in rows with an empty title.
        QTest::addColumn<bool>("onCalls");
        const QString fileError = "File Error";
        QTest::newRow("old knowledge base, relative") << "new"
                                                      << "oldkb" << true << fileError << false;
        // Only oldkb.mdb is on disk, so on a case-sensitive file system the refusal depends on
        // ignoring case as well as on folding "./sub/..".
        QTest::newRow("old knowledge base, dotted")
            << "new"
            << "./sub/../oldkb.MDB" << true << fileError << false;
        QTest::newRow("old call database from home") << "~/old"
                                                     << "kb" << true << fileError << true;
        QTest::newRow("through a link") << "new"
                                        << "kblink" << true << fileError << false;
        // hard.mdb and old.mdb are two names of one file with no link to follow, so comparing
        // resolved paths can't show that they match.
        QTest::newRow("through a hard link") << "hard"
                                             << "kb" << true << fileError << true;
        QTest::newRow("through a linked folder") << "new"
                                                 << "dirlink/nature" << true << fileError << false;
        QTest::newRow("calls over the old knowledge base") << "oldkb"
                                                           << "kb" << true << fileError << true;
        // With the call row hidden the old call database stays in use, so the knowledge base may
        // not take its name.
        QTest::newRow("kept call database under the new knowledge base")
            << ""
            << "old.mdb" << false << fileError << false;
        // Neither file exists yet, but samelink.mdb points to same.mdb, so creating both would
        // give one file. This clash has a title of its own.
        QTest::newRow("both the same through a link not yet made")
            << "same"
            << "samelink" << true << "Same File Name" << true;
        QTest::newRow("emptied box") << ""
                                     << "kb" << true << fileError << true;
        QTest::newRow("blank box") << "new"
                                   << "  " << true << fileError << false;
        QTest::newRow("folder only") << "~/"
                                     << "kb" << true << fileError << true;
        QTest::newRow("new files") << "~/new"
                                   << "sub/kb" << true << QString() << false;
        // An empty call path is accepted here because its row is hidden; the "emptied box" row has
        // the same text but is shown, and is refused.
        QTest::newRow("hidden row left alone") << ""
                                               << "sub/kb" << false << QString() << false;
    }
    void newPathsNeverNameAnExistingFile() {
        QFETCH(QString, calls);
        QFETCH(QString, kb);
        QFETCH(bool, callsShown);
        QFETCH(QString, title);
        QFETCH(bool, onCalls);
        test::TestEnv env;
        // Declared after env, so it is destroyed first and the process leaves the folder before
        // env goes.
        InFolder here(env.dir.path());
        QVERIFY(QDir().mkpath("sub"));
        for (const char* name : {"old.mdb", "oldkb.mdb", "sub/nature.mdb"})
            touch(name);
        // The relative target is kept as text and resolved from the link's own folder, here the
        // same one.
        QVERIFY(QFile::link("oldkb.mdb", "kblink.mdb"));
        QVERIFY(QFile::link(env.path("sub"), "dirlink"));
        QVERIFY(QFile::link("same.mdb", "samelink.mdb"));  // dangling until made
        // QFile::link makes symbolic links only, so the hard link needs the POSIX call, and
        // old.mdb must exist by then.
        QCOMPARE(::link("old.mdb", "hard.mdb"), 0);
        WizardState state;
        state.oldCallPath = env.path("old.mdb");
        state.oldKnowledgePath = env.path("oldkb.mdb");
        state.naturePath = env.path("sub/nature.mdb");
        state.callDbIsCurrent = !callsShown;
        // Set beforehand so that a refusal can be seen to leave it alone, and so that the hidden
        // row has a value to keep.
        env.ctx->settings[cell::HelvaraDatabase] = state.oldCallPath;

        NewPaths paths{calls, kb, callsShown, true};
        const std::optional<Refusal> refusal = takeNewPaths(*env.ctx, state, paths);
        if (!title.isEmpty()) {
            // Must come before the dereferences below: on an empty optional it ends the test here.
            QVERIFY(refusal);
            QCOMPARE(refusal->title, title);
            QCOMPARE(refusal->onCalls, onCalls);
            QCOMPARE(env.ctx->settings[cell::HelvaraDatabase], state.oldCallPath);
            QVERIFY(env.ctx->settings[cell::KnowledgeBaseDatabase].isEmpty());
            return;
        }
        QVERIFY(!refusal);
        // Absolute paths are stored, so the program finds them from any folder.
        const QString wantCalls = callsShown ? QDir::home().filePath("new.mdb") : state.oldCallPath;
        // Home and current folder are both env's folder here, so "~/new" becomes new.mdb in it and
        // "sub/kb" becomes sub/kb.mdb.
        QCOMPARE(env.ctx->settings[cell::HelvaraDatabase], wantCalls);
        QCOMPARE(env.ctx->settings[cell::KnowledgeBaseDatabase],
                 QDir::current().filePath("sub/kb.mdb"));
        // The caller's paths are updated as well: "sub/kb" comes back in the absolute form that
        // was stored.
        QCOMPARE(paths.knowledgeBase, env.ctx->settings[cell::KnowledgeBaseDatabase]);
    }

    // A server database's URI is no path: stored as typed, without an
    // extension, and two of them are the same only when equal.
    void serverUrisAreTakenAsGiven() {
        test::TestEnv env;
        const QString calls = QStringLiteral("postgresql://db.example/helvara?sslmode=require");
        const QString kb = QStringLiteral("postgresql://db.example/helvara_kb?sslmode=require");
        WizardState state;
        // The leading blank is expected to be trimmed; the rest of the URI, query included, must
        // come through unchanged.
        NewPaths paths{u' ' + calls, kb, true, true};
        QVERIFY(!takeNewPaths(*env.ctx, state, paths));
        QCOMPARE(env.ctx->settings[cell::HelvaraDatabase], calls);
        QCOMPARE(env.ctx->settings[cell::KnowledgeBaseDatabase], kb);

        NewPaths same{calls, calls, true, true};
        const std::optional<Refusal> refusal = takeNewPaths(*env.ctx, state, same);
        QVERIFY(refusal);
        QCOMPARE(refusal->title, QStringLiteral("Same File Name"));
        // A URI doesn't match a local path merely because both end in "helvara".
        QVERIFY(!sameFile(calls, env.path("helvara")));
    }

    void folderOfAndExtension() {
        // The folder keeps its closing separator, in either slash style, so a file name can be
        // appended directly. A path that already ends in one gives its parent, and a bare name
        // gives an empty string.
        QCOMPARE(folderOf("/srv/help/hv9.mdb"), QStringLiteral("/srv/help/"));
        QCOMPARE(folderOf("C:\\HV\\hv9.mdb"), QStringLiteral("C:\\HV\\"));
        QCOMPARE(folderOf("/srv/help/"), QStringLiteral("/srv/"));
        QCOMPARE(folderOf("hv9.mdb"), QString());
        QCOMPARE(withDatabaseExtension("/a/calls"), QStringLiteral("/a/calls.mdb"));
        QCOMPARE(withDatabaseExtension("/a/calls.MdB"), QStringLiteral("/a/calls.MdB"));
        // Only .mdb, in any case, counts as the extension; another ending is kept and .mdb added
        // after it.
        QCOMPARE(withDatabaseExtension("/a/calls.db"), QStringLiteral("/a/calls.db.mdb"));
    }
};

// Runs the tests under QCoreApplication, so no display is needed. The .moc include follows because
// the Q_OBJECT class is defined in this source file rather than in a header.
QTEST_GUILESS_MAIN(TestSetupRules)
#include "test_setup_rules.moc"
