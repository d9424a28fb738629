#pragma once

#include <QString>

#include "ServerConnection.h"

// The maintenance of a server database: the backup archive, the check.
namespace hv::detail::server {

// A pg_dump archive (custom format) of the database, one consistent moment
// of it, into a file that does not exist or is empty (3204 otherwise). The
// password, when the login has one, goes to the child's environment only,
// never to its command line; otherwise libpq's password file serves.
void dumpTo(ServerConnection& c, const QString& destination, int lockTimeoutMs,
            const QString& password = {});

// What the server's checks (the amcheck extension: every table's pages and
// every B-tree index against its table) find wrong; empty when sound, and
// when the extension is missing or this role may not use it.
QString integrityProblem(ServerConnection& c);

}  // namespace hv::detail::server
