#pragma once

#include <QList>
#include <QString>

#include "ListKind.h"
#include "data/Database.h"

namespace hv {

class ListOpener;
class WindowSystem;

// The rows a list editor works on. A parent list works on its whole table; a
// child list only on the rows of the parent found from the opener's choice.
struct ListScope {
    bool bound = false;    // false: the grid shows no rows and takes none
    qint64 parentKey = 0;  // child lists: the parent's key, 0 until found
    QString parentName;    // child lists: the parent's text as stored

    static ListScope wholeTable() {
        ListScope s;
        s.bound = true;
        return s;
    }
};

// Finds the scope of an editor. A child list needs an opener with a known word
// and a choice of at least two characters that names a parent row (letter case
// ignored, the first in table order wins); otherwise it stays unbound, so no
// row is ever filed under key 0.
ListScope findListScope(const Database& db, ListKind kind, const ListOpener* opener);

// The grid's rows (its columns, in table order).
QList<Record> listRows(const Database& db, ListKind kind, const ListScope& scope);

// Rows of the child list filed under a parent key.
qint64 childCount(const Database& db, ListKind parentKind, qint64 key);

// The delete guard: parent lists refuse a row with children and otherwise ask
// before deleting; child lists delete without a question. True: go ahead.
bool confirmListDelete(WindowSystem& ws, const Database& db, ListKind kind, qint64 key,
                       const QString& text);

// The values a write stores: the text and, for child lists, the parent stamp;
// a new location row gets "Default" no.
Record listRowValues(ListKind kind, const ListScope& scope, const QString& text, bool isNew);

void insertListRow(Database& db, ListKind kind, const ListScope& scope, const QString& text);
// 3021 when the row is gone (deleted meanwhile on another workstation), so a
// change is never taken for done.
void updateListRow(Database& db, ListKind kind, const ListScope& scope, qint64 key,
                   const QString& text);
// Deletes the row after the delete guard answered yes. A parent list counts its
// children again inside the deleting transaction: another workstation may have
// added one since the question, and then nothing is deleted and the guard's
// message is shown. True when the row was deleted.
bool removeListRow(WindowSystem& ws, Database& db, ListKind kind, qint64 key);

// Refills the opener's lists when the editor closes: a parent list empties its
// own and its child list and adds every text in table order; a child list
// empties its list and adds the texts filed under the parent's key. Nothing
// happens for an opener without a known word. A failure leaves the list as far
// as it was filled.
void refillOpener(const Database& db, ListKind kind, const ListScope& scope, ListOpener* opener);

}  // namespace hv
