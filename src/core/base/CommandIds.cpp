/*
 * Bounds-checked lookup from a one-based view-list position into the zero-based kViewList.
 */
#include "CommandIds.h"

#include <iterator>

namespace hv {

QString viewDataCommand(int index) {
    if (index < 1 || index > int(std::size(kViewList)))
        return {};
    return QString::fromLatin1(kViewList[index - 1].command);
}

}  // namespace hv
