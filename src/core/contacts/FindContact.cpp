/*
 * Reads the contacts into a sorted list of display texts and completes what is typed in the search
 * box against it. The texts built by readContactEntries are what completeContact searches, and
 * withoutCompany takes the company off again before a match goes into the box.
 */
#include "FindContact.h"

#include "ContactSchema.h"
#include "data/Database.h"

namespace hv {

QList<ContactEntry> readContactEntries(const Database& db) {
    Select contacts;
    contacts.table = QString::fromLatin1(contactTable::Contacts);
    contacts.columns = {QStringLiteral("First_Name"), QStringLiteral("Last_Name"),
                        QStringLiteral("Cn_ID"), QStringLiteral("Cm_ID")};
    contacts.orderBy = QStringLiteral("Last_Name, First_Name");
    Select companies;
    companies.table = QString::fromLatin1(contactTable::Company);
    // Read once, ahead of the loop, so that contacts don't each cost a query.
    const QList<Record> companyRows = db.select(companies);

    QList<ContactEntry> entries;
    for (const Record& c : db.select(contacts)) {
        QString text = c.text(QStringLiteral("Last_Name")) + QStringLiteral(", ") +
                       c.text(QStringLiteral("First_Name"));
        const QVariant company = c.value(QStringLiteral("Cm_ID"));
        if (!company.isNull()) {
            for (const Record& row : companyRows) {
                if (row.value(QStringLiteral("Cm_ID")).toLongLong() == company.toLongLong()) {
                    text +=
                        QStringLiteral(" (") + row.text(QStringLiteral("Name")) + QLatin1Char(')');
                    break;
                }
            }
        }
        entries.append({text, c.value(QStringLiteral("Cn_ID")).toLongLong()});
    }
    return entries;
}

QString withoutCompany(const QString& entryText) {
    const qsizetype open = entryText.indexOf(QLatin1Char('('));
    // qMax matters when "(" comes first: left(-1) would return the whole text instead of none.
    return open < 0 ? entryText : entryText.left(qMax<qsizetype>(0, open - 1));
}

Completion completeContact(const QList<ContactEntry>& entries, const QString& typed, int caret) {
    Completion c;
    c.boxText = typed;
    c.selectionStart = caret;
    // An empty box stays empty rather than showing the whole first entry.
    for (int i = 0; i < entries.size() && !typed.isEmpty(); ++i) {
        // The first match wins, so the list's order by last and first name decides between equal
        // beginnings.
        if (entries[i].text.startsWith(typed, Qt::CaseInsensitive)) {
            c.index = i;
            break;
        }
    }
    if (c.index < 0)
        return c;
    c.boxText = withoutCompany(entries[c.index].text);
    // Typing "do" with the caret at 2 against "Doe, Jane (Sales)" shows "Doe, Jane" with 7
    // characters selected from 2. The caret is capped because typing into the company part can
    // exceed the shortened text.
    c.selectionStart = qMin(caret, int(c.boxText.size()));
    c.selectionLength = int(c.boxText.size()) - c.selectionStart;
    c.foundId = entries[c.index].id;
    return c;
}

QString backspaceText(const QString& boxText, int caret) {
    return caret <= 0 ? QString() : boxText.left(caret - 1);
}

}  // namespace hv
