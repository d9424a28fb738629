#pragma once

#include <QAbstractTableModel>
#include <QDate>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QVector>

#include "mail/Mailbox.h"

namespace hv {

class Database;

namespace mailcol {
enum { From, CallId, Date, Notes, Count };
}

namespace mail {

// The mailbox list: the messages addressed to one user, each shown as
// "From", "Call ID" (" 0000042"), "Date" (" Dec 16, 2026 2:30 PM") and
// "Escalation Notes" (a blank before the stored notes). The texts are made
// when the view asks for a row, not when the list is read.
class MailboxModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit MailboxModel(QObject* parent = nullptr);

    // Reads the user's messages (mailboxOf) in place of those listed.
    void fill(const Database& calls, const QString& fullName, const QLocale& locale = {});
    // The first n messages are gone: off the list.
    void dropFirst(int n);

    QList<qint64> mailIds() const;
    QString text(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QString dateText(int row) const;

    QList<MailboxMessage> messages_;
    QLocale locale_;
    // Made when first shown: each row's date text, and each day's.
    mutable QVector<QString> dates_;
    mutable QHash<QDate, QString> days_;
};

}  // namespace mail
}  // namespace hv
