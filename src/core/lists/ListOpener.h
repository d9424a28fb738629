#pragma once

#include <QString>

#include "ListKind.h"

namespace hv {

// Opener words of the call screens that open the list editors.
namespace opener {
inline const QString AddRec = QStringLiteral("ADDREC");
inline const QString ModRec = QStringLiteral("MODREC");
}  // namespace opener

// A call screen that opens a list editor: the editor reads its current nature
// or primary location and refills its lists when it closes. The new-call and
// modify-call screens pass themselves.
class ListOpener {
public:
    virtual ~ListOpener() = default;

    // "ADDREC" or "MODREC"; any other word makes an editor neither filter nor
    // refill anything.
    virtual QString listOpenerWord() const = 0;
    // The text of the list (the nature or primary location list).
    virtual QString listText(ListField field) const = 0;
    virtual void clearList(ListField field) = 0;
    // The list sorts its entries itself.
    virtual void addListItem(ListField field, const QString& item) = 0;
};

inline bool isListOpenerWord(const QString& word) {
    return word == opener::AddRec || word == opener::ModRec;
}

}  // namespace hv
