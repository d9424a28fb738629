#pragma once

#include "data/Schema.h"

namespace hv {

class Database;

namespace table {
inline const char* const MailIntake = "MailIntake";
}  // namespace table

namespace intakecol {
inline const char* const MessageId = "MessageID";
inline const char* const Call = "RecordID";
inline const char* const TakenAt = "TakenAt";
inline const char* const TakenBy = "TakenBy";
}  // namespace intakecol

// The messages the mail intake has taken from the help desk's mailbox: one row
// per Message-ID (its primary index, so no message is taken twice, whichever
// workstation tries), the call it became or was added to, when, and (for the
// row that holds the intake for one workstation) by whom. Not part
// of the call layout: the first intake makes it, so older files keep opening.
LayoutTable mailIntakeTable();

// Adds the table (and its index) to a call database that lacks it, under the
// write lock (joining a running transaction); a file without the call table
// is left alone.
void ensureMailIntakeTable(Database& calls);

}  // namespace hv
