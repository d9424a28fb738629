/*
 * Serves reads from several threads over one shared connection. run first tries fn on the calling
 * thread; when there is no live connection, or fn ends in NeedsOwnThread, it queues the call for
 * the reader's thread and waits. useMutex_ covers the connection and mutex_ the queue. As
 * useMutex_ is not recursive, fn must not call run on the same reader.
 */
#include "ServerReader.h"

#include <exception>

#include "ServerConnection.h"

namespace hv::detail {

ServerReader::ServerReader(QString uri, int lockTimeoutMs, Credentials login)
    : uri_(std::move(uri)), lockTimeoutMs_(lockTimeoutMs), login_(std::move(login)) {
    thread_ = std::thread([this] { loop(); });
}

ServerReader::~ServerReader() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void ServerReader::loop() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            // Stopping alone does not end the loop: calls already queued are run first, since
            // their callers are waiting to be woken.
            if (tasks_.empty())
                break;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
    }
    std::lock_guard use(useMutex_);
    conn_.reset();  // on the thread that opened it
}

void ServerReader::run(const std::function<void(ServerConnection&)>& fn) {
    {
        // The lock ends with this block, before the call is queued: the task takes it on the other
        // thread, and holding it while waiting would deadlock.
        std::lock_guard use(useMutex_);
        if (conn_ && !conn_->isLost()) {
            conn_->setForeignThread(true);
            try {
                fn(*conn_);
                conn_->setForeignThread(false);
                return;
            } catch (const ServerConnection::NeedsOwnThread&) {
                // It stopped before its statement: asked again on the
                // reader's thread (a read, so nothing was done twice).
                conn_->setForeignThread(false);
            } catch (...) {
                conn_->setForeignThread(false);
                throw;
            }
        }
    }
    std::mutex doneMutex;
    std::condition_variable doneWake;
    bool done = false;
    std::exception_ptr failure;
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back([&] {
            try {
                std::lock_guard use(useMutex_);
                // Null at the first read and after a failed open, which threw before conn_ was
                // set, so the next read tries again.
                if (!conn_)
                    conn_ = std::make_unique<ServerConnection>(uri_, lockTimeoutMs_, false, login_);
                fn(*conn_);
            } catch (...) {
                failure = std::current_exception();
            }
            {
                std::lock_guard doneLock(doneMutex);
                done = true;
            }
            doneWake.notify_all();
        });
    }
    wake_.notify_all();
    std::unique_lock lock(doneMutex);
    doneWake.wait(lock, [&] { return done; });
    lock.unlock();
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace hv::detail
