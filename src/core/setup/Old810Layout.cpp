/*
 * Builds the old format's table definitions in code: one for calls or knowledge-base entries, one
 * for the single-column list of natures. Both make their columns with the same helper, which sets
 * just name, type and size; callTableDef then sets the flags of RecNum itself.
 */
#include "Old810Layout.h"

namespace hv::old810 {

namespace {

ColumnDef col(const char* name, ColumnType type, int size = 0) {
    ColumnDef c;
    c.name = QString::fromLatin1(name);
    c.type = type;
    c.size = size;
    return c;
}

}  // namespace

TableDef callTableDef(bool knowledgeBase) {
    ColumnDef recNum = col("RecNum", ColumnType::Long);
    recNum.fixedWidth = true;
    // In a call database the counter supplies the number and the column is required; in a
    // knowledge base it is neither, so a row may lack it.
    recNum.counter = !knowledgeBase;
    recNum.required = !knowledgeBase;
    const ColumnType text = ColumnType::Text;
    return {QString::fromLatin1(CallTable),
            {recNum, col("LenHour", ColumnType::Integer), col("LenMin", ColumnType::Integer),
             col("Caller", text, 50), col("RcvBy", text, 50), col("Nature", text, 50),
             col("Division", text, 50), col("Branch", text, 50), col("FwdDate", ColumnType::Date),
             col("FwdTime", ColumnType::Date), col("FwdTo", text, 50),
             col("TIMErecv", ColumnType::Date), col("DateRecv", ColumnType::Date),
             col("ResolvedTime", ColumnType::Date), col("Solution", ColumnType::Memo),
             col("Comment", ColumnType::Memo), col("Resolved", ColumnType::Boolean),
             col("PRoblem", ColumnType::Memo)}};
}

TableDef natureTableDef() {
    return {QString::fromLatin1(NatureTable), {col(NatureName, ColumnType::Text, 50)}};
}

}  // namespace hv::old810
