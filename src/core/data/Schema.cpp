/*
 * Builds, in memory, the column and index descriptions of the call database and the knowledge
 * base. Small helpers each turn a name and a few rules into one ColumnDef or IndexDef, and the
 * layout functions string these together into LayoutTable lists. Nothing here opens a file or
 * keeps state: each call returns fresh values, and the tables come into being when a caller such
 * as the salvage passes them on to the database.
 */
#include "Schema.h"

namespace hv {

namespace {

// Required as well as counted, so a row's number can never be Null.
ColumnDef counter(const char* name) {
    ColumnDef c;
    c.name = QString::fromLatin1(name);
    c.type = ColumnType::Long;
    c.counter = true;
    c.required = true;
    return c;
}

// Leaves size at 0 and allowZeroLength at its default, as both matter to text columns only.
ColumnDef number(const char* name, ColumnType type, bool required) {
    ColumnDef c;
    c.name = QString::fromLatin1(name);
    c.type = type;
    c.required = required;
    return c;
}

ColumnDef text(const char* name, int size, bool required, bool zeroLength) {
    ColumnDef c;
    c.name = QString::fromLatin1(name);
    c.type = ColumnType::Text;
    c.size = size;
    c.required = required;
    c.allowZeroLength = zeroLength;
    return c;
}

ColumnDef memo(const char* name, bool required, bool zeroLength) {
    // Size 0 because a length limit applies to Text only; the type that text() set is then
    // replaced.
    ColumnDef c = text(name, 0, required, zeroLength);
    c.type = ColumnType::Memo;
    return c;
}

ColumnDef longCol(const char* name, bool required = false) {
    return number(name, ColumnType::Long, required);
}
ColumnDef integer(const char* name, bool required = false) {
    return number(name, ColumnType::Integer, required);
}
ColumnDef date(const char* name, bool required = false) {
    return number(name, ColumnType::Date, required);
}
// Required, so a flag is true or false and never a third state, Null.
ColumnDef flag(const char* name) {
    return number(name, ColumnType::Boolean, true);
}

// Required text that may not be empty, and optional text that may.
ColumnDef must(const char* name, int size = 255) {
    return text(name, size, true, false);
}
ColumnDef may(const char* name, int size = 255) {
    return text(name, size, false, true);
}

// Only the primary flag makes an index unique, and its column may not hold Null either way.
IndexDef index(const char* name, const char* column, bool primary) {
    return {QString::fromLatin1(name), QString::fromLatin1(column), primary, true};
}

TableDef def(const char* name, QList<ColumnDef> columns) {
    return {QString::fromLatin1(name), std::move(columns)};
}

}  // namespace

TableDef callTableDef(bool knowledgeBase) {
    // A knowledge base entry keeps the number of its call, so RecordID is a plain required Long
    // there; a counter would number the entries afresh. All other columns are the same in both
    // tables.
    return def(knowledgeBase ? table::KnowledgeBase : table::Helvara,
               {knowledgeBase ? longCol("RecordID", true) : counter("RecordID"),
                longCol("ContactID"), integer("Days"), integer("Hours"), integer("Minutes"),
                integer("Priority", true), must("Caller"), must("ReceivedBy"), must("NatureCall"),
                may("NatureSubCall"), must("TopLevel"), may("MiddleLevel"), may("BottomLevel"),
                may("CustomText1"), may("CustomText2"), may("CustomText3"), may("CustomText4"),
                may("EscalationTo"), may("EscalationBy"), may("EscalationType"),
                may("EscalationDate", 20), may("EscalationTime", 20),
                // Name columns like every other: a user's full name must fit.
                may("FollowUpBy"), may("CompletedBy"), date("ReceivedTime", true),
                date("ReceivedDate", true), date("CompletedTime"), date("CompletedDate"),
                date("CustomDate1"), date("CustomDate2"), date("CustomDate3"), date("CustomDate4"),
                date("FollowUpDate"), flag("Resolved"), flag("FollowUp"),
                memo("Problem", true, false), memo("Solution", false, true),
                memo("Comments", false, true), memo("EscalationNote", false, true)});
}

// The index called Primary is not a primary one: its flag is false, so two rows may share a
// Nature. FindUser passes true, so a UserName occurs once. P-Num and S-Num recur one level down as
// plain required numbers; the layout declares no link between the tables.
QList<LayoutTable> callDatabaseLayout() {
    return {
        {callTableDef(false), {}},
        {def(table::NatureLevel1, {counter("RecordID"), must("Nature")}),
         {index("Primary", "Nature", false)}},
        {def(table::NatureLevel2,
             {counter("SubRecordID"), longCol("RecordID", true), must("Nature2")}),
         {index("Primary", "Nature2", false)}},
        {def(table::TopLevel, {must("Name"), counter("P-Num"), flag("Default")}), {}},
        {def(table::MiddleLevel,
             {must("Name"), longCol("P-Num", true), counter("S-Num"), flag("Default")}),
         {}},
        {def(table::BottomLevel,
             {must("Name"), longCol("S-Num", true), counter("S1-Num"), flag("Default")}),
         {}},
        {def(table::Mail,
             {counter("MailID"), longCol("RecordID", true), must("FromName"), must("ToName"),
              date("SentDate", true), memo("EscalationNotes", false, true), flag("NewMail")}),
         {}},
        {def(table::Users,
             {counter("ID"), must("UserName", 25), may("Password", 25), may("EMailAddress"),
              may("SMTPAddress"), integer("SMTPPort"), must("Full Name")}),
         {index("FindUser", "UserName", true)}},
    };
}

QList<LayoutTable> knowledgeBaseLayout() {
    // No index, so the layout itself lets two entries carry the same RecordID.
    return {{callTableDef(true), {}}};
}

}  // namespace hv
