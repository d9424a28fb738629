#pragma once

#include <QString>

namespace hv {

// Who connects to a server database: a database role of its own and that
// role's password, which the server checks. A file has none; empty means the
// connection's own (libpq's password file, the login's name).
struct Credentials {
    QString role;
    QString password;
    bool isEmpty() const { return role.isEmpty(); }
};

}  // namespace hv
