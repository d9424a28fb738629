/*
 * Declares the list editor window for the primary locations.
 */
#pragma once

#include "ListEditor.h"

namespace hv {

class MtPri1 : public ListEditor {
    Q_OBJECT
public:
    MtPri1(AppContext& ctx, ListOpener* opener, QWidget* parent = nullptr);
};

}  // namespace hv
