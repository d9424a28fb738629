/*
 * Describes the contact database as a list of tables with their indexes and builds an empty file
 * from it. The small helpers make column definitions, contactDatabaseLayout assembles them into
 * tables, and createContactDatabase walks the result inside one transaction. The file grows under
 * a work name and is moved to its final path only when complete, so a failure on the way leaves no
 * half-built database there.
 */
#include "ContactSchema.h"

#include <QFile>
#include "app/AppContext.h"

#include "data/Database.h"
#include "data/FileMoves.h"

namespace hv {

namespace {

ColumnDef column(const char* name, ColumnType type) {
    ColumnDef c;
    c.name = QString::fromLatin1(name);
    c.type = type;
    return c;
}

// Numbers the rows of a table. Other tables refer to such a row through a plain id() column of the
// same name, as Notes does with Cn_ID.
ColumnDef counter(const char* name) {
    ColumnDef c = column(name, ColumnType::Long);
    c.counter = true;
    c.required = true;
    return c;
}

// Optional text: the editor writes empty boxes as empty strings.
ColumnDef text(const char* name, int size) {
    ColumnDef c = column(name, ColumnType::Text);
    c.size = size;
    return c;
}

// Holds another table's counter value, so it has to stay the same type as counter(). No foreign
// key is declared in the layout, so readers must cope with a number that names no row.
ColumnDef id(const char* name) {
    return column(name, ColumnType::Long);
}

ColumnDef date(const char* name) {
    return column(name, ColumnType::Date);
}

// The shared shape of the pick lists: a counter and a name of up to 50 characters. The empty
// second part means no indexes.
LayoutTable lookup(const char* table, const char* idColumn) {
    return {{QString::fromLatin1(table), {counter(idColumn), text("Name", 50)}}, {}};
}

}  // namespace

QList<LayoutTable> contactDatabaseLayout() {
    using namespace contactTable;
    const TableDef contacts{QString::fromLatin1(Contacts),
                            {counter("Cn_ID"),
                             text("Contact_ID", 20),
                             text("Salutation", 10),
                             text("First_Name", 25),
                             text("Middle_Name", 25),
                             text("Last_Name", 25),
                             text("Address_1", 45),
                             text("Address_2", 45),
                             text("Postal_Zip", 15),
                             text("phone", 20),
                             text("Fax", 20),
                             text("Cell", 20),
                             text("Pager", 20),
                             text("Email", 45),
                             text("Web_Page", 45),
                             text("Acct_No", 25),
                             column("Credit_Limit", ColumnType::Double),
                             text("Depart", 45),
                             text("Office", 45),
                             text("Profession", 45),
                             text("Man_Name", 45),
                             text("Ast_Name", 45),
                             text("Nick_Name", 45),
                             text("Spouse_Name", 45),
                             date("Birth_Date"),
                             date("Ann_Date"),
                             date("Contact_Date"),
                             id("Ci_ID"),
                             id("Ps_ID"),
                             id("Co_ID"),
                             id("Cm_ID"),
                             id("Po_ID"),
                             id("Sr_ID"),
                             id("St_ID")}};
    // Each lookup's counter name must match the id column in Contacts, since the two are joined by
    // that number: Ci_ID leads to City, Cm_ID to Company.
    return {
        {contacts, {{QStringLiteral("ByName"), QStringLiteral("Last_Name"), false, false}}},
        lookup(City, "Ci_ID"),
        lookup(ProvState, "Ps_ID"),
        lookup(Country, "Co_ID"),
        lookup(Company, "Cm_ID"),
        lookup(Positions, "Po_ID"),
        lookup(SalesRegion, "Sr_ID"),
        lookup(Status, "St_ID"),
        {{QString::fromLatin1(Notes), {counter("No_ID"), id("Cn_ID"), text("Note", 255)}},
         {{QStringLiteral("ByContact"), QStringLiteral("Cn_ID"), false, false}}},
    };
}

bool createContactDatabase(AppContext& ctx, const QString& path) {
    ctx.errors.setLocator(QStringLiteral("Proc.CreateContactDatabase"));
    const QString work = detail::workFileBeside(path);
    try {
        // Tested before any work is done, so an existing database is left as it is. The throw
        // lands in the handler below and is reported like any other failure.
        if (QFile::exists(path))
            throw Error(err::DatabaseExists,
                        QStringLiteral("Database already exists: %1").arg(path));
        {
            // The inner block ends the life of db before the move, so the file is no longer in use
            // by this object when it gets its final name.
            Database db = Database::create(work);
            db.exclusiveTransaction([&] {
                for (const LayoutTable& t : contactDatabaseLayout()) {
                    // The table has to exist before an index can be created on it.
                    db.createTable(t.table);
                    for (const IndexDef& index : t.indexes)
                        db.createIndex(t.table.name, index);
                }
            });
        }
        detail::moveIntoPlace(work, path);
        return true;
    } catch (const Error& e) {
        // Both handlers drop the work file before reporting, so a later attempt does not meet
        // leftovers. This one also runs when path already existed and no work file had been made.
        detail::removeWorkFile(work);
        ctx.errors.report(e);
    } catch (const std::exception& e) {
        detail::removeWorkFile(work);
        ctx.errors.report(err::Unexpected, QString::fromLocal8Bit(e.what()));
    }
    return false;
}

}  // namespace hv
