#pragma once

#include <QList>
#include <QString>

namespace hv {

class Database;

// One entry of the Find Contact list: "Last, First (Company)" with its number.
struct ContactEntry {
    QString text;
    qint64 id = 0;
};

// Every contact by last and first name, with its company in parentheses when
// its company id names a row (the first such row).
QList<ContactEntry> readContactEntries(const Database& db);

// The entry text without its company part: cut at the first "(" together with
// the character before it.
QString withoutCompany(const QString& entryText);

// What one change of the search box leads to. The list's own prefix search
// ignores letter case; the box keeps the typed part and shows the rest of the
// first matching entry selected after the caret.
struct Completion {
    int index = -1;   // selected entry; -1 when none begins with the text
    QString boxText;  // the box after completion
    int selectionStart = 0;
    int selectionLength = 0;
    qint64 foundId = 0;  // the selected entry's number, 0 when none
};
Completion completeContact(const QList<ContactEntry>& entries, const QString& typed, int caret);

// Backspace while a completion is selected: the text before the caret loses
// its last character (and the completion goes with it).
QString backspaceText(const QString& boxText, int caret);

}  // namespace hv
