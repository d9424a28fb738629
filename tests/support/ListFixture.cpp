/*
 * Prepares a call database holding only the four list tables and fills them with rows chosen for
 * awkward cases. The constructor creates tables and indexes from the program's own layout, then
 * inserts parents before children; texts() reads a column back for comparison.
 */
#include "ListFixture.h"

#include "data/Schema.h"

namespace hv::test {

Lists::Lists() : db(env.ctx->db.calls) {
    db = Database::create(env.path("calls.mdb"));
    const QStringList lists{"NatureLevel1", "NatureLevel2", "TopLevel", "MiddleLevel"};
    for (const LayoutTable& t : callDatabaseLayout()) {
        // The layout describes more than these fixtures need; other tables are skipped together
        // with their indexes.
        if (!lists.contains(t.table.name))
            continue;
        db.createTable(t.table);
        for (const IndexDef& index : t.indexes)
            db.createIndex(t.table.name, index);
    }

    db.transaction([&] {
        printers = db.insert("NatureLevel1", {{"Nature", "Printers"}});
        network = db.insert("NatureLevel1", {{"Nature", "Network"}});
        // Differs from "Printers" only in case and has its own child, "Lower", so mixing up the
        // two parents shows.
        printersLower = db.insert("NatureLevel1", {{"Nature", "printers"}});
        single = db.insert("NatureLevel1", {{"Nature", "X"}});
        db.insert("NatureLevel2", {{"RecordID", printers}, {"Nature2", "Jammed"}});
        db.insert("NatureLevel2", {{"RecordID", printers}, {"Nature2", "Toner"}});
        db.insert("NatureLevel2", {{"RecordID", printersLower}, {"Nature2", "Lower"}});
        // Filed under 0 instead of one of the keys saved above.
        db.insert("NatureLevel2", {{"RecordID", 0}, {"Nature2", "Orphan"}});
        office = db.insert("TopLevel", {{"Name", "Head Office"}, {"Default", false}});
        depot = db.insert("TopLevel", {{"Name", "Depot"}, {"Default", false}});
        db.insert("MiddleLevel", {{"Name", "Sales"}, {"P-Num", office}, {"Default", false}});
    });
}

QStringList Lists::texts(const QString& table, const QString& column) const {
    // No sort order is set here, so the texts come in the order select returns them.
    Select query;
    query.table = table;
    query.columns = QStringList{column};
    QStringList out;
    for (const Record& r : db.select(query))
        out.append(r.text(column));
    return out;
}

}  // namespace hv::test
