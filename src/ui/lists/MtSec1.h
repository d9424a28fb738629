/*
 * Specialises ListEditor for secondary locations; its constructor supplies everything that
 * differs.
 */
#pragma once

#include "ListEditor.h"

namespace hv {

class MtSec1 : public ListEditor {
    Q_OBJECT
public:
    MtSec1(AppContext& ctx, ListOpener* opener, QWidget* parent = nullptr);
};

}  // namespace hv
