// A second workstation for the tests: works on one database file in its own
// process, driven by its arguments and by lines on standard input.
//
//   dbpeer insert <path> <count> <tag>   adds rows "<tag>-<i>" to NatureLevel1
//   dbpeer read <path> <milliseconds>    reads NatureLevel1 over and over
//   dbpeer hold <path>                   opens the file, says "ready"; then
//                                        "insert <count> <tag>" lines, "quit"
//   dbpeer lock <path>                   adds a row in a transaction it keeps
//                                        open until a line arrives
//   dbpeer compact <path> <backup>       compacts the file
//   dbpeer delete-call <path> <number>   deletes the call with that RecordID
#include <QCoreApplication>
#include <QElapsedTimer>
#include <iostream>
#include <string>

#include "data/Database.h"
#include "data/DatabaseFiles.h"

using namespace hv;

namespace {

const QString kTable = QStringLiteral("NatureLevel1");

void say(const char* word) {
    std::cout << word << std::endl;
}

void insertRows(Database& db, int count, const QString& tag) {
    for (int i = 0; i < count; ++i)
        db.insert(kTable, {{"Nature", QStringLiteral("%1-%2").arg(tag).arg(i)}});
}

int run(const QStringList& args) {
    const QString command = args.value(1);
    const QString path = args.value(2);
    if (command == u"compact") {
        say("start");
        compactFile(path, args.value(3));
        say("done");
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
    } else if (command == u"delete-call") {
        db.remove(QStringLiteral("Helvara"),
                  {QStringLiteral("RecordID = ?"), {args.value(3).toLongLong()}});
    } else if (command == u"hold") {
        db.count(kTable);
        say("ready");
        std::string line;
        while (std::getline(std::cin, line)) {
            const QStringList words = QString::fromStdString(line).split(u' ');
            if (words.value(0) == u"insert")
                insertRows(db, words.value(1).toInt(), words.value(2));
            if (words.value(0) == u"quit")
                break;
            say("ok");
        }
    } else if (command == u"lock") {
        db.transaction([&] {
            db.insert(kTable, {{"Nature", "locked"}});
            say("ready");
            std::string line;
            std::getline(std::cin, line);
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
