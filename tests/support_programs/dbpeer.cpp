// A second workstation for the tests: works on one database file in its own
// process, driven by its arguments and by lines on standard input.
//
//   dbpeer insert <path> <count> <tag>   adds rows "<tag>-<i>" to NatureLevel1
//   dbpeer read <path> <milliseconds>    reads NatureLevel1 over and over
//   dbpeer hold <path>                   opens the file, says "ready"; then
//                                        "insert <count> <tag> [pause ms]" and
//                                        "newcall <caller> <problem>" lines
//                                        (each answered "ok"), "quit"
//   dbpeer lock <path>                   adds a row in a transaction it keeps
//                                        open until a line arrives
//   dbpeer compact <path> <backup>       compacts the file
//   dbpeer repair <path> <backup>        repairs the file
//   dbpeer add <path> <table> <column>=<value>...   adds one row
//   dbpeer delete <path> <table> <column> <value>  deletes the rows that match
//   dbpeer delete-held <path> <table> <column> <value> <ms>
//                                        deletes in a transaction, says
//                                        "ready" and commits after ms
//   dbpeer add-held <path> <table> <ms> <column>=<value>...
//                                        adds one row in a transaction, says
//                                        "ready" and commits after ms
//   dbpeer deleteuser <path> <name>      deletes the Users account of that name
//   dbpeer delete-call <path> <number>   deletes the call with that RecordID
//   dbpeer update-call <path> <number> <who> <comments>
//                                        saves the call with those comments
//                                        as the update screen does, as <who>
//   dbpeer attach <path> <number> <file> keeps the file with that call
//   dbpeer newcall <path> <caller> <problem>   logs a call as the new-call
//                                        screen saves it and prints its number
//   dbpeer adminlogin <path> <settings folder> <name> <password>
//                                        logs in at a workstation whose
//                                        settings are in that folder; prints
//                                        "administration" or "refused"
//   dbpeer intake-killed <path> <port> <user> <password> <ca file>
//                                        takes the mail of the IMAP server on
//                                        127.0.0.1 into the calls and kills
//                                        itself (SIGKILL) after storing the
//                                        first message, before marking it
//   dbpeer work ... / dbpeer soak ...    the crash and soak writers (workloads.cpp)
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <csignal>
#include <iostream>
#include <string>

#include "SampleCall.h"
#include "app/AppContext.h"
#include "attachments/Attachments.h"
#include "base/ErrorReporter.h"
#include "base/ScriptedWindowSystem.h"
#include "base/SettingsStore.h"
#include "calls/CallWrite.h"
#include "data/Database.h"
#include "data/DatabaseFiles.h"
#include "mail/ImapMailbox.h"
#include "mail/IntakePoll.h"
#include "users/Login.h"
#include "workloads.h"

using namespace hv;

namespace {

const QString kTable = QStringLiteral("NatureLevel1");

void say(const char* word) {
    std::cout << word << std::endl;
}

void insertRows(Database& db, int count, const QString& tag, int pauseMs = 0) {
    for (int i = 0; i < count; ++i) {
        db.insert(kTable, {{"Nature", QStringLiteral("%1-%2").arg(tag).arg(i)}});
        // A person at a workstation leaves gaps between writes.
        if (pauseMs > 0)
            QThread::msleep(pauseMs);
    }
}

Where matching(const QString& column, const QString& value) {
    return {QLatin1Char('"') + column + QStringLiteral("\" = ?"), {value}};
}

qint64 newCall(Database& db, const QString& caller, const QString& problem) {
    // Logged by the user the sample call names as its opener.
    return saveHelvaraRecord(db, test::sampleCall(caller, problem),
                             {QDateTime::currentDateTime(), QStringLiteral("Ann Archer")});
}

int run(const QStringList& args) {
    const QString command = args.value(1);
    const QString path = args.value(2);
    if (command == u"work" || command == u"soak")
        return peer::runWorkload(args);
    if (command == u"compact" || command == u"repair") {
        say("start");
        if (command == u"compact")
            compactFile(path, args.value(3), MaintenanceTarget::Calls);
        else
            repairFile(path, args.value(3), MaintenanceTarget::Calls);
        say("done");
        return 0;
    }
    if (command == u"adminlogin") {
        ScriptedWindowSystem ws;
        ws.answer(Answer::Ok);
        SettingsStore store(args.value(3));
        AppInfo info;
        info.programFolder = args.value(3);
        AppContext ctx(ws, store, info);
        ctx.db.calls = Database::open(path);
        const bool admin = login(ctx, args.value(4), args.value(5)) == LoginOutcome::Administration;
        say(admin ? "administration" : "refused");
        return 0;
    }
    Database db = Database::open(path);
    if (command == u"insert") {
        insertRows(db, args.value(3).toInt(), args.value(4));
    } else if (command == u"read") {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < args.value(3).toInt()) {
            db.select({kTable});
            db.count(kTable);
        }
    } else if (command == u"newcall") {
        std::cout << newCall(db, args.value(3), args.value(4)) << std::endl;
    } else if (command == u"delete-call") {
        db.remove(QStringLiteral("Helvara"),
                  {QStringLiteral("RecordID = ?"), {args.value(3).toLongLong()}});
    } else if (command == u"update-call") {
        const qint64 number = args.value(3).toLongLong();
        std::optional<CallForm> call = loadCall(db, QStringLiteral("Helvara"), number);
        if (!call)
            return 1;
        call->comments = args.value(5);
        if (!saveCall(db, number, *call, CallWrite::UpdateSave,
                      {QDateTime::currentDateTime(), args.value(4)}))
            return 1;
    } else if (command == u"attach") {
        const NewAttachment file = readAttachmentFile(args.value(4), 10, QStringLiteral("Peer"),
                                                      QDateTime::currentDateTime());
        writeAttachmentChanges(db, args.value(3).toLongLong(), {{file}, {}}, 10);
    } else if (command == u"intake-killed") {
        mail::ImapAccount account;
        account.server = QStringLiteral("127.0.0.1");
        account.port = args.value(3).toInt();
        account.user = args.value(4);
        account.password = args.value(5);
        account.caFile = args.value(6);
        mail::ImapMailbox mailbox(account);
        mail::IntakePoll poll(QStringLiteral("peer"));
        poll.afterStored = [](qint64) { std::raise(SIGKILL); };
        ScriptedWindowSystem ws;
        ErrorReporter log(ws, QDir::tempPath());
        poll.run(
            db, mailbox,
            {QStringLiteral("Peer"), QStringLiteral("Software"), QStringLiteral("Editor"),
             QStringLiteral("Head Office"), QStringLiteral("Floor 1"), 10},
            [] { return QDateTime::currentDateTime(); }, log);
    } else if (command == u"hold") {
        db.count(kTable);
        say("ready");
        std::string line;
        while (std::getline(std::cin, line)) {
            const QStringList words = QString::fromStdString(line).split(u' ');
            if (words.value(0) == u"insert")
                insertRows(db, words.value(1).toInt(), words.value(2), words.value(3).toInt());
            if (words.value(0) == u"newcall")
                newCall(db, words.value(1), words.mid(2).join(u' '));
            if (words.value(0) == u"quit")
                break;
            say("ok");
        }
    } else if (command == u"deleteuser") {
        if (db.remove(QStringLiteral("Users"),
                      {QStringLiteral("\"UserName\" = ?"), {args.value(3)}}) == 0) {
            std::cerr << "no such account" << std::endl;
            return 1;
        }
    } else if (command == u"lock") {
        db.transaction([&] {
            db.insert(kTable, {{"Nature", "locked"}});
            say("ready");
            std::string line;
            std::getline(std::cin, line);
        });
    } else if (command == u"add") {
        Record row;
        for (const QString& pair : args.mid(4)) {
            const qsizetype eq = pair.indexOf(u'=');
            row.set(pair.left(eq), pair.mid(eq + 1));
        }
        db.insert(args.value(3), row);
    } else if (command == u"delete") {
        db.remove(args.value(3), matching(args.value(4), args.value(5)));
    } else if (command == u"add-held") {
        // add-held PATH TABLE MS COLUMN=VALUE...: committed MS after "ready".
        Record row;
        for (const QString& pair : args.mid(5)) {
            const qsizetype eq = pair.indexOf(u'=');
            row.set(pair.left(eq), pair.mid(eq + 1));
        }
        db.transaction([&] {
            db.insert(args.value(3), row);
            say("ready");
            QThread::msleep(args.value(4).toInt());
        });
    } else if (command == u"delete-held") {
        db.transaction([&] {
            db.remove(args.value(3), matching(args.value(4), args.value(5)));
            say("ready");
            QThread::msleep(args.value(6).toInt());
        });
    } else {
        std::cerr << "unknown command" << std::endl;
        return 2;
    }
    say("done");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    try {
        return run(app.arguments());
    } catch (const Error& e) {
        std::cerr << e.number() << ' ' << e.message().toStdString() << std::endl;
        return 1;
    }
}
