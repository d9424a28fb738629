// helvara9-newdb: creates a new call database and knowledge base and makes them
// this workstation's databases, for a first start without the setup wizard.
// With --contacts PATH it makes an empty contact database instead, for trying
// the contact feature without the contact manager.
#include <QCoreApplication>
#include <QTextStream>

#include "app/AppContext.h"
#include "app/ConsoleWindowSystem.h"
#include "contacts/ContactSchema.h"
#include "setup/NewDatabases.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const bool contacts = args.size() == 2 && args[0] == QLatin1String("--contacts");
    if (args.size() != 2 || (args[0].startsWith(QLatin1String("--")) && !contacts)) {
        QTextStream(stderr) << "Usage: helvara9-newdb CALL-DATABASE KNOWLEDGE-BASE\n"
                               "Creates both database files (neither may exist yet) and "
                               "records them in this workstation's settings.\n"
                               "       helvara9-newdb --contacts CONTACT-DATABASE\n"
                               "Creates an empty contact database (it may not exist yet); "
                               "no setting is changed.\n";
        return 2;
    }
    hv::ConsoleWindowSystem ws;
    hv::SettingsStore store;
    hv::AppInfo info;
    info.programFolder = QCoreApplication::applicationDirPath();
    hv::AppContext ctx(ws, store, info);
    if (contacts) {
        if (!hv::createContactDatabase(ctx, args[1]))
            return 1;
        QTextStream(stdout) << "Created " << args[1] << ".\n";
        return 0;
    }
    ctx.settings.load(store);
    if (!hv::createNewDatabases(ctx, args[0], args[1]))
        return 1;
    QTextStream(stdout) << "Created " << ctx.settings[hv::cell::HelvaraDatabase] << " and "
                        << ctx.settings[hv::cell::KnowledgeBaseDatabase] << ".\n";
    return 0;
}
