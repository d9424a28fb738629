#pragma once

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <atomic>
#include <functional>
#include <optional>

#include "base/Clock.h"
#include "data/Credentials.h"

#include "ImapMailbox.h"
#include "IntakeOptions.h"
#include "MailIntake.h"

namespace hv {

class AppContext;
class Database;
class Error;
class ErrorReporter;

namespace mail {

// One workstation takes mail at a time: a row of the intake's table names
// the holder and when its hold ends, so a workstation killed while it holds it
// blocks the others only until then.
constexpr int kIntakeLockSeconds = 300;
bool takeIntakeLock(Database& calls, const QString& holder, const QDateTime& now,
                    int seconds = kIntakeLockSeconds);
void releaseIntakeLock(Database& calls, const QString& holder);

struct IntakeRun {
    bool locked = false;  // another workstation was taking mail
    int newCalls = 0;
    int addedToCalls = 0;
    int left = 0;  // not understood or refused: left in the mailbox
    bool cancelled = false;
    // The error-log lines of the run, for whoever writes the log.
    struct LogLine {
        int number = 0;
        QString message;
    };
    QList<LogLine> log;
};

// What a run on a worker thread needs, taken on the window's thread: the call
// database's location and the role it was opened as, so the worker opens a
// handle of its own.
struct IntakeJob {
    QString database;
    Credentials login;
    IntakeOptions options;
    Clock clock;
};

// The intake of one workstation, kept for the program's run: a message that
// cannot be understood, or a failure of the server, is written to the error
// log once, never shown in a box and never stops the poll.
class IntakePoll {
public:
    explicit IntakePoll(QString holder = {});

    // One run over the mailbox: every waiting message is stored, then marked
    // taken. `afterStored` runs between the two (tests stop there).
    // The log lines go into the result.
    IntakeRun run(Database& calls, ImapMailbox& mailbox, const IntakeDefaults& defaults,
                  const std::function<QDateTime()>& now);
    // The same, the lines written to the error log at once.
    IntakeRun run(Database& calls, ImapMailbox& mailbox, const IntakeDefaults& defaults,
                  const std::function<QDateTime()>& now, ErrorReporter& log);
    // A run on any thread: the database opened for it alone, the exchange
    // with the server stopped once `cancel` is set (a call already stored
    // stays; its message is found taken by the next run).
    IntakeRun run(const IntakeJob& job, const std::atomic<bool>* cancel = nullptr);

    // One tick of the main window's minute timer: every "Mail Intake Poll
    // Minutes" minutes, the run to make when the intake is on and a call
    // database is open.
    std::optional<IntakeJob> tick(AppContext& ctx);

    std::function<void(qint64 uid)> afterStored;

private:
    void reportOnce(IntakeRun& run, const QString& what, const Error& e);

    QString holder_;
    int minutes_ = 0;
    QSet<QString> reported_;
    QSet<qint64> unreadable_;  // UIDs not fetched again in this run of the program
};

}  // namespace mail
}  // namespace hv
