#include "ReportWork.h"

#include "base/WindowSystem.h"
#include "reports/ReportProgress.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <memory>

namespace hv {

namespace {

// Work shorter than this ends without a progress window flashing up.
constexpr int kQuietMs = 400;
constexpr int kSteps = 1000;

// What the worker tells the window's thread.
struct Shared {
    std::atomic<qint64> done{0}, total{0};
    std::exception_ptr failure;
};

}  // namespace

void runWithProgress(WindowSystem& ws, QWidget* owner, const QString& title, const QString& label,
                     const std::function<void(reports::Progress&)>& work) {
    auto shared = std::make_shared<Shared>();
    reports::Progress progress([shared](qint64 done, qint64 total) {
        shared->done = done;
        shared->total = total;
    });
    std::unique_ptr<QThread> thread(QThread::create([&work, &progress, shared] {
        try {
            work(progress);
        } catch (...) {
            shared->failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    // The work refers to this frame: it ends before the frame does.
    struct Join {
        QThread& t;
        ~Join() { t.wait(); }
    } join{*thread};

    // First a short while without a window: the screens are painted, what
    // the user types waits.
    struct Busy {
        WindowSystem& ws;
        bool on = true;
        void end() {
            if (on)
                ws.setBusy(false);
            on = false;
        }
        ~Busy() { end(); }
    } busy{ws};
    ws.setBusy(true);
    QTimer quiet;
    quiet.setSingleShot(true);
    QObject::connect(&quiet, &QTimer::timeout, &loop, &QEventLoop::quit);
    quiet.start(kQuietMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);

    if (!thread->isFinished()) {
        QProgressDialog dialog(label, QStringLiteral("Cancel"), 0, kSteps, owner);
        dialog.setObjectName(QStringLiteral("ReportProgress"));
        dialog.setWindowTitle(title);
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.setMinimumDuration(0);
        dialog.setAutoClose(false);
        dialog.setAutoReset(false);
        // The window hides at once; the work stops at its next step.
        QObject::connect(&dialog, &QProgressDialog::canceled, &dialog,
                         [&progress] { progress.cancel(); });
        QTimer poll;
        poll.setInterval(100);
        QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
            const qint64 total = shared->total;
            if (total > 0 && !dialog.wasCanceled())
                dialog.setValue(int(std::min<qint64>(shared->done * kSteps / total, kSteps - 1)));
        });
        poll.start();
        busy.end();  // the pointer is for the Cancel button now
        dialog.show();
        // The thread may have ended while the window was made.
        if (!thread->isFinished())
            loop.exec();
    }
    thread->wait();
    if (shared->failure)
        std::rethrow_exception(shared->failure);
}

}  // namespace hv
