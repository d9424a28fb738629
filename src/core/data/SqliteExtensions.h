#pragma once

#include <QString>

struct sqlite3;

namespace hv::detail {

// Name of the collation declared on every text column: equal when equal after
// Unicode case folding (Ü = ü), ordered by the folded characters. It must not
// depend on the machine's locale, or two workstations would order one index
// differently.
inline const char* const kNoCaseCollation = "HVNOCASE";

// Registers the collation and a LIKE that folds case beyond ASCII on one
// connection. False when the engine refused.
bool registerExtensions(sqlite3* handle);

// The collation itself, for tests and for callers that compare texts the way
// the database does.
int compareNoCase(const char* a, int lenA, const char* b, int lenB);
// Unicode case folding character by character, as the LIKE and hvfold() fold.
QString foldCase(const QString& text);
bool likeMatch(const char* pattern, const char* text, char32_t escape);

}  // namespace hv::detail
