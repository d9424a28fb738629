#pragma once

#include <QObject>
#include <QPointer>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

#include "mail/IntakePoll.h"

namespace hv {

class AppContext;

// Runs the mail intake's runs on a worker thread, one at a time, so a server
// that does not answer never holds the window. The log lines and the count
// of new calls arrive on the window's thread when a run ends. Stopping (log
// off, exit) cancels the exchange going on and waits for it, which takes a
// second at most.
class IntakeWorker : public QObject {
    Q_OBJECT
public:
    IntakeWorker(AppContext& ctx, QObject* parent = nullptr);
    ~IntakeWorker() override;

    // One tick of the minute timer: starts a run when one is due and none is
    // going.
    void tick();
    // Cancels the run going on and waits for its end; no run starts after.
    void stop();
    bool running() const { return thread_ != nullptr; }

    // Called on the window's thread with the new calls of a run (above 0).
    std::function<void(int newCalls)> onNewCalls;

signals:
    // A run has ended and its result was delivered.
    void runEnded();

private:
    void finish();

    AppContext& ctx_;
    std::shared_ptr<mail::IntakePoll> poll_ = std::make_shared<mail::IntakePoll>();
    std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<mail::IntakeRun> result_;
    QThread* thread_ = nullptr;
    bool stopped_ = false;
};

}  // namespace hv
