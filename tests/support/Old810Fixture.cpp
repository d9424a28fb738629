/*
 * Builds small databases in the old layout for tests, from rows the caller supplies. old810Call
 * gives a complete row, which a test adjusts and passes in a list to makeOld810Calls; nature names
 * go into a file of their own.
 */
#include "Old810Fixture.h"

#include "data/Database.h"
#include "setup/Old810Layout.h"

namespace hv::test {

void makeOld810Calls(const QString& path, const QList<Record>& rows, bool knowledgeBase) {
    Database db = Database::create(path);
    // The flag changes only the table definition; the rows go into CallTable either way.
    db.createTable(old810::callTableDef(knowledgeBase));
    // One transaction covers all the rows, so they are committed together rather than one by one.
    db.transaction([&] {
        for (const Record& r : rows)
            db.insert(QString::fromLatin1(old810::CallTable), r);
    });
}

void makeOld810Natures(const QString& path, const QStringList& names) {
    Database db = Database::create(path);
    db.createTable(old810::natureTableDef());
    for (const QString& n : names)
        db.insert(QString::fromLatin1(old810::NatureTable), {{QStringLiteral("Name"), n}});
}

Record old810Call(const QString& division, const QString& branch) {
    return Record{{QStringLiteral("LenHour"), 1},
                  {QStringLiteral("LenMin"), 15},
                  {QStringLiteral("Caller"), QStringLiteral("Ann Caller")},
                  {QStringLiteral("RcvBy"), QStringLiteral("Bob Desk")},
                  {QStringLiteral("Nature"), QStringLiteral("Printing")},
                  {QStringLiteral("Division"), division},
                  {QStringLiteral("Branch"), branch},
                  {QStringLiteral("TIMErecv"), QTime(9, 30)},
                  {QStringLiteral("DateRecv"), QDate(1998, 3, 4)},
                  {QStringLiteral("PRoblem"), QStringLiteral("Paper jam")},
                  {QStringLiteral("Resolved"), false}};
}

}  // namespace hv::test
