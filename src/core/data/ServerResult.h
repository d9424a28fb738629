#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <QVariantList>

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

namespace hv::detail {

// One statement's whole answer, read through libpq on the connection Qt's
// driver holds: one round trip and one result for all the rows, where the
// driver reads a forward-only query a row at a time. The values come out
// as the driver gives them (the same QVariant types, typed Nulls), so the
// layer above sees no difference.
class ServerResult {
public:
    ServerResult() = default;
    explicit ServerResult(PGresult* r) : r_(r) {}
    ~ServerResult();
    ServerResult(ServerResult&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
    ServerResult& operator=(ServerResult&& o) noexcept;
    ServerResult(const ServerResult&) = delete;
    ServerResult& operator=(const ServerResult&) = delete;

    // No answer at all: the connection is gone.
    bool isNull() const { return r_ == nullptr; }
    bool ok() const;
    bool isSelect() const;
    int rows() const;
    int columns() const;
    QString name(int column) const;
    QMetaType type(int column) const;
    QVariant value(int row, int column) const;
    // A cell as the server sent it (its text form), read without a QVariant.
    bool isNull(int row, int column) const;
    QByteArrayView bytes(int row, int column) const;
    int rowsAffected() const;
    // The SQLSTATE (empty for no answer) and the text the driver's error
    // would hold: the server's message and "(SQLSTATE)".
    QString state() const;
    QString message(PGconn* conn) const;

private:
    PGresult* r_ = nullptr;
};

// Whether every value has a form that goes to the server as the driver
// would send it (texts, numbers, flags, bytes, Null); others take the
// driver's path.
bool bindsDirectly(const QVariantList& params);
// Runs one statement with "?" marks, each value bound as a parameter, never
// put into the text.
ServerResult execDirect(PGconn* conn, const QString& sql, const QVariantList& params);
// The same inside a savepoint of its own, released when it succeeded, all
// in one round trip (libpq's pipeline). mark is the savepoint's answer; a
// null statement was never run.
struct GuardedResult {
    ServerResult mark, statement;
};
GuardedResult execInSavepoint(PGconn* conn, const QString& sql, const QVariantList& params);

}  // namespace hv::detail
