// A loadable extension for the sqlite3 program and other SQLite tools: it adds
// the collation of the text columns and the LIKE that folds case beyond ASCII,
// so those tools can check, compact and write the files as the program does.
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include "data/NoCaseFunctions.h"

// The default entry point the engine looks for, whatever the file is called.
extern "C" __attribute__((visibility("default"))) int sqlite3_extension_init(
    sqlite3* db, char** errorMessage, const sqlite3_api_routines* api) {
    SQLITE_EXTENSION_INIT2(api);
    if (!hv::detail::registerNoCase(db)) {
        if (errorMessage)
            *errorMessage =
                sqlite3_mprintf("cannot register the %s collation", hv::detail::kNoCaseCollation);
        return SQLITE_ERROR;
    }
    return SQLITE_OK;
}
