#pragma once

#include "data/Schema.h"

namespace hv::old810 {

// Tables and columns of the previous major version's files, as far as the
// conversion reads them. Their files are databases of our engine.
inline const char* const CallTable = "Call";
inline const char* const NatureTable = "NatureCall";
inline const char* const NatureName = "Name";

// "Call" of an old call database ("RecNum" a counter) or knowledge base
// ("RecNum" a plain number); a file can be made from them for tests and trials.
TableDef callTableDef(bool knowledgeBase);
TableDef natureTableDef();

}  // namespace hv::old810
