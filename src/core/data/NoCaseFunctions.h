#pragma once

#include <QString>

struct sqlite3;

namespace hv::detail {

// Name of the collation declared on every text column: equal when equal after
// Unicode case folding (Ü = ü), ordered by the folded characters. It must not
// depend on the machine's locale, or two workstations would order one index
// differently.
inline const char* const kNoCaseCollation = "HVNOCASE";

// The collation itself, for tests and for callers that compare texts the way
// the database does.
int compareNoCase(const char* a, int lenA, const char* b, int lenB);
bool likeMatch(const char* pattern, const char* text, char32_t escape);
// Unicode case folding character by character, as the LIKE and hvfold() fold.
QString foldCase(const QString& text);

// Registers the collation, a LIKE that folds case beyond ASCII and hvfold()
// (what the trigram indexes hold) on one
// connection. This file is also built into the loadable extension that lets
// other SQLite tools write our files, so both order indexes the same way.
bool registerNoCase(sqlite3* handle);

}  // namespace hv::detail
