/*
 * Ties a list editor to the rows it may touch and writes its changes. findListScope settles the
 * parent once, and the reads, inserts, updates and the final refill then work from that scope
 * instead of asking the call screen again. Since a scope can be out of date by the time it is
 * used, inserts and updates look for the parent again inside their own transaction, and a delete
 * counts the children again in the same way.
 */
#include "ListRules.h"

#include "ListOpener.h"
#include "base/WindowSystem.h"
#include "data/EngineErrors.h"

namespace hv {

namespace {

Where equals(const QString& column, const QVariant& value) {
    // The column name becomes part of the SQL text and only the value is bound, so pass column
    // names from a ListDef here, not typed text.
    return {QLatin1Char('"') + column + QStringLiteral("\" = ?"), {value}};
}

QString guardText(ListKind kind) {
    return kind == ListKind::Natures
               ? QStringLiteral(
                     "You can not delete a Nature of Call that has Sub Nature of Calls associated.")
               : QStringLiteral(
                     "You can not delete a Primary Location that has Secondary Locations "
                     "associated.");
}

// Texts of a child list under one parent key, or of a whole parent list.
QStringList listTexts(const Database& db, const ListDef& def, std::optional<qint64> parentKey) {
    // An absent key, not a key of 0, means the whole table: a key of 0 would still filter on the
    // link column.
    Select q{def.table, {}, {}, {def.text}};
    if (parentKey)
        q.where = equals(def.link, *parentKey);
    QStringList texts;
    for (const Record& r : db.select(q))
        texts.append(r.text(def.text));
    return texts;
}

void showGuard(WindowSystem& ws, ListKind kind) {
    ws.messageBox(guardText(kind), BoxKind::QuestionIcon, QStringLiteral("Deleted Cancelled"));
}

}  // namespace

ListScope findListScope(const Database& db, ListKind kind, const ListOpener* opener) {
    const ListDef& def = listDef(kind);
    if (!def.isChild())
        return ListScope::wholeTable();
    ListScope scope;
    if (!opener || !isListOpenerWord(opener->listOpenerWord()))
        return scope;
    // For a child list `related` is the parent, so the choice is read from the parent's field: the
    // sub nature editor reads the nature chosen on the call screen.
    const QString choice = opener->listText(refilledField(def.related));
    if (choice.size() < 2)
        return scope;
    const ListDef& parent = listDef(def.related);
    // Text comparison ignores letter case; with no order the first row in table order wins.
    const auto row = db.findFirst(
        Select{parent.table, equals(parent.text, choice), {}, {parent.key, parent.text}, 1});
    if (!row)
        return scope;  // deleted meanwhile on another workstation
    // The name is taken from the row, not from the choice, because the two may differ in letter
    // case. requireParent shows it in its message.
    scope.bound = true;
    scope.parentKey = row->value(parent.key).toLongLong();
    scope.parentName = row->text(parent.text);
    return scope;
}

QList<Record> listRows(const Database& db, ListKind kind, const ListScope& scope) {
    const ListDef& def = listDef(kind);
    // Without this return an unbound child list would be queried for parent key 0.
    if (!scope.bound)
        return {};
    Select q{def.table, {}, {}, def.gridColumns};
    if (def.isChild())
        q.where = equals(def.link, scope.parentKey);
    return db.select(q);
}

// Takes parent lists only. For a child list `related` points back at the parent, whose link column
// is empty, so callers test isChild first.
qint64 childCount(const Database& db, ListKind parentKind, qint64 key) {
    const ListDef& child = listDef(listDef(parentKind).related);
    return db.count(child.table, equals(child.link, key));
}

bool confirmListDelete(WindowSystem& ws, const Database& db, ListKind kind, qint64 key,
                       const QString& text) {
    if (listDef(kind).isChild())
        return true;
    if (childCount(db, kind, key) > 0) {
        showGuard(ws, kind);
        return false;
    }
    // The second button, No, is the default, so a stray Enter deletes nothing.
    return isYes(
        ws.messageBox(QStringLiteral("Are you sure you wish to delete ") + text + QLatin1Char('?'),
                      BoxKind::YesNo, QStringLiteral("Delete Item"), DefaultButton::Second));
}

// An update writes the link column again along with the text. "Default" is set for new rows only,
// so changing the text of a location keeps the flag it has.
Record listRowValues(ListKind kind, const ListScope& scope, const QString& text, bool isNew) {
    const ListDef& def = listDef(kind);
    Record values;
    if (def.isChild())
        values.set(def.link, scope.parentKey);
    values.set(def.text, text);
    // The table has no default values; a required flag must be written.
    if (def.hasDefault && isNew)
        values.set(QStringLiteral("Default"), false);
    return values;
}

namespace {

// A child row written under a parent another workstation deleted meanwhile
// would belong to nothing; checked inside the writing transaction.
void requireParent(const Database& db, ListKind kind, const ListScope& scope) {
    const ListDef& def = listDef(kind);
    if (!def.isChild())
        return;
    const ListDef& parent = listDef(def.related);
    if (db.count(parent.table, equals(parent.key, scope.parentKey)) == 0)
        throw Error(
            err::NoCurrentRecord,
            QStringLiteral("'%1' was deleted on another workstation.").arg(scope.parentName));
}

}  // namespace

void insertListRow(Database& db, ListKind kind, const ListScope& scope, const QString& text) {
    // The parent check shares the transaction with the insert, and its throw leaves before
    // anything is written.
    db.transaction([&] {
        requireParent(db, kind, scope);
        db.insert(listDef(kind).table, listRowValues(kind, scope, text, true));
    });
}

void updateListRow(Database& db, ListKind kind, const ListScope& scope, qint64 key,
                   const QString& text) {
    const ListDef& def = listDef(kind);
    db.transaction([&] {
        requireParent(db, kind, scope);
        if (db.update(def.table, equals(def.key, key), listRowValues(kind, scope, text, false)) ==
            0)
            throw detail::noCurrentRecord();
    });
}

bool removeListRow(WindowSystem& ws, Database& db, ListKind kind, qint64 key) {
    const ListDef& def = listDef(kind);
    bool guarded = false;
    db.transaction([&] {
        // isChild is tested first so that childCount never runs for a child list.
        guarded = !def.isChild() && childCount(db, kind, key) > 0;
        if (!guarded)
            db.remove(def.table, equals(def.key, key));
    });
    // Shown once the transaction is over, so no lock waits on the user.
    if (guarded)
        showGuard(ws, kind);
    return !guarded;
}

void refillOpener(const Database& db, ListKind kind, const ListScope& scope, ListOpener* opener) {
    if (!opener || !isListOpenerWord(opener->listOpenerWord()))
        return;
    const ListDef& def = listDef(kind);
    const ListField field = refilledField(kind);
    opener->clearList(field);
    // A parent refill also empties the child list, whose entries belonged to the earlier choice.
    // An unbound child scope passes key 0, under which these editors file no row, so its list ends
    // up empty.
    std::optional<qint64> parentKey;
    if (def.isChild())
        parentKey = scope.parentKey;
    else
        opener->clearList(refilledField(def.related));
    for (const QString& text : listTexts(db, def, parentKey))
        opener->addListItem(field, text);
}

}  // namespace hv
