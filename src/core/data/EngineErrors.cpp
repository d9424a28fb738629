/*
 * Turns failures of SQLite and of the database server into errors with the numbers and messages
 * callers expect. engineError chooses by SQLite result code; serverError chooses by SQLSTATE and
 * passes several cases on to engineError or ruleError, so both engines report them in the same
 * words. Refused column rules are recognised by the suffix of the constraint name, and field names
 * are cut out of message text, so the mapping depends on how the engines phrase their messages.
 * The functions return the error and leave throwing to the caller.
 */
#include "EngineErrors.h"

#include <sqlite3.h>

namespace hv::detail {

namespace {

// Gives "Call.Caller" when the table is known and plain "Caller" when it is empty.
QString field(const QString& table, const QString& column) {
    return table.isEmpty() ? column : table + '.' + column;
}

// "CHECK constraint failed: Caller too long" -> number and column.
Error ruleError(const QString& ruleName, const QString& table) {
    struct Rule {
        const char* suffix;
        int number;
    };
    // Each suffix starts with a space and none ends in another, so at most one entry fits a rule
    // name and the order is free. Names must stay in step with the constraints written into the
    // tables.
    static const Rule rules[] = {{rule::TooLong, err::FieldTooSmall},
                                 {rule::Empty, err::ZeroLengthNotAllowed},
                                 {rule::Range, err::NumericOverflow},
                                 {rule::Type, err::TypeConversion},
                                 {rule::Date, err::TypeConversion}};
    for (const Rule& r : rules) {
        const QString suffix = QString::fromLatin1(r.suffix);
        if (!ruleName.endsWith(suffix))
            continue;
        // For "Caller too long" the 9 characters of " too long" are chopped, leaving "Caller";
        // with table "Call" the message names "Call.Caller".
        const QString f = field(table, ruleName.chopped(suffix.size()));
        switch (r.number) {
            case err::FieldTooSmall:
                return Error(r.number, QStringLiteral("The field '%1' is too small to accept the "
                                                      "amount of data you attempted to add.  Try "
                                                      "inserting or pasting less data.")
                                           .arg(f));
            case err::ZeroLengthNotAllowed:
                return Error(r.number,
                             QStringLiteral("Field '%1' cannot be a zero-length string.").arg(f));
            case err::NumericOverflow:
                return Error(r.number, QStringLiteral("Numeric field overflow in '%1'.").arg(f));
            // Type and Date rules both arrive here, since they share the TypeConversion number.
            default:
                return Error(r.number,
                             QStringLiteral("Data type conversion error in '%1'.").arg(f));
        }
    }
    // A constraint without a known suffix keeps its full name in the message, as no column can be
    // derived from it.
    return Error(err::EngineFailure, QStringLiteral("CHECK constraint failed: ") + ruleName);
}

// The prefix must occur in the message: indexOf answers -1 for a miss, and the cut would then
// start at prefix.size() - 1.
QString after(const QString& message, const QString& prefix) {
    return message.mid(message.indexOf(prefix) + prefix.size()).trimmed();
}

}  // namespace

Error engineError(int code, const QString& message, const QString& table) {
    // Constraint failures are told apart by the extended code, because they all share the low byte
    // of SQLITE_CONSTRAINT. A caller that passes only the plain code 19 matches no case in either
    // switch and gets EngineFailure.
    switch (code) {
        case SQLITE_CONSTRAINT_NOTNULL:
            // SQLite's text, "NOT NULL constraint failed: Call.Caller", already holds the table,
            // so the table argument is not added.
            return Error(err::NullNotAllowed,
                         QStringLiteral("The field '%1' cannot contain a Null value because the "
                                        "Required property for this field is set to True.  Enter "
                                        "a value in this field.")
                             .arg(after(message, QStringLiteral("failed:"))));
        case SQLITE_CONSTRAINT_CHECK:
            // Here SQLite gives only the rule's name, so the table has to come from the argument.
            return ruleError(after(message, QStringLiteral("failed:")), table);
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY:
            return Error(err::DuplicateValue,
                         QStringLiteral("The changes you requested to the table were not "
                                        "successful because they would create duplicate values in "
                                        "the index, primary key, or relationship.  Change the data "
                                        "in the field or fields that contain duplicate data, "
                                        "remove the index, or redefine the index to permit "
                                        "duplicate entries and try again."));
        case SQLITE_MISMATCH:
            return Error(err::TypeConversion, QStringLiteral("Data type conversion error."));
        case SQLITE_NOTADB:
            return Error(err::UnrecognizedFormat, QStringLiteral("Unrecognized database format."));
        default:
            break;
    }
    // The low byte is the primary code, so extended variants count too: SQLITE_BUSY_SNAPSHOT is
    // 517, and 517 & 0xff is 5, SQLITE_BUSY.
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Error(err::Locked, QStringLiteral("Couldn't update; currently locked by another "
                                                     "workstation."));
        case SQLITE_FULL:
            return Error(err::DiskFull, QStringLiteral("Not enough space on disk."));
        // SQLITE_ERROR covers many failures, so only the message text can single out a missing
        // table; the rest leave the switch as EngineFailure.
        case SQLITE_ERROR:
            if (message.startsWith(QStringLiteral("no such table:"))) {
                QString name = after(message, QStringLiteral("no such table:"));
                // The schema prefix is 5 characters long: "main.Call" is reported as "Call".
                if (name.startsWith(QStringLiteral("main.")))
                    name = name.mid(5);
                return noTable(name);
            }
            break;
        default:
            break;
    }
    return Error(err::EngineFailure, message);
}

namespace {

// The text between the double quotes that follow `word` in a server message:
// 'violates check constraint "Note too long"' -> Note too long.
QString quotedAfter(const QString& message, const QString& word) {
    // A missing word or an unclosed quote gives an empty string, which callers pass on as the
    // name.
    const qsizetype at = message.indexOf(word);
    if (at < 0)
        return {};
    const qsizetype open = message.indexOf(u'"', at + word.size());
    const qsizetype close = open < 0 ? -1 : message.indexOf(u'"', open + 1);
    // In 'relation "Call"' the quotes stand at 9 and 14, so mid(10, 4) gives Call.
    return close < 0 ? QString() : message.mid(open + 1, close - open - 1);
}

}  // namespace

Error connectionLost(const QString& message) {
    return Error(err::NetworkError,
                 QStringLiteral("The connection to the database server was lost: %1")
                     .arg(message.trimmed()));
}

// The first matching state wins; an unlisted one ends as EngineFailure with the server's message
// unchanged.
Error serverError(const QString& state, const QString& message, const QString& table) {
    if (state == u"42501")
        return Error(err::PermissionDenied,
                     QStringLiteral("You do not have the necessary permissions on the database "
                                    "server: %1")
                         .arg(message));
    if (state == u"23505")
        return engineError(SQLITE_CONSTRAINT_UNIQUE, message, table);
    // Rebuilds the shape engineError cuts at "failed:", for example "failed: Call.Caller", because
    // the server names the column in quotes and SQLite does not.
    if (state == u"23502")
        return engineError(SQLITE_CONSTRAINT_NOTNULL,
                           QStringLiteral("failed: ") +
                               field(table, quotedAfter(message, QStringLiteral("column"))),
                           table);
    // Searching from "check constraint" skips the quoted relation name that comes earlier in the
    // server's message.
    if (state == u"23514")
        return ruleError(quotedAfter(message, QStringLiteral("check constraint")), table);
    // The server's own text is kept for this state and the next, as no column name is extracted
    // for them.
    if (state == u"22001")
        return Error(err::FieldTooSmall, message);
    if (state == u"22003")
        return Error(err::NumericOverflow, message);
    if (state == u"22P02" || state == u"22007" || state == u"22008" || state == u"42804")
        return Error(err::TypeConversion, QStringLiteral("Data type conversion error."));
    // Serialization failure, deadlock, lock not available.
    if (state == u"40001" || state == u"40P01" || state == u"55P03")
        return engineError(SQLITE_BUSY, message, table);
    // The caller's table name is preferred; the message is searched only when none was given.
    if (state == u"42P01")
        return noTable(table.isEmpty() ? quotedAfter(message, QStringLiteral("relation")) : table);
    if (state == u"53100")
        return engineError(SQLITE_FULL, message, table);
    // Class 08 holds the connection exceptions, hence the prefix test; the 57P states report a
    // server shutting down, crashed or not yet accepting connections.
    if (state.startsWith(u"08") || state == u"57P01" || state == u"57P02" || state == u"57P03")
        return connectionLost(message);
    return Error(err::EngineFailure, message);
}

Error noTable(const QString& table) {
    return Error(err::NoTable, QStringLiteral("The database engine could not find the object "
                                              "'%1'.  Make sure the object exists and that you "
                                              "spell its name and the path name correctly.")
                                   .arg(table));
}

Error noCurrentRecord() {
    return Error(err::NoCurrentRecord, QStringLiteral("No current record."));
}

// With an empty table the message names the column alone, as field() leaves out the dot.
Error noColumn(const QString& table, const QString& column) {
    return Error(
        err::ItemNotFound,
        QStringLiteral("Item not found in this collection: '%1'.").arg(field(table, column)));
}

Error fileNotFound(const QString& path) {
    return Error(err::FileNotFound, QStringLiteral("Could not find file '%1'.").arg(path));
}

Error databaseExists(const QString& path) {
    return Error(err::DatabaseExists, QStringLiteral("Database '%1' already exists.").arg(path));
}

// The wording is Visual Basic's for using an object that was never set.
Error notOpen() {
    return Error(err::ObjectNotSet,
                 QStringLiteral("Object variable or With block variable not set"));
}

}  // namespace hv::detail
