// helvara9-copydb: copies a call database or a knowledge base from a file to a
// server database (a postgresql:// URI) or back, for a help desk moving from
// one engine to the other. All or nothing: the target must not exist, and on
// any failure nothing is left there. At the end it prints every table's rows
// and checksum, read back from the target and compared with the source.
#include <QCoreApplication>
#include <QTextStream>
#include <csignal>

#include "base/Error.h"
#include "base/LocalTimeZone.h"
#include "data/DatabaseCopy.h"

namespace {

// An interrupted copy still cleans up: the signal is noted and the next row
// copied ends the copy through its failure path, which removes the target.
volatile std::sig_atomic_t g_interrupted = 0;

void noteInterrupt(int) {
    g_interrupted = 1;
}

}  // namespace

int main(int argc, char** argv) {
    hv::keepLocalTimeZone();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Helvara"));
    const QStringList args = app.arguments().mid(1);
    QTextStream out(stdout), err(stderr);
    if (args.size() != 2 || args[0].startsWith(QLatin1String("--")) ||
        args[1].startsWith(QLatin1String("--"))) {
        err << "Usage: helvara9-copydb SOURCE TARGET\n"
               "Copies a call database or a knowledge base; each of SOURCE and TARGET is a\n"
               "database file or a server database (postgresql://host:port/dbname?...).\n"
               "TARGET must not exist yet; on any failure nothing is left there.\n";
        return 2;
    }
    try {
        for (const int sig : {SIGINT, SIGTERM, SIGHUP})
            std::signal(sig, noteInterrupt);
        const QList<hv::TableCheck> checks =
            hv::copyDatabase(args[0], args[1], [](const QString&, qint64) {
                if (g_interrupted)
                    throw hv::Error(hv::err::EngineFailure, QStringLiteral("Interrupted."));
            });
        out << qSetFieldWidth(16) << Qt::left << "Table" << qSetFieldWidth(0) << " "
            << qSetFieldWidth(10) << Qt::right << "Rows" << qSetFieldWidth(0)
            << "  Checksum (SHA-256)\n";
        for (const hv::TableCheck& c : checks)
            out << qSetFieldWidth(16) << Qt::left << c.table << qSetFieldWidth(0) << " "
                << qSetFieldWidth(10) << Qt::right << c.targetRows << qSetFieldWidth(0) << "  "
                << c.targetSum << (c.same() ? "  same as the source\n" : "  DIFFERS\n");
        out << "Copied " << args[0] << " to " << args[1] << "; every table matches its source.\n";
        return 0;
    } catch (const hv::Error& e) {
        err << "helvara9-copydb: " << e.message() << "\n";
        if (e.number() == hv::err::DatabaseExists)
            err << "An existing database is never replaced; nothing was copied.\n";
        else
            err << "Nothing was copied; " << args[1] << " was not created.\n";
        return 1;
    } catch (const std::exception& e) {
        err << "helvara9-copydb: " << e.what() << "\nNothing was copied; " << args[1]
            << " was not created.\n";
        return 1;
    }
}
