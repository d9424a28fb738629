/*
 * Tells what kind of database a chosen file is from its schema and turns the answer into an
 * accepted kind or a ready-made box. The call and knowledge-base checks first read the attributes
 * of the old "Call"."RecNum" column, where the Counter bit separates the two old kinds, and then
 * look for the table that marks a current file. Each probe opens the path afresh and turns a
 * failure into an ordinary answer, so showCheck can display the outcome.
 */
#include "DatabaseFiles.h"

#include "Database.h"

namespace hv {

namespace {

const QString kCR = QStringLiteral("\r");

// Attributes of "Call"."RecNum" in a file of the old version; 0 when the file
// has no such column or cannot be read.
int oldCallNumberAttributes(const QString& path) {
    try {
        return Database::open(path).columnAttributes(QStringLiteral("Call"),
                                                     QStringLiteral("RecNum"));
    } catch (const std::exception&) {
        // Zero matches neither case in the callers' switches, so an unreadable file goes on to the
        // table check.
        return 0;
    }
}

bool hasTable(const QString& path, const QString& table) {
    try {
        // The column list is dropped; only an exception here can make the answer false.
        Database::open(path).columns(table);
        return true;
    } catch (const Error& e) {
        // A server that checks passwords lets nobody look before the login;
        // its refusal proves it answers, and the login opens it.
        return e.number() == err::LoginRefused && Database::isServerLocation(path);
    } catch (const std::exception&) {
        return false;
    }
}

DatabaseCheck accept(DatabaseKind kind) {
    return {kind, true, BoxKind::Plain, {}, {}};
}

DatabaseCheck notCompatible(const QString& what) {
    return {DatabaseKind::Unknown, false, BoxKind::Stop, QStringLiteral("Database Not Compatible"),
            QStringLiteral("The database selected is not a %1 Database.").arg(what)};
}

// Keeps the recognised kind although the file is refused, so a wrong database can be told from a
// foreign file.
DatabaseCheck incorrect(DatabaseKind kind, const QString& first, const QString& second) {
    return {kind, false, BoxKind::Information, QStringLiteral("Incorrect Database"),
            first + kCR + kCR + second};
}

}  // namespace

DatabaseCheck checkCallDatabase(const QString& path) {
    switch (oldCallNumberAttributes(path)) {
        // The whole set must match: one more or one fewer attribute misses both cases and falls to
        // the table check.
        case attr::FixedWidth | attr::Updatable:
            return incorrect(DatabaseKind::Knowledge810,
                             QStringLiteral("The database selected is the Knowledge Base and not "
                                            "the main Helvara database."),
                             QStringLiteral("Please specify the Helvara database."));
        case attr::FixedWidth | attr::Counter | attr::Updatable:
            return accept(DatabaseKind::Calls810);
        default:
            break;
    }
    if (hasTable(path, QStringLiteral("Helvara")))
        return accept(DatabaseKind::Calls90);
    return notCompatible(QStringLiteral("Helvara"));
}

DatabaseCheck checkKnowledgeBaseDatabase(const QString& path) {
    switch (oldCallNumberAttributes(path)) {
        case attr::FixedWidth | attr::Counter | attr::Updatable:
            return incorrect(DatabaseKind::Calls810,
                             QStringLiteral("The database selected is the Helvara Main Database "
                                            "and not the Knowledge Base database."),
                             QStringLiteral("Please specify the Knowledge Base database."));
        case attr::FixedWidth | attr::Updatable:
            // Good enough for the wizard page, but requireJobKind compares the kind with
            // Knowledge90.
            return accept(DatabaseKind::Knowledge810);
        default:
            break;
    }
    if (hasTable(path, QStringLiteral("KnowledgeBase")))
        return accept(DatabaseKind::Knowledge90);
    return notCompatible(QStringLiteral("Knowledge Base"));
}

DatabaseCheck checkNatureDatabase(const QString& path) {
    // RecNum is not looked at here; the table alone decides.
    if (hasTable(path, QStringLiteral("NatureCall")))
        return accept(DatabaseKind::Nature810);
    return notCompatible(QStringLiteral("Nature of Call"));
}

bool showCheck(WindowSystem& ws, const DatabaseCheck& check) {
    if (!check.accepted)
        ws.messageBox(check.message, check.box, check.title);
    return check.accepted;
}

}  // namespace hv
