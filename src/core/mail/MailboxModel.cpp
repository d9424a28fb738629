#include "MailboxModel.h"

#include <algorithm>

#include "base/DateText.h"

namespace hv::mail {

MailboxModel::MailboxModel(QObject* parent) : QAbstractTableModel(parent) {}

void MailboxModel::fill(const Database& calls, const QString& fullName, const QLocale& locale) {
    QList<MailboxMessage> read = mailboxOf(calls, fullName);
    beginResetModel();
    messages_ = std::move(read);
    locale_ = locale;
    dates_ = QVector<QString>(messages_.size());
    days_.clear();
    endResetModel();
}

void MailboxModel::dropFirst(int n) {
    n = std::min<int>(n, int(messages_.size()));
    if (n <= 0)
        return;
    beginRemoveRows({}, 0, n - 1);
    messages_.remove(0, n);
    dates_.remove(0, n);
    endRemoveRows();
}

QList<qint64> MailboxModel::mailIds() const {
    QList<qint64> out;
    out.reserve(messages_.size());
    for (const MailboxMessage& m : messages_)
        out << m.mailId;
    return out;
}

QString MailboxModel::dateText(int row) const {
    QString& text = dates_[row];
    if (text.isEmpty()) {
        const MailboxMessage& m = messages_[row];
        auto day = days_.find(m.sentDay);
        if (day == days_.end())
            day = days_.insert(m.sentDay,
                               formatDateTime(m.sentDay, m.sentTime, DateFormat::Date, locale_));
        const QString time = formatDateTime(m.sentDay, m.sentTime, DateFormat::Time, locale_);
        text.reserve(day->size() + time.size() + 2);
        text.append(QLatin1Char(' ')).append(*day).append(QLatin1Char(' ')).append(time);
    }
    return text;
}

QString MailboxModel::text(int row, int column) const {
    if (row < 0 || row >= messages_.size())
        return {};
    const MailboxMessage& m = messages_[row];
    switch (column) {
        case mailcol::From:
            return m.from;
        case mailcol::CallId:
            if (m.callId >= 0 && m.callId <= 9999999) {
                // " 0000042", written in place
                QString out(8, QLatin1Char('0'));
                out[0] = QLatin1Char(' ');
                for (qint64 n = m.callId, at = 7; n > 0; n /= 10, --at)
                    out[at] = QLatin1Char(char('0' + n % 10));
                return out;
            }
            return QStringLiteral(" %1").arg(m.callId, 7, 10, QLatin1Char('0'));
        case mailcol::Date:
            return dateText(row);
        case mailcol::Notes:
            return QLatin1Char(' ') + m.notes;
        default:
            return {};
    }
}

int MailboxModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(messages_.size());
}

int MailboxModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : mailcol::Count;
}

QVariant MailboxModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return text(index.row(), index.column());
}

QVariant MailboxModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const QStringList headings{QStringLiteral("From"), QStringLiteral("Call ID"),
                                      QStringLiteral("Date"), QStringLiteral("Escalation Notes")};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < mailcol::Count)
        return headings[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

}  // namespace hv::mail
