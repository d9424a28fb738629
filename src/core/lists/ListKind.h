#pragma once

#include <QString>
#include <QStringList>

namespace hv {

// The four lookup lists and their editors.
enum class ListKind { Natures, SubNatures, Primaries, Secondaries };

// One list table and how its editor treats it.
struct ListDef {
    ListKind kind;
    QString form;  // editor form, also its geometry section
    QString caption;
    QString table;
    QString key;              // counter column
    QString text;             // the one column the grid shows
    QString link;             // child lists: column holding the parent's key
    bool hasDefault;          // location lists carry a required yes/no "Default"
    QStringList gridColumns;  // grid columns in their order; all but `text` hidden

    // Parent lists: the child list their delete guard counts; child lists: their parent.
    ListKind related;
    bool isChild() const { return !link.isEmpty(); }
};

const ListDef& listDef(ListKind kind);

// The lists of a call screen that the editors read and refill.
enum class ListField { Nature, SubNature, Primary, Secondary };

// The list an editor refills, and the one it empties with it (parent lists only).
ListField refilledField(ListKind kind);

}  // namespace hv
