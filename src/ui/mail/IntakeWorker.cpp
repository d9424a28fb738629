/*
 * Takes mailbox polls off the window's thread. A tick asks the poll object for a job, a worker
 * thread runs it into a shared result, and finish, back on the window's thread, logs the lines and
 * reports new calls. A non-null thread_ marks a run in progress.
 */
#include "IntakeWorker.h"

#include <exception>

#include "app/AppContext.h"
#include "base/ErrorReporter.h"

namespace hv {

IntakeWorker::IntakeWorker(AppContext& ctx, QObject* parent) : QObject(parent), ctx_(ctx) {}

IntakeWorker::~IntakeWorker() {
    stop();
}

void IntakeWorker::tick() {
    if (stopped_ || thread_)
        return;  // never two runs at once
    std::optional<mail::IntakeJob> job;
    guarded(ctx_.errors, "MainForm.MailIntake_Timer", [&] { job = poll_->tick(ctx_); });
    if (!job)
        return;
    result_ = std::make_shared<mail::IntakeRun>();
    // The thread holds what it uses, never this object or the context.
    thread_ =
        QThread::create([poll = poll_, job = std::move(*job), cancel = cancel_, result = result_] {
            // An exception that left the thread's function would end the program, so it becomes a
            // log line.
            try {
                *result = poll->run(job, cancel.get());
            } catch (const std::exception& e) {
                result->log.append({err::Unexpected, QString::fromLocal8Bit(e.what())});
            }
        });
    connect(thread_, &QThread::finished, this, &IntakeWorker::finish);
    thread_->start();
}

void IntakeWorker::finish() {
    // stop calls finish even without a run, and a finished signal already queued can arrive after
    // it.
    if (!thread_)
        return;
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    const std::shared_ptr<mail::IntakeRun> run = std::move(result_);
    ctx_.errors.setLocator(QStringLiteral("MainForm.MailIntake_Timer"));
    for (const mail::IntakeRun::LogLine& line : run->log)
        ctx_.errors.logOnly(line.number, line.message);
    // After stop the log is still written, but onNewCalls stays silent.
    if (run->newCalls > 0 && onNewCalls && !stopped_)
        onNewCalls(run->newCalls);
    emit runEnded();
}

void IntakeWorker::stop() {
    stopped_ = true;
    cancel_->store(true);
    finish();
}

}  // namespace hv
