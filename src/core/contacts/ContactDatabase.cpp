/*
 * Opens the shared contact database handle and offers small helpers for looking up a row and
 * showing an error. openContactDatabase reports its failures through ctx.errors, whereas
 * showContactError only puts up a message box with the text from contactErrorText.
 */
#include "ContactDatabase.h"

#include "app/AppContext.h"
#include "data/Database.h"

namespace hv {

bool openContactDatabase(AppContext& ctx) {
    ctx.errors.setLocator(QStringLiteral("Proc.OpenContactDatabase"));
    try {
        Database opened = Database::open(ctx.settings[cell::RolvexDbPath]);
        // Assigned only once the open has succeeded, so a failure leaves the earlier handle in
        // place.
        ctx.db.contacts = opened;
        return true;
    } catch (const Error& e) {
        ctx.errors.report(e);
    } catch (const std::exception& e) {
        ctx.errors.report(err::Unexpected, QString::fromLocal8Bit(e.what()));
    }
    return false;
}

bool findRecord(const Database& db, const QString& table, const QString& column, qint64 number) {
    Select q;
    q.table = table;
    q.columns = {column};
    // A placeholder can stand only for a value, so the column name goes into the SQL as a quoted
    // identifier and must not contain a double quote.
    q.where = {QStringLiteral("\"%1\" = ?").arg(column), {number}};
    q.limit = 1;
    return db.findFirst(q).has_value();
}

QString contactErrorText(int number, const QString& description, const QString& form,
                         const QString& procedure, const QString& separator) {
    // With 94, "Invalid use of Null", form "F", procedure "P" and a blank as separator this gives
    // "94 Invalid use of Null F::P()".
    return QString::number(number) + separator + description + QLatin1Char(' ') + form +
           QStringLiteral("::") + procedure + QStringLiteral("()");
}

void showContactError(WindowSystem& ws, int number, const QString& description, const QString& form,
                      const QString& procedure, const QString& separator) {
    ws.messageBox(contactErrorText(number, description, form, procedure, separator),
                  BoxKind::Plain);
}

}  // namespace hv
