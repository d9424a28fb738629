#pragma once

#include <QString>
#include <QStringList>

#include "data/Database.h"

namespace hv {

// The lists of the call screens, read from the call database. An empty table
// gives an empty list; other failures throw hv::Error.

// Every "Full Name" of Users, in table order (cboOpenBy, cboClosedBy, cboFollowupBy).
QStringList userList(const Database& calls);
// Every Nature of NatureLevel1, sorted as the list shows it.
QStringList natureList(const Database& calls);
// Every Name of TopLevel, sorted.
QStringList primaryLocationList(const Database& calls);

// Key of a nature for the cascade: the RecordID of the first NatureLevel1 row
// (table order) whose Nature equals the text without regard to letter case;
// 0 when none does and for a text of one character or none.
qint64 natureKey(const Database& calls, const QString& nature);
// The same over TopLevel: the "P-Num" of the first matching Name.
qint64 primaryLocationKey(const Database& calls, const QString& primary);

// Sub-nature cascade: every Nature2 of NatureLevel2 filed under the nature's key, sorted.
QStringList subNatureList(const Database& calls, const QString& nature);
// Secondary cascade: every Name of MiddleLevel filed under the primary's key, sorted.
QStringList secondaryLocationList(const Database& calls, const QString& primary);

// Sorts as the choose-only lists show their entries: without regard to
// letter case, by the locale's collation; equal entries keep their order.
void sortListEntries(QStringList& entries);

}  // namespace hv
