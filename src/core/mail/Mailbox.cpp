#include "Mailbox.h"

#include <QHash>
#include <cmath>
#include <tuple>

#include "app/AppContext.h"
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

QList<MailboxMessage> mailboxOf(const Database& calls, const QString& fullName) {
    // Only what the list shows, taken by place, with no record per row and
    // no value per cell: the list makes its texts only for the rows it shows.
    static const QStringList columns{kMailId,
                                     kToName,
                                     QStringLiteral("FromName"),
                                     QStringLiteral("RecordID"),
                                     QStringLiteral("SentDate"),
                                     QStringLiteral("EscalationNotes")};
    QList<MailboxMessage> list;
    const QByteArray name = fullName.toUtf8();
    // A mailbox's messages come from a few colleagues: one text per sender.
    QHash<QByteArray, QString> senders;
    calls.forEachRowCells(
        Select{kMail, Where{QStringLiteral("ToName = ?"), {fullName}}, QString(), columns},
        [&](const RowCells& cell) {
            // The engine compares names without regard to letter case; a
            // message belongs to the exact name only.
            if (cell.utf8(1) != name)
                return;
            MailboxMessage& m = list.emplace_back();
            m.mailId = cell.number(0);
            const QByteArrayView from = cell.utf8(2);
            auto sender = senders.constFind(QByteArray::fromRawData(from.data(), from.size()));
            if (sender == senders.cend())
                sender = senders.insert(from.toByteArray(), cell.text(2));
            m.from = *sender;
            m.callId = cell.number(3);
            std::tie(m.sentDay, m.sentTime) = cell.dayAndTime(4);
            m.notes = cell.text(5);
        });
    return list;
}

void deleteMessages(Database& calls, QList<qint64>& mailIds) {
    // The number leaves the list only after its remove call has returned, so an exception leaves
    // the list starting at the message that failed.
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
    // With an interval of 2.5 the check falls due at 3, the first whole minute not below it.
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
