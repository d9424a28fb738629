#pragma once

#include <QtGlobal>
#include <atomic>
#include <exception>
#include <functional>

namespace hv::reports {

// Thrown out of a report run or an export that was cancelled. Nothing of the
// work is kept: no document, no file.
struct Cancelled : std::exception {
    const char* what() const noexcept override { return "The report was cancelled."; }
};

// How far a long run has come, and whether it is to stop. The work calls
// step() from whatever thread it runs on; cancel() may come from any other.
class Progress {
public:
    // done of total steps; called on the working thread.
    using Callback = std::function<void(qint64 done, qint64 total)>;

    explicit Progress(Callback callback = {}) : callback_(std::move(callback)) {}

    void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }

    // Tells how far the work has come, then throws Cancelled when the work
    // is to stop.
    void step(qint64 done, qint64 total) {
        if (callback_)
            callback_(done, total);
        if (cancelled_)
            throw Cancelled();
    }

private:
    Callback callback_;
    std::atomic<bool> cancelled_{false};
};

// Calls step() on a progress that may be absent.
inline void step(Progress* progress, qint64 done, qint64 total) {
    if (progress)
        progress->step(done, total);
}

}  // namespace hv::reports
