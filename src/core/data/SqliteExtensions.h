#pragma once

#include "NoCaseFunctions.h"

namespace hv::detail {

// Registers the letter-case rules (NoCaseFunctions.h) and the program's own
// functions on one connection. False when the engine refused.
bool registerExtensions(sqlite3* handle);

}  // namespace hv::detail
