#include "Mailbox.h"

#include <cmath>

#include <QHash>

#include "app/AppContext.h"
#include "base/DateText.h"
#include "base/NumberText.h"
#include "data/Database.h"

namespace hv::mail {

namespace {

const QString kMail = QString::fromLatin1(table::Mail);
const QString kMailId = QStringLiteral("MailID");
const QString kToName = QStringLiteral("ToName");

// The engine compares names without regard to letter case; a message belongs
// to the exact name only.
QList<Record> rowsOf(const Database& calls, const QString& fullName, const QString& extra,
                     const QStringList& columns) {
    QList<Record> rows = calls.select(
        Select{kMail, Where{QStringLiteral("ToName = ?") + extra, {fullName}}, QString(), columns});
    rows.removeIf([&](const Record& r) { return r.text(kToName) != fullName; });
    return rows;
}

}  // namespace

QList<MailboxEntry> mailboxOf(const Database& calls, const QString& fullName,
                              const QLocale& locale) {
    // Only what the list shows, in this order: a message's other columns are
    // not read, and the cells are taken by place rather than looked up by name.
    static const QStringList columns{kMailId,
                                     kToName,
                                     QStringLiteral("FromName"),
                                     QStringLiteral("RecordID"),
                                     QStringLiteral("SentDate"),
                                     QStringLiteral("EscalationNotes")};
    QList<MailboxEntry> list;
    // Messages of one day share its date text.
    QHash<QDate, QString> dayTexts;
    calls.forEachRow(
        Select{kMail, Where{QStringLiteral("ToName = ?"), {fullName}}, QString(), columns},
        [&](const Record& r) {
            const QVector<QVariant>& cell = r.values();
            // The engine compares names without regard to letter case; a
            // message belongs to the exact name only.
            if (cell[1].toString() != fullName)
                return;
            MailboxEntry e;
            e.mailId = cell[0].toLongLong();
            e.from = cell[2].toString();
            const qint64 callId = cell[3].toLongLong();
            if (callId >= 0 && callId <= 9999999) {
                // " 0000042", written in place
                e.callId = QString(8, QLatin1Char('0'));
                e.callId[0] = QLatin1Char(' ');
                for (qint64 n = callId, at = 7; n > 0; n /= 10, --at)
                    e.callId[at] = QLatin1Char(char('0' + n % 10));
            } else {
                e.callId = QStringLiteral(" %1").arg(callId, 7, 10, QLatin1Char('0'));
            }
            const QDateTime sent = Database::toDateTime(cell[4]);
            auto day = dayTexts.find(sent.date());
            if (day == dayTexts.end())
                day = dayTexts.insert(sent.date(), formatDateTime(sent, DateFormat::Date, locale));
            const QString time = formatDateTime(sent, DateFormat::Time, locale);
            e.date.reserve(day->size() + time.size() + 2);
            e.date.append(QLatin1Char(' ')).append(*day).append(QLatin1Char(' ')).append(time);
            e.notes = QLatin1Char(' ') + cell[5].toString();
            list.append(std::move(e));
        });
    return list;
}

void deleteMessages(Database& calls, QList<qint64>& mailIds) {
    while (!mailIds.isEmpty()) {
        calls.remove(kMail, Where{QStringLiteral("MailID = ?"), {mailIds.first()}});
        mailIds.removeFirst();
    }
}

int announceNewMail(Database& calls, const QString& fullName) {
    int announced = 0;
    for (const Record& r :
         rowsOf(calls, fullName, QStringLiteral(" AND NewMail <> 0"), {kMailId, kToName}))
        // Only the workstation whose write turned the flag announces it.
        announced += calls.update(
            kMail, Where{QStringLiteral("MailID = ? AND NewMail <> 0"), {r.value(kMailId)}},
            Record{{QStringLiteral("NewMail"), false}});
    return announced;
}

bool mailCheckDue(int minutes, const QString& checkMailTime) {
    const double every = leadingNumber(checkMailTime);
    return minutes >= (std::isfinite(every) ? every : 1.0);
}

bool MailPoll::tick(AppContext& ctx) {
    ++minutes_;
    if (!mailCheckDue(minutes_, ctx.settings[cell::CheckMailTime]))
        return false;
    return check(ctx);
}

bool MailPoll::check(AppContext& ctx) {
    minutes_ = 0;
    if (announceNewMail(ctx.db.calls, ctx.currentUserFullName()) == 0)
        return false;
    if (ctx.settings[cell::MailNotification] == QLatin1String("0"))
        ctx.ws.messageBox(QStringLiteral("You have new mail."), BoxKind::Plain,
                          QStringLiteral("Helvara"));
    return true;
}

}  // namespace hv::mail
