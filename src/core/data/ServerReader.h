#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "Credentials.h"

namespace hv::detail {

class ServerConnection;

// A database's one connection for reads asked from other threads (a results
// list's call numbers), so that no read pays for a connection of its own. A
// Qt SQL connection serves only the thread that opened it, so this one lives
// on a thread of its own: opened at the first read with the handle's role,
// opened again after a failed open or a lost connection, and closed with the
// database. A read that goes straight through libpq (nearly all) runs on the
// asking thread with the connection held, sparing the hand-over to the
// reader's thread and back.
class ServerReader {
public:
    ServerReader(QString uri, int lockTimeoutMs, Credentials login);
    ~ServerReader();
    ServerReader(const ServerReader&) = delete;
    ServerReader& operator=(const ServerReader&) = delete;

    // Runs fn with the connection on the reader's thread and waits for it;
    // what fn throws is thrown here. Reads asked at once run one after the
    // other.
    void run(const std::function<void(ServerConnection&)>& fn);

private:
    void loop();

    const QString uri_;
    const int lockTimeoutMs_;
    const Credentials login_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    // Opened, reopened and closed on thread_ only; used by one thread at a
    // time under useMutex_.
    std::mutex useMutex_;
    std::unique_ptr<ServerConnection> conn_;
    std::thread thread_;
};

}  // namespace hv::detail
