// helvara9-newdb: creates a new call database and knowledge base and makes them
// this workstation's databases, for administrators who set up many
// workstations without the setup wizard. Every failure is a message on
// standard error and a non-zero exit status; nothing half-made is left.
// With --contacts PATH it makes an empty contact database instead, for trying
// the contact feature without the contact manager.
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

#include "app/AppContext.h"
#include "base/ConsoleWindowSystem.h"
#include "contacts/ContactSchema.h"
#include "setup/NewDatabases.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Helvara"));
    const QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    const bool contacts = args.size() == 2 && args[0] == QLatin1String("--contacts");
    if (args.size() != 2 || (args[0].startsWith(QLatin1String("--")) && !contacts)) {
        err << "Usage: helvara9-newdb CALL-DATABASE KNOWLEDGE-BASE\n"
               "Creates both databases (neither may exist yet; each a file or a "
               "server's postgresql:// URI) and records them in this "
               "workstation's settings.\n"
               "       helvara9-newdb --contacts CONTACT-DATABASE\n"
               "Creates an empty contact database (it may not exist yet); "
               "no setting is changed.\n";
        return 2;
    }
    const QStringList targets = contacts ? QStringList{args[1]} : args;
    for (const QString& path : targets) {
        if (!hv::Database::isServerLocation(path) && QFileInfo::exists(path)) {
            err << "helvara9-newdb: " << path
                << " already exists; an existing database is never replaced.\n";
            return 1;
        }
    }
    try {
        hv::ConsoleWindowSystem ws;
        hv::SettingsStore store;
        hv::AppInfo info;
        info.programFolder = QCoreApplication::applicationDirPath();
        hv::AppContext ctx(ws, store, info);
        if (contacts) {
            if (!hv::createContactDatabase(ctx, args[1])) {
                err << "helvara9-newdb: nothing was created.\n";
                return 1;
            }
            QTextStream(stdout) << "Created " << args[1] << ".\n";
            return 0;
        }
        ctx.settings.load(store);
        if (!hv::createNewDatabases(ctx, args[0], args[1])) {
            err << "helvara9-newdb: nothing was created.\n";
            return 1;
        }
        QTextStream(stdout) << "Created " << ctx.settings[hv::cell::HelvaraDatabase] << " and "
                            << ctx.settings[hv::cell::KnowledgeBaseDatabase] << ".\n";
        return 0;
    } catch (const std::exception& e) {
        err << "helvara9-newdb: " << e.what() << "\n";
        return 1;
    }
}
