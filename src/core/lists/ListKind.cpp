/*
 * Keeps one fixed description per lookup list and hands it out by kind, so the code that uses it
 * can serve all four lists. A parent and its child point at each other through their last member,
 * which lets a caller go from either table to the other with a second lookup.
 */
#include "ListKind.h"

namespace hv {

namespace {

const ListDef kDefs[] = {
    {ListKind::Natures,
     "MtNat1",
     "Maintain Nature of Calls",
     "NatureLevel1",
     "RecordID",
     "Nature",
     {},
     false,
     {"RecordID", "Nature"},
     ListKind::SubNatures},
    {ListKind::SubNatures,
     "MtNat2",
     "Maintain Sub-Nature of Calls",
     "NatureLevel2",
     "SubRecordID",
     "Nature2",
     "RecordID",
     false,
     {"SubRecordID", "RecordID", "Nature2"},
     ListKind::Natures},
    {ListKind::Primaries,
     "MtPri1",
     "Maintain Primary Locations",
     "TopLevel",
     "P-Num",
     "Name",
     {},
     true,
     {"P-Num", "Name", "Default"},
     ListKind::Secondaries},
    {ListKind::Secondaries,
     "MtSec1",
     "Maintain Secondary Locations",
     "MiddleLevel",
     "S-Num",
     "Name",
     "P-Num",
     true,
     {"S-Num", "P-Num", "Name", "Default"},
     ListKind::Primaries},
};

}  // namespace

const ListDef& listDef(ListKind kind) {
    // The enum value is the array index, so kDefs must keep the order of ListKind: Primaries is 2
    // and takes the third entry.
    return kDefs[int(kind)];
}

ListField refilledField(ListKind kind) {
    switch (kind) {
        case ListKind::Natures:
            return ListField::Nature;
        case ListKind::SubNatures:
            return ListField::SubNature;
        case ListKind::Primaries:
            return ListField::Primary;
        case ListKind::Secondaries:
            return ListField::Secondary;
    }
    return ListField::Nature;
}

}  // namespace hv
