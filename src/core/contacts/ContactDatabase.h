#pragma once

#include <QString>

namespace hv {

class AppContext;
class Database;
class WindowSystem;

// Opens the contact database named by "Dbpath" as the program's one contact
// handle (ctx.db.contacts), replacing any earlier one. A failure is reported
// (ctx.errors) and answered false.
bool openContactDatabase(AppContext& ctx);

// Whether table has a row whose column equals number (bound, never spliced).
bool findRecord(const Database& db, const QString& table, const QString& column, qint64 number);

// The contact screens' own failure box: plain, the program's title, no log
// line. The separator is ":" in the lookup screens and the editor's date and
// postal-code handlers, " " elsewhere in the editor.
QString contactErrorText(int number, const QString& description, const QString& form,
                         const QString& procedure, const QString& separator);
void showContactError(WindowSystem& ws, int number, const QString& description, const QString& form,
                      const QString& procedure, const QString& separator = QStringLiteral(":"));

}  // namespace hv
