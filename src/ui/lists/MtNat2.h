/*
 * Declares the list editor window for one nature's sub-natures.
 */
#pragma once

#include "ListEditor.h"

namespace hv {

class MtNat2 : public ListEditor {
    Q_OBJECT
public:
    MtNat2(AppContext& ctx, ListOpener* opener, QWidget* parent = nullptr);
};

}  // namespace hv
