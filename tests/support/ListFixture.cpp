#include "ListFixture.h"

namespace hv::test {

namespace {

ColumnDef counter(const QString& name) {
    ColumnDef c{name, ColumnType::Long};
    c.counter = true;
    return c;
}
ColumnDef requiredLong(const QString& name) {
    ColumnDef c{name, ColumnType::Long};
    c.required = true;
    return c;
}
ColumnDef requiredText(const QString& name) {
    ColumnDef c{name, ColumnType::Text, 255};
    c.required = true;
    c.allowZeroLength = false;
    return c;
}
ColumnDef requiredFlag(const QString& name) {
    ColumnDef c{name, ColumnType::Boolean};
    c.required = true;
    return c;
}

}  // namespace

Lists::Lists() : db(env.ctx->db.calls) {
    db = Database::create(env.path("calls.mdb"));
    db.createTable({"NatureLevel1", {counter("RecordID"), requiredText("Nature")}});
    db.createTable({"NatureLevel2",
                    {counter("SubRecordID"), requiredLong("RecordID"), requiredText("Nature2")}});
    db.createTable({"TopLevel", {requiredText("Name"), counter("P-Num"), requiredFlag("Default")}});
    db.createTable(
        {"MiddleLevel",
         {requiredText("Name"), requiredLong("P-Num"), counter("S-Num"), requiredFlag("Default")}});

    printers = db.insert("NatureLevel1", {{"Nature", "Printers"}});
    network = db.insert("NatureLevel1", {{"Nature", "Network"}});
    printersLower = db.insert("NatureLevel1", {{"Nature", "printers"}});
    single = db.insert("NatureLevel1", {{"Nature", "X"}});
    db.insert("NatureLevel2", {{"RecordID", printers}, {"Nature2", "Jammed"}});
    db.insert("NatureLevel2", {{"RecordID", printers}, {"Nature2", "Toner"}});
    db.insert("NatureLevel2", {{"RecordID", printersLower}, {"Nature2", "Lower"}});
    db.insert("NatureLevel2", {{"RecordID", 0}, {"Nature2", "Orphan"}});
    office = db.insert("TopLevel", {{"Name", "Head Office"}, {"Default", false}});
    depot = db.insert("TopLevel", {{"Name", "Depot"}, {"Default", false}});
    db.insert("MiddleLevel", {{"Name", "Sales"}, {"P-Num", office}, {"Default", false}});
}

QStringList Lists::texts(const QString& table, const QString& column) const {
    Select query;
    query.table = table;
    query.columns = QStringList{column};
    QStringList out;
    for (const Record& r : db.select(query))
        out.append(r.text(column));
    return out;
}

}  // namespace hv::test
