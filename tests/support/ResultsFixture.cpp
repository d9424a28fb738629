/*
 * Creates a database where databaseLocation puts the path, then walks a layout from the schema,
 * making each table before its indexes, which need it to exist, and hands the database to the
 * caller.
 */
#include "ResultsFixture.h"

#include "ServerCluster.h"
#include "data/Schema.h"

namespace hv::test {

namespace {

Database makeFile(const QString& path, const QList<LayoutTable>& layout) {
    Database db = Database::create(databaseLocation(path));
    for (const LayoutTable& t : layout) {
        db.createTable(t.table);
        for (const IndexDef& i : t.indexes)
            db.createIndex(t.table.name, i);
    }
    return db;
}

}  // namespace

Database makeCallDatabase(const QString& path) {
    return makeFile(path, callDatabaseLayout());
}

Database makeKnowledgeBase(const QString& path) {
    return makeFile(path, knowledgeBaseLayout());
}

}  // namespace hv::test
