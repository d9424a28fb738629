#include "IntakePoll.h"

#include <unistd.h>

#include <QSysInfo>
#include <QUuid>

#include "IntakeOptions.h"
#include "app/AppContext.h"
#include "base/ErrorReporter.h"
#include "data/Database.h"
#include "data/SharedSettings.h"

namespace hv::mail {

namespace {

const QString kLockName = QStringLiteral("Mail Intake Lock");

// "holder|expiry", the expiry in UTC so workstations in other zones agree.
struct Hold {
    QString holder;
    QDateTime until;
};

std::optional<Hold> readHold(const Database& calls) {
    const auto value = shared::readSetting(calls, kLockName);
    if (!value || value->isNull())
        return std::nullopt;
    const QString text = value->toString();
    const qsizetype bar = text.lastIndexOf(QLatin1Char('|'));
    if (bar < 0)
        return std::nullopt;
    return Hold{text.left(bar), QDateTime::fromString(text.mid(bar + 1), Qt::ISODate)};
}

}  // namespace

bool takeIntakeLock(Database& calls, const QString& holder, const QDateTime& now, int seconds) {
    bool taken = false;
    // Looked at and written under one write lock: two workstations never both
    // see it free.
    calls.transaction([&] {
        const auto hold = readHold(calls);
        if (hold && hold->holder != holder && hold->until.isValid() && hold->until > now.toUTC())
            return;
        shared::writeSetting(
            calls, kLockName,
            holder + QLatin1Char('|') + now.toUTC().addSecs(seconds).toString(Qt::ISODate));
        taken = true;
    });
    return taken;
}

void releaseIntakeLock(Database& calls, const QString& holder) {
    calls.transaction([&] {
        const auto hold = readHold(calls);
        if (hold && hold->holder == holder)
            shared::writeSetting(calls, kLockName, QString());
    });
}

IntakePoll::IntakePoll(QString holder) : holder_(std::move(holder)) {
    if (holder_.isEmpty())
        holder_ = QSysInfo::machineHostName() + QLatin1Char('/') + QString::number(::getpid()) +
                  QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

void IntakePoll::reportOnce(ErrorReporter& log, const QString& what, const Error& e) {
    const QString key = what + QLatin1Char('\n') + QString::number(e.number()) + e.message();
    if (reported_.contains(key))
        return;
    reported_.insert(key);
    log.logOnly(e.number(), QStringLiteral("Mail intake: %1").arg(e.message()));
}

IntakeRun IntakePoll::run(Database& calls, ImapMailbox& mailbox, const IntakeDefaults& defaults,
                          const std::function<QDateTime()>& now, ErrorReporter& log) {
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
                reportOnce(log, QStringLiteral("message %1").arg(uid), e);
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
        reportOnce(log, QStringLiteral("server"), e);
    }
    releaseIntakeLock(calls, holder_);
    return result;
}

int IntakePoll::tick(AppContext& ctx) {
    const IntakeOptions options = readIntakeOptions(ctx.store);
    if (!options.enabled || !ctx.db.calls.isOpen())
        return 0;
    if (++minutes_ < options.pollMinutes)
        return 0;
    minutes_ = 0;
    ImapMailbox mailbox(options.account);
    return run(
               ctx.db.calls, mailbox, options.defaults, [&] { return ctx.clock.now(); }, ctx.errors)
        .newCalls;
}

}  // namespace hv::mail
