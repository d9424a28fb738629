#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

struct sqlite3;

namespace hv::detail {

class SqliteConnection;

// Indexes and trigram text indexes that exist only for speed. Their names
// start with kSpeedPrefix, which no table or index of the layouts uses, so the
// layout checks and the reported structure can leave them out.
inline const char* const kSpeedPrefix = "hvx_";
bool isSpeedObject(const QString& name);

// True when every speed object for the tables the file holds is there.
bool hasSpeedIndexes(SqliteConnection& c);
// Adds the missing ones under the write lock (joining a running transaction):
// plain indexes for the searches, the call lists and the mail poll, and a
// trigram index of the long text columns, filled from the rows and kept in
// step by triggers in the writing statement itself. A text index whose
// triggers are gone (its table was rebuilt) is built again. Creating a table
// through the layer runs it, so every file the program makes has them.
void addSpeedIndexes(SqliteConnection& c);
// Fills the text indexes again from their tables (repair).
void refillTextIndexes(SqliteConnection& c);
// Merges the text indexes' segments into one (compaction).
void mergeTextIndexes(SqliteConnection& c);
// Removes the text indexes and their triggers only (a long run of inserts
// builds them again afterwards in one statement each: addSpeedIndexes).
void dropTextIndexes(SqliteConnection& c);
// Removes them all (tests compare results with and without them).
void dropSpeedIndexes(SqliteConnection& c);

// The trigram index of table.column, empty when it has none.
QString textIndexOf(const QString& table, const QString& column);
// The text-index query that holds for every text a LIKE pattern (escape
// character `escape`) matches, letter case folded as the LIKE folds it: every
// trigram of every literal run of three or more characters. The index has no
// positions or columns, so it narrows to the rows holding all of them in any
// of their texts and the LIKE decides. Nothing when the pattern has no such
// run (it is matched by walking the table).
std::optional<QString> textIndexQuery(const QString& likePattern, QChar escape);

// Narrowing by a text index pays only when it leaves few rows: a pattern
// whose every trigram is in most rows (a common word) is faster matched by
// walking the table. Takes such narrowings (and their values) out of a
// statement, judged by the index's own counts of rows and of each trigram's
// rows; the LIKE beside them decides the rows either way.
void preferScanForCommonTrigrams(sqlite3* handle, QString& sql, QVariantList& params);

}  // namespace hv::detail
