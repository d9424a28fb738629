#pragma once

#include <QString>

namespace hv::test {

// The throw-away PostgreSQL cluster of the server-engine tests
// (scripts/pg-cluster.sh). Under scripts/test.sh every test program shares
// the one it started (HV_TEST_PG_HOST); a test program run by hand starts
// its own the first time it asks, and stops and removes it when it ends.
struct ServerCluster {
    // Empty when the tests cannot have one; whyNot then says why.
    static QString socketFolder(QString* whyNot = nullptr);
    // A connection URI for a database of this name that does not exist yet
    // (unique to this process and call); empty as above.
    static QString freshUri(const QString& name, QString* whyNot = nullptr);
    // A cluster of this test's own, whose commits outlive a crash of the
    // server, stopped and removed when the process ends; empty as above.
    static QString startPrivate(QString* whyNot = nullptr);
    // A fresh database's URI in the cluster at that socket folder.
    static QString freshUriIn(const QString& folder, const QString& name);
    // Stops a private cluster at once, as a crash would, and starts it again
    // after the pause; false when it did not come back.
    static bool crashAndRestart(const QString& folder, int pauseSeconds);
    // Whether the server engine's tests must run here rather than skip: in
    // CI, where the dependency script installs PostgreSQL.
    static bool required();
};

// HV_TEST_ENGINE=server: the tests run a second time on the server engine.
bool onServerEngine();

// Where a test's database named by this file path lives: the path itself on
// the file engine; on the server engine a fresh database of the test
// cluster, the same one each time the same path is asked for.
QString databaseLocation(const QString& path);

// Runs one statement on a server database beside the layer, as another tool
// would (the URI's own user, no fold of the texts); a failure fails the test.
void runRawSql(const QString& uri, const QString& sql);

}  // namespace hv::test

// Skips the test, with the reason, where there is no server to test on (or
// fails it in CI, where there must be one); sets uri otherwise.
#define HV_SERVER_URI(uri, name)                                                 \
    do {                                                                         \
        QString whyNot_;                                                         \
        uri = hv::test::ServerCluster::freshUri(name, &whyNot_);                 \
        if (uri.isEmpty()) {                                                     \
            if (hv::test::ServerCluster::required())                             \
                QFAIL(qPrintable(QStringLiteral("no test server: ") + whyNot_)); \
            QSKIP(qPrintable(QStringLiteral("no test server: ") + whyNot_));     \
        }                                                                        \
    } while (false)

// A cluster of the test's own (ServerCluster::startPrivate) into folder;
// skips, with the reason, where there can be none (fails in CI).
#define HV_PRIVATE_CLUSTER(folder)                                               \
    do {                                                                         \
        QString whyNot_;                                                         \
        folder = hv::test::ServerCluster::startPrivate(&whyNot_);                \
        if (folder.isEmpty()) {                                                  \
            if (hv::test::ServerCluster::required())                             \
                QFAIL(qPrintable(QStringLiteral("no test server: ") + whyNot_)); \
            QSKIP(qPrintable(QStringLiteral("no test server: ") + whyNot_));     \
        }                                                                        \
    } while (false)

// In initTestCase of a test program that also runs on the server engine:
// skips the whole program, with the reason, where there is no server (fails
// in CI, where there must be one).
#define HV_SERVER_PASS_CHECK()                                 \
    do {                                                       \
        if (hv::test::onServerEngine()) {                      \
            QString probeUri_;                                 \
            HV_SERVER_URI(probeUri_, QStringLiteral("probe")); \
        }                                                      \
    } while (false)

// A case that needs what only a file has, skipped on the server engine.
#define HV_FILES_ONLY(why)              \
    do {                                \
        if (hv::test::onServerEngine()) \
            QSKIP(why);                 \
    } while (false)
