#pragma once

#include <QString>

#include "ServerCluster.h"

namespace hv::test {

// A call database and knowledge base of the throw-away cluster set up as an
// administrator does it once on a server (scripts/pg-setup.sh): the group
// roles, the grants and an administration role with its password. Their
// URIs name no user: the login gives the role.
struct RoleServer {
    QString host, callsDb, kbDb;

    QString uri(const QString& db) const;
    QString callsUri() const { return uri(callsDb); }
    QString kbUri() const { return uri(kbDb); }

    // False (with the script's messages as a warning) when the set-up failed.
    bool setUp(const QString& adminName, const QString& adminPassword);
};

}  // namespace hv::test

// Sets the server up for one test; skips, with the reason, where there is no
// test server (fails in CI, where there must be one).
#define HV_ROLE_SERVER(s, admin, password)                                                     \
    do {                                                                                       \
        QString whyNot_;                                                                       \
        if (hv::test::ServerCluster::socketFolder(&whyNot_).isEmpty()) {                       \
            if (hv::test::ServerCluster::required())                                           \
                QFAIL(qPrintable(QStringLiteral("no test server: ") + whyNot_));               \
            QSKIP(qPrintable(QStringLiteral("no test server: ") + whyNot_));                   \
        }                                                                                      \
        QVERIFY2((s).setUp(admin, password), "scripts/pg-setup.sh failed on the test server"); \
    } while (false)
