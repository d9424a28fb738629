#pragma once

#include <QList>
#include <QString>

namespace hv {

enum class ColumnType { Long, Integer, Text, Memo, Date, Boolean, Byte, Single, Double, Currency };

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
