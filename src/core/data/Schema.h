#pragma once

#include <QList>
#include <QString>

namespace hv {

// Binary holds bytes as they are (a file kept with a call).
enum class ColumnType {
    Long,
    Integer,
    Text,
    Memo,
    Date,
    Boolean,
    Byte,
    Single,
    Double,
    Currency,
    Binary
};

struct ColumnDef {
    QString name;
    ColumnType type = ColumnType::Text;
    int size = 0;                 // Text only: maximum length in characters
    bool required = false;        // may not hold Null
    bool allowZeroLength = true;  // Text/Memo: an empty text is accepted
    bool counter = false;         // Long only: numbered by the engine
    bool fixedWidth = false;
};

struct IndexDef {
    QString name;
    QString column;
    bool primary = false;  // primary implies unique
    bool required = true;
};

struct TableDef {
    QString name;
    QList<ColumnDef> columns;
};

// Column attribute bits as the engine reports them.
namespace attr {
constexpr int FixedWidth = 1;
constexpr int Counter = 16;
constexpr int Updatable = 32;
}  // namespace attr

}  // namespace hv

namespace hv {

// Table names of both files.
namespace table {
inline const char* const Helvara = "Helvara";
inline const char* const KnowledgeBase = "KnowledgeBase";
inline const char* const NatureLevel1 = "NatureLevel1";
inline const char* const NatureLevel2 = "NatureLevel2";
inline const char* const TopLevel = "TopLevel";
inline const char* const MiddleLevel = "MiddleLevel";
inline const char* const BottomLevel = "BottomLevel";
inline const char* const Mail = "Mail";
inline const char* const Users = "Users";
}  // namespace table

// One table of a file's layout with the indexes built on it.
struct LayoutTable {
    TableDef table;
    QList<IndexDef> indexes;
};

// The 39 columns of a call: `Helvara` (RecordID a counter) or `KnowledgeBase`
// (RecordID the call number it was copied from).
TableDef callTableDef(bool knowledgeBase);
// Both layouts in creation order, which is part of the layout.
QList<LayoutTable> callDatabaseLayout();
QList<LayoutTable> knowledgeBaseLayout();

}  // namespace hv
