#pragma once

#include "Schema.h"

namespace hv {

class Database;

namespace table {
inline const char* const CallHistory = "CallHistory";
}  // namespace table

// The table (HistoryID counter, RecordID, ChangedAt, ChangedBy, Action,
// Changes). Not part of the call layout, like SharedSettings: an older file
// gets it from the first workstation that opens it or the first write of a
// call, and a new file from its first open. Its speed index
// hvx_CallHistory_RecordID (RecordID, ChangedAt) keeps one call's history a
// seek at any size.
LayoutTable callHistoryTable();

// Creates the table (with its index) when a call database lacks it, under
// the write lock, joining a running transaction; a file without the call
// table is left alone. One look at the layout otherwise.
void ensureCallHistoryTable(Database& calls);

}  // namespace hv
