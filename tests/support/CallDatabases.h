#pragma once

#include <QString>

#include "data/Database.h"

namespace hv {
class AppContext;
}

namespace hv::test {
struct TestEnv;
}

namespace hv::test {

// A new, empty call database (knowledgeBase false) or knowledge-base database
// made as the program makes them; the test stops when it cannot be made. On
// the server engine (HV_TEST_ENGINE=server) the path names a fresh server
// database instead (test::databaseLocation gives its URI).
Database createCallDatabase(AppContext& ctx, const QString& path, bool knowledgeBase);
// The same layout made straight through the data layer, where the program's
// file creation does not apply (a server database given by its URI).
Database createLayoutDatabase(const QString& location, bool knowledgeBase);

// The lists of a small help desk: users "Ann Archer" and "Bob Baker"; natures
// "Software" (sub-nature "Editor") and "Hardware" (sub-nature "Printer");
// primary location "Head Office" with the secondary "Floor 1".
struct CallListKeys {
    qint64 software, hardware, office;
};
CallListKeys addCallLists(Database& calls);

// The call screens' world in a test: the settings loaded from the store, a
// call database (calls.mdb) and a knowledge base (kb.mdb) in the test's
// folder, and the small help desk's lists in the call database.
CallListKeys openCallDatabases(TestEnv& env);

}  // namespace hv::test
