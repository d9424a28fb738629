#pragma once

#include "data/Schema.h"

namespace hv {

class Database;

namespace table {
inline const char* const Attachments = "Attachments";
}  // namespace table

// Column names of the table, for the queries of this folder.
namespace attachcol {
inline const char* const Id = "AttachmentID";
inline const char* const Call = "RecordID";
inline const char* const FileName = "FileName";
inline const char* const MediaType = "MediaType";
inline const char* const Size = "Size";
inline const char* const Contents = "Contents";
inline const char* const AddedBy = "AddedBy";
inline const char* const AddedAt = "AddedAt";
}  // namespace attachcol

// The files kept with calls: one row per file (AttachmentID a counter, RecordID
// the call number, the file's name, media type, size and bytes, who added it
// and when), index FindCall on RecordID. The same table sits in the call
// database and in the knowledge base, whose entries keep their own copy, so
// they outlive a deleted call. Not part of either layout: a file made by an
// earlier release lacks it and keeps opening.
LayoutTable attachmentTable();

// Adds the table (and its index) to a file that lacks it, under the write lock
// (joining a running transaction), so two workstations never make it twice.
// One look at the layout when it is there.
void ensureAttachmentTable(Database& db);

}  // namespace hv
