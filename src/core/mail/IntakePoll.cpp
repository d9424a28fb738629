#include "IntakePoll.h"

#include <unistd.h>

#include <QRegularExpression>
#include <QSysInfo>
#include <QUuid>

#include "IntakeOptions.h"
#include "app/AppContext.h"
#include "base/ErrorReporter.h"
#include "data/Database.h"
#include "data/IntakeTable.h"

namespace hv::mail {

namespace {

// The hold is a row of the intake's own table, which every workstation that
// takes mail may write (unlike the administrators' shared settings): its
// key cannot be a message's (those are "<id>" or "sha256:..."), its TakenBy
// "holder|expiry", the expiry in UTC so workstations in other zones agree.
const QString kLockKey = QStringLiteral("(intake lock)");

struct Hold {
    QString holder;
    QDateTime until;
};

Where lockRow() {
    return {QStringLiteral("MessageID = ?"), {kLockKey}};
}

std::optional<Hold> readHold(const Database& calls) {
    Select q;
    q.table = QString::fromLatin1(table::MailIntake);
    q.where = lockRow();
    const auto row = calls.findFirst(q);
    if (!row)
        return std::nullopt;
    const QString text = row->text(QString::fromLatin1(intakecol::TakenBy));
    const qsizetype bar = text.lastIndexOf(QLatin1Char('|'));
    if (bar < 0)
        return std::nullopt;
    return Hold{text.left(bar), QDateTime::fromString(text.mid(bar + 1), Qt::ISODate)};
}

}  // namespace

bool takeIntakeLock(Database& calls, const QString& holder, const QDateTime& now, int seconds) {
    ensureMailIntakeTable(calls);
    const QString name = QString::fromLatin1(table::MailIntake);
    bool taken = false;
    // Looked at and written under one write lock: two workstations never both
    // see it free.
    calls.transaction([&] {
        const auto hold = readHold(calls);
        if (hold && hold->holder != holder && hold->until.isValid() && hold->until > now.toUTC())
            return;
        const Record row{{QString::fromLatin1(intakecol::MessageId), kLockKey},
                         {QString::fromLatin1(intakecol::Call), 0},
                         {QString::fromLatin1(intakecol::TakenAt), now},
                         {QString::fromLatin1(intakecol::TakenBy),
                          holder.left(200) + QLatin1Char('|') +
                              now.toUTC().addSecs(seconds).toString(Qt::ISODate)}};
        if (calls.count(name, lockRow()) > 0)
            calls.update(name, lockRow(), row);
        else
            calls.insert(name, row);
        taken = true;
    });
    return taken;
}

void releaseIntakeLock(Database& calls, const QString& holder) {
    if (!calls.hasTable(QString::fromLatin1(table::MailIntake)))
        return;
    calls.transaction([&] {
        const auto hold = readHold(calls);
        if (hold && hold->holder == holder.left(200))
            calls.remove(QString::fromLatin1(table::MailIntake), lockRow());
    });
}

IntakePoll::IntakePoll(QString holder) : holder_(std::move(holder)) {
    if (holder_.isEmpty())
        holder_ = QSysInfo::machineHostName() + QLatin1Char('/') + QString::number(::getpid()) +
                  QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

void IntakePoll::reportOnce(IntakeRun& run, const QString& what, const Error& e) {
    // Without its numbers: libcurl's words hold the milliseconds a connect
    // took, which would make every poll's failure a new one.
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    const QString key = what + QLatin1Char('\n') + QString::number(e.number()) +
                        QString(e.message()).replace(digits, QStringLiteral("#"));
    if (reported_.contains(key))
        return;
    reported_.insert(key);
    run.log.append({e.number(), QStringLiteral("Mail intake: %1").arg(e.message())});
}

IntakeRun IntakePoll::run(Database& calls, ImapMailbox& mailbox, const IntakeDefaults& defaults,
                          const std::function<QDateTime()>& now, ErrorReporter& log) {
    IntakeRun result = run(calls, mailbox, defaults, now);
    for (const IntakeRun::LogLine& line : result.log)
        log.logOnly(line.number, line.message);
    return result;
}

IntakeRun IntakePoll::run(const IntakeJob& job, const std::atomic<bool>* cancel) {
    IntakeRun result;
    try {
        Database calls = Database::open(job.database, job.login);
        ImapMailbox mailbox(job.options.account);
        mailbox.setCancel(cancel);
        result = run(calls, mailbox, job.options.defaults, job.clock.now);
    } catch (const Error& e) {
        reportOnce(result, QStringLiteral("database"), e);
    }
    return result;
}

IntakeRun IntakePoll::run(Database& calls, ImapMailbox& mailbox, const IntakeDefaults& defaults,
                          const std::function<QDateTime()>& now) {
    IntakeRun result;
    if (!takeIntakeLock(calls, holder_, now())) {
        result.locked = true;
        return result;
    }
    try {
        for (const qint64 uid : mailbox.waiting()) {
            if (unreadable_.contains(uid)) {
                ++result.left;
                continue;
            }
            IntakeResult taken;
            try {
                const QByteArray raw = mailbox.fetch(uid);
                taken = takeMessage(calls, parseIntakeMessage(raw), defaults, now());
            } catch (const Error& e) {
                if (e.number() != kUnreadableMessage && e.number() != kMessageTooLarge &&
                    e.number() != kIntakeRefused)
                    throw;  // the server or the call database: the run stops
                // Left where it is; a message that is no mail (or too large)
                // is not fetched again, a refused one is tried at the next poll.
                if (e.number() != kIntakeRefused)
                    unreadable_.insert(uid);
                reportOnce(result, QStringLiteral("message %1").arg(uid), e);
                mailbox.leave(uid);
                ++result.left;
                continue;
            }
            if (afterStored)
                afterStored(uid);
            mailbox.markTaken(uid);
            if (taken.outcome == IntakeOutcome::NewCall)
                ++result.newCalls;
            else if (taken.outcome == IntakeOutcome::AddedToCall)
                ++result.addedToCalls;
            takeIntakeLock(calls, holder_, now());  // a long run keeps its hold
        }
        reported_.removeIf(
            [](const QString& k) { return k.startsWith(QLatin1String("server\n")); });
    } catch (const Error& e) {
        // Stopped from outside: nothing went wrong, nothing to log.
        if (e.number() == kMailboxCancelled)
            result.cancelled = true;
        else
            reportOnce(result, QStringLiteral("server"), e);
    }
    releaseIntakeLock(calls, holder_);
    return result;
}

std::optional<IntakeJob> IntakePoll::tick(AppContext& ctx) {
    // The settings alone each minute; the keyring is asked only for a run.
    IntakeOptions options = readIntakeOptions(ctx.store);
    if (!options.enabled || !ctx.db.calls.isOpen())
        return std::nullopt;
    if (++minutes_ < options.pollMinutes)
        return std::nullopt;
    minutes_ = 0;
    if (ctx.keyring)
        options = readIntakeOptions(ctx.store, ctx.keyring);
    return IntakeJob{ctx.db.calls.path(), ctx.db.calls.credentials(), std::move(options),
                     ctx.clock};
}

}  // namespace hv::mail
