/*
 * Checks the files kept with a call, from the rules for names and sizes through storage to opening
 * them on the desktop. Env supplies two saved calls in databases that start without an attachment
 * table. The tests write either through Env::save, which stores the call and its files together,
 * or straight through writeAttachmentChanges, and read back with listAttachments and
 * attachmentContents. Tests that need a database build their own, so none relies on rows another
 * one left.
 */
#include <QtTest>

#include <sys/stat.h>

#include "Peer.h"
#include "SampleCall.h"
#include "TestEnv.h"
#include "app/DatabaseJobs.h"
#include "attachments/AttachmentRules.h"
#include "attachments/Attachments.h"
#include "calls/CallWrite.h"
#include "calls/KnowledgeBase.h"
#include "data/AttachmentTable.h"
#include "data/Salvage.h"
#include "data/Schema.h"

using namespace hv;

namespace {

// Files as an earlier release made them: no attachment table.
Database olderFile(const QString& path, const QList<LayoutTable>& layout) {
    // Creates just what the layout lists, each table before its indexes. The layouts Env passes
    // hold no Attachments table, which olderFilesGetTheTableWhenOpened confirms before it goes on.
    Database db = Database::create(path);
    for (const LayoutTable& t : layout) {
        db.createTable(t.table);
        for (const IndexDef& i : t.indexes)
            db.createIndex(t.table.name, i);
    }
    return db;
}

// An attachment ready to be written. Its media type is worked out from name and bytes, while the
// person and the time are fixed so that a test can compare them after reading back.
NewAttachment file(const QString& name, const QByteArray& bytes) {
    return {name, attachments::mediaTypeOf(name, bytes), bytes, QStringLiteral("Ann Archer"),
            QDateTime(QDate(2026, 12, 16), QTime(9, 30))};
}

// Bytes a text column would never hold: zeros and every byte value.
QByteArray binary(int size) {
    QByteArray b(size, '\0');
    // 7 and 256 share no factor, so each full run of 256 bytes holds every value once: index 0
    // gives 0, index 37 gives 3 (259 less 256), and index 256 gives 0 again.
    for (int i = 0; i < size; ++i)
        b[i] = char(i * 7 % 256);
    return b;
}

// Keeps the order of the list, so comparing the names also checks the order in which the files are
// listed.
QStringList names(const QList<AttachmentInfo>& list) {
    QStringList n;
    for (const AttachmentInfo& a : list)
        n << a.fileName;
    return n;
}

// Hands the path back so that the call can stand inside another one. The file is closed when f
// goes out of scope, before the caller reads it.
QString writeFile(const QString& path, qint64 size) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(size, 'x'));
    return path;
}

// Two calls, so that a test can show that work on the files of one leaves the other's alone. Both
// databases must exist before the constructor saves the calls.
struct Env : test::TestEnv {
    qint64 call = 0, other = 0;
    Env() {
        ctx->db.calls = olderFile(path("calls.hv9"), callDatabaseLayout());
        ctx->db.knowledgeBase = olderFile(path("kb.kb9"), knowledgeBaseLayout());
        call = saveHelvaraRecord(ctx->db.calls, test::sampleCall("Bob"), now);
        other = saveHelvaraRecord(ctx->db.calls, test::sampleCall("Cid"), now);
    }
    Database& calls() { return ctx->db.calls; }
    Database& kb() { return ctx->db.knowledgeBase; }
    // Saves the first call's form together with its attachment changes under a limit of 10 MB. It
    // returns false when the call no longer exists and throws when an attachment breaks a rule.
    bool save(const AttachmentChanges& changes, const CallForm& form) {
        return saveCall(calls(), call, form, CallWrite::UpdateSave, now, changes, 10);
    }
};

}  // namespace

// Files kept with a call: the table, the rules, the writes with the call.
class TestAttachments : public QObject {
    Q_OBJECT

private slots:
    // Runs before the first test, so that whatever is formatted by the default locale does not
    // vary with the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Each row pairs a name as it arrives with the name that is kept. The length limit counts
    // UTF-16 units, not visible characters: 100 emoji and ".png" make 204 units, and the kept 58
    // emoji with ".png" make 120.
    void namesFromOutsideAreSanitised_data() {
        QTest::addColumn<QString>("outside");
        QTest::addColumn<QString>("kept");
        QTest::newRow("plain") << "report.pdf"
                               << "report.pdf";
        // Only what follows the last slash or backslash counts as the name, whichever system the
        // path came from.
        QTest::newRow("folder") << "/etc/passwd"
                                << "passwd";
        QTest::newRow("climbing") << "../../.bashrc"
                                  << "bashrc";
        QTest::newRow("windows path") << "C:\\Users\\bob\\log.txt"
                                      << "log.txt";
        QTest::newRow("hidden") << ".profile"
                                << "profile";
        // When nothing usable is left, a fixed name stands in, so the result is never empty.
        // "logs/" ends up here too, as nothing follows its slash.
        QTest::newRow("dots only") << ".."
                                   << "attachment";
        QTest::newRow("empty") << ""
                               << "attachment";
        QTest::newRow("trailing folder") << "logs/"
                                         << "attachment";
        // Control characters are taken out without a replacement, so the letters around them close
        // up.
        QTest::newRow("controls") << QString("a\nb\tc\x01.txt") << "abc.txt";
        // U+202E makes the text after it display from right to left, so this program would look
        // like "invoiceexe.txt" in a list.
        QTest::newRow("direction override")
            << QString::fromUtf8("invoice\u202Etxt.exe") << "invoicetxt.exe";
        QTest::newRow("outer blanks and dots") << "  report.pdf. "
                                               << "report.pdf";
        QTest::newRow("unicode kept")
            << QString::fromUtf8("Grüße 日本.txt") << QString::fromUtf8("Grüße 日本.txt");
        // The stem gives way and the ending stays: four units are reserved for ".log", and the
        // result is exactly kMaxNameLength long.
        QTest::newRow("long keeps extension")
            << QString(300, u'a') + ".log"
            << QString(attachments::kMaxNameLength - 4, u'a') + ".log";
        QTest::newRow("long without extension")
            << QString(300, u'b') << QString(attachments::kMaxNameLength, u'b');
        // A pair cut in two would be an unreadable name.
        QTest::newRow("long emoji") << QString::fromUtf8("😀").repeated(100) + ".png"
                                    << QString::fromUtf8("😀").repeated(58) + ".png";
    }
    void namesFromOutsideAreSanitised() {
        QFETCH(QString, outside);
        QFETCH(QString, kept);
        QCOMPARE(attachments::sanitisedFileName(outside), kept);
    }

    void sizeLimitSetting() {
        test::TestEnv env;
        // Nothing has been stored yet, so this is the default.
        QCOMPARE(attachments::limitMegabytes(*env.store), 10);
        attachments::setLimitMegabytes(*env.store, 3);
        QCOMPARE(attachments::limitMegabytes(*env.store), 3);
        // Text without a leading number and negative numbers fall back to 10, while 0 is raised to
        // 1 and 99999 is cut to 1024. Blanks before the number and words after it do not matter.
        // "1e400" gives 1, not the upper bound.
        const std::pair<const char*, int> texts[] = {{"25", 25},      {" 7 MB", 7}, {"", 10},
                                                     {"abc", 10},     {"0", 1},     {"-5", 10},
                                                     {"99999", 1024}, {"1e400", 1}};
        for (auto [text, mb] : texts)
            QCOMPARE(attachments::limitFromText(QString::fromLatin1(text)), mb);
    }

    // The limit itself is still allowed: a file of exactly 1 MB is read, and one byte more is
    // refused.
    void fileOverTheLimitIsRefused() {
        test::TestEnv env;
        const qint64 mb = attachments::bytesOf(1);
        const NewAttachment fits =
            readAttachmentFile(writeFile(env.path("fits.bin"), mb), 1, "Ann", env.now);
        QCOMPARE(fits.contents.size(), mb);
        QCOMPARE(fits.fileName, QStringLiteral("fits.bin"));
        // Caught by hand because the error's number and text matter here: the user must learn
        // which file was refused and what the limit is.
        try {
            readAttachmentFile(writeFile(env.path("big.bin"), mb + 1), 1, "Ann", env.now);
            QFAIL("a file over the limit was read");
        } catch (const Error& e) {
            QCOMPARE(e.number(), err::FieldTooSmall);
            QVERIFY(e.message().contains("big.bin"));
            QVERIFY(e.message().contains("1 MB"));
        }
        // A file read under a higher limit is refused where it is written.
        Env db;
        QVERIFY_THROWS_EXCEPTION(
            Error,
            writeAttachmentChanges(db.calls(), db.call, {{file("a.bin", binary(mb + 1))}, {}}, 1));
        // The refused write left no row behind.
        QVERIFY(listAttachments(db.calls(), db.call).isEmpty());
        // A path without a file throws as well, instead of giving an empty attachment.
        QVERIFY_THROWS_EXCEPTION(Error, readAttachmentFile(env.path("missing"), 1, "Ann", env.now));
    }

    void olderFilesGetTheTableWhenOpened() {
        Env env;
        QVERIFY(!env.calls().hasTable("Attachments"));
        // Listing must cope with a database that has not been given the table yet.
        QVERIFY(listAttachments(env.calls(), env.call).isEmpty());  // no table, no files
        env.ctx->settings[cell::HelvaraDatabase] = env.calls().path();
        env.ctx->settings[cell::KnowledgeBaseDatabase] = env.kb().path();
        // Both are closed so that loadDatabase has to open them again from the paths in the
        // settings; the table is added in the course of that.
        env.calls().close();
        env.kb().close();
        loadDatabase(*env.ctx);
        QVERIFY(env.calls().hasTable("Attachments"));
        QVERIFY(env.kb().hasTable("Attachments"));
        QVERIFY(env.ws.boxes.isEmpty());
        ensureAttachmentTable(env.calls());  // a second time: nothing
        // Compared with the definition, so a repeated call can neither drop nor double a column.
        QCOMPARE(env.calls().columns("Attachments").size(), attachmentTable().table.columns.size());
    }

    void savedWithTheCallAndRemoved() {
        Env env;
        CallForm f = *loadCall(env.calls(), kCallTable, env.call);
        f.solution = "Reseated the tray";
        const QByteArray bytes = binary(5000);
        QVERIFY(env.save({{file("screen.png", bytes), file("log.txt", "line\n")}, {}}, f));
        // A second save adds to the files already there. A file without any bytes is accepted and
        // gets a row like the others.
        QVERIFY(env.save({{file("empty.txt", QByteArray())}, {}}, f));
        QList<AttachmentInfo> list = listAttachments(env.calls(), env.call);
        QCOMPARE(names(list), (QStringList{"screen.png", "log.txt", "empty.txt"}));
        QCOMPARE(list[0].size, 5000);
        // These bytes are no real picture; with contents that say nothing, the ending of the name
        // settles the type.
        QCOMPARE(list[0].mediaType, QStringLiteral("image/png"));
        QCOMPARE(list[1].mediaType, QStringLiteral("text/plain"));
        QCOMPARE(list[0].addedBy, QStringLiteral("Ann Archer"));
        QCOMPARE(list[0].addedAt, QDateTime(QDate(2026, 12, 16), QTime(9, 30)));
        QCOMPARE(attachmentContents(env.calls(), list[0].id), bytes);
        // An empty file reads back as empty contents, not as a missing record.
        QCOMPARE(attachmentContents(env.calls(), list[2].id).size(), 0);
        QVERIFY(listAttachments(env.calls(), env.other).isEmpty());

        // Removal names rows of this call only.
        QVERIFY(env.save({{}, {list[1].id}}, f));
        // The row belongs to the first call, so a removal asked for under the other call passes
        // without an error and "screen.png" stays.
        writeAttachmentChanges(env.calls(), env.other, {{}, {list[0].id}}, 10);
        QCOMPARE(names(listAttachments(env.calls(), env.call)),
                 (QStringList{"screen.png", "empty.txt"}));
        // An id can outlive its row, for instance in a list read earlier. Reading through it must
        // raise an error, not return empty contents.
        try {
            attachmentContents(env.calls(), list[1].id);
            QFAIL("a removed file was read");
        } catch (const Error& e) {
            QCOMPARE(e.number(), err::NoCurrentRecord);
        }
    }

    void failedSaveLeavesNoAttachment() {
        Env env;
        CallForm f = *loadCall(env.calls(), kCallTable, env.call);
        f.solution = "Never stored";
        // The second file breaks a rule after the call row and the first file
        // were written: the whole save goes back.
        NewAttachment broken = file("b.txt", "b");
        // A missing media type is what makes the second file fail.
        broken.mediaType.clear();
        QVERIFY_THROWS_EXCEPTION(Error, env.save({{file("a.txt", "a"), broken}, {}}, f));
        QVERIFY(listAttachments(env.calls(), env.call).isEmpty());
        // The sample call has no solution, so an empty one here shows that the change to the call
        // row was undone along with the first file.
        QCOMPARE(loadCall(env.calls(), kCallTable, env.call)->solution, QString());
        // A call another workstation deleted gets no files either.
        deleteCall(env.calls(), env.call, QDateTime::currentDateTime());
        // A vanished call is reported by the return value, not by an exception.
        QVERIFY(!env.save({{file("a.txt", "a")}, {}}, f));
        QVERIFY(listAttachments(env.calls(), env.call).isEmpty());
    }

    void deletingACallDeletesItsFilesOnly() {
        Env env;
        writeAttachmentChanges(env.calls(), env.call,
                               {{file("a.txt", "a"), file("b.txt", "b")}, {}}, 10);
        writeAttachmentChanges(env.calls(), env.other, {{file("c.txt", "c")}, {}}, 10);
        QVERIFY(deleteCall(env.calls(), env.call, QDateTime::currentDateTime()));
        // Counts the rows of the whole table, so files left without a call would show up, which a
        // list for one call might not reveal.
        QCOMPARE(env.calls().count("Attachments"), 1);
        QCOMPARE(names(listAttachments(env.calls(), env.other)), QStringList{"c.txt"});
        // Deleting a call that is already gone returns false.
        QVERIFY(!deleteCall(env.calls(), env.call, QDateTime::currentDateTime()));
    }

    void knowledgeBaseCopyKeepsTheFiles() {
        Env env;
        env.ctx->settings[cell::KBPrompt] = "0";
        const QByteArray bytes = binary(3000);
        writeAttachmentChanges(env.calls(), env.call,
                               {{file("a.bin", bytes), file("b.txt", "b")}, {}}, 10);
        const CallForm f = test::closedSampleCall("Bob", "Fixed");
        // The text of the entry comes from the form, but its files are looked up in the call
        // database under the number passed last. The entry's files are then listed under that same
        // number.
        QCOMPARE(copyToKnowledgeBase(*env.ctx, f, KbCopy::Update, env.call), KbCopyResult::Copied);
        QList<AttachmentInfo> kept = listAttachments(env.kb(), env.call);
        QCOMPARE(names(kept), (QStringList{"a.bin", "b.txt"}));
        QCOMPARE(attachmentContents(env.kb(), kept[0].id), bytes);

        // A second copy replaces the entry's files with the call's.
        const QList<AttachmentInfo> stored = listAttachments(env.calls(), env.call);
        // Takes "a.bin" away and adds "c.txt". A copy that merely appended would leave "a.bin" in
        // the entry and list "b.txt" twice.
        writeAttachmentChanges(env.calls(), env.call, {{file("c.txt", "c")}, {stored[0].id}}, 10);
        copyToKnowledgeBase(*env.ctx, f, KbCopy::Update, env.call);
        QCOMPARE(names(listAttachments(env.kb(), env.call)), (QStringList{"b.txt", "c.txt"}));

        // The entry outlives the call, files and all.
        deleteCall(env.calls(), env.call, QDateTime::currentDateTime());
        QCOMPARE(names(listAttachments(env.kb(), env.call)), (QStringList{"b.txt", "c.txt"}));
    }

    void secondWorkstationSeesAFileAdded() {
        Env env;
        ensureAttachmentTable(env.calls());
        // Read once before the file is added, so the later list has to pick up a change that this
        // connection did not make.
        QVERIFY(listAttachments(env.calls(), env.call).isEmpty());
        QFile log(env.path("peer.log"));
        log.open(QIODevice::WriteOnly);
        log.write("from the other desk\n");
        // Closed so that the bytes are on disk before the peer reads them.
        log.close();
        QVERIFY(test::Peer::runs(
            {"attach", env.calls().path(), QString::number(env.call), log.fileName()}));
        const QList<AttachmentInfo> list = listAttachments(env.calls(), env.call);
        QCOMPARE(names(list), QStringList{"peer.log"});
        QCOMPARE(attachmentContents(env.calls(), list[0].id), QByteArray("from the other desk\n"));
    }

    void compactionRepairAndSalvageKeepTheFiles() {
        Env env;
        const QByteArray bytes = binary(70000);  // several pages, zeros inside
        writeAttachmentChanges(env.calls(), env.call, {{file("dump.bin", bytes)}, {}}, 10);
        const QString path = env.calls().path();
        // Compaction, repair and salvage take paths and work on the file itself, so this
        // connection is closed first.
        env.calls().close();
        compactFile(path, env.path("HV9BACKUP.MDB"), MaintenanceTarget::Calls);
        // Works on the file that the compaction has just produced, so the contents must survive
        // both steps in a row.
        repairFile(path, env.path("HV9BACKUP.MDB"), MaintenanceTarget::Calls);
        const QString work = env.path("salvaged.hv9");
        QList<LayoutTable> layout = callDatabaseLayout();
        // The call layout does not include the attachment table. Added at the end, it is also the
        // last entry of the report checked below.
        layout << attachmentTable();
        const QList<SalvagedTable> report = detail::salvageInto(path, work, layout);
        QCOMPARE(report.last().table, QStringLiteral("Attachments"));
        QCOMPARE(report.last().saved, 1);
        QCOMPARE(report.last().lost, 0);
        // Checks both results: the original after compaction and repair, and the new file that the
        // salvage filled.
        for (const QString& p : {path, work}) {
            const Database db = Database::open(p);
            const QList<AttachmentInfo> list = listAttachments(db, env.call);
            QCOMPARE(names(list), QStringList{"dump.bin"});
            QCOMPARE(attachmentContents(db, list[0].id), bytes);
        }
    }

    void openedFromAPrivateFolderNeverRunnable() {
        // The name goes through the same cleaning as a stored one: the folders and the leading dot
        // are gone from the file on disk.
        const QString path = writeForOpening("../x/.notes.txt", "hello");
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("notes.txt"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("hello"));
        // Qt reports the current user's rights besides the owner's, so those two flags are masked
        // out. What remains must be reading and writing for the owner, with no right to execute
        // and none for others.
        QCOMPARE(f.permissions() & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        // Its folder and the folder above it are the user's alone.
        for (const QString& folder : {QFileInfo(path).absolutePath(),
                                      QFileInfo(QFileInfo(path).absolutePath()).absolutePath()}) {
            struct stat st {};
            QCOMPARE(::stat(folder.toLocal8Bit().constData(), &st), 0);
            // st_mode also carries the kind of file, so only the nine permission bits are
            // compared.
            QCOMPARE(st.st_mode & 0777, mode_t(0700));
        }
        // Two files of one name never meet.
        QVERIFY(writeForOpening("notes.txt", "other") != path);

        // Documents and pictures may be opened; scripts, launchers, programs and archives that can
        // be run may not. The contents are a single "x" throughout, so the names decide here. The
        // check after the loop turns this round: a picture's name with a program's media type is
        // refused too.
        const std::pair<const char*, bool> files[] = {{"notes.txt", true},     {"shot.png", true},
                                                      {"report.pdf", true},    {"setup.sh", false},
                                                      {"app.desktop", false},  {"tool.exe", false},
                                                      {"run.AppImage", false}, {"lib.jar", false}};
        for (auto [name, ok] : files) {
            const QString n = QString::fromLatin1(name);
            QVERIFY2(attachments::mayOpenWithDesktop(n, attachments::mediaTypeOf(n, "x")) == ok,
                     name);
        }
        // An ELF program named as a picture is still a program.
        QVERIFY(!attachments::mayOpenWithDesktop(
            "cat.png", attachments::mediaTypeOf("cat.bin", QByteArray("\x7f"
                                                                      "ELF\x02\x01\x01",
                                                                      7) +
                                                               QByteArray(64, '\0'))));
    }
};

// Runs the tests with a core application only, so no display is needed. The include after it
// brings in the meta-object code that a Q_OBJECT class defined in a source file requires.
QTEST_GUILESS_MAIN(TestAttachments)
#include "test_attachments.moc"
