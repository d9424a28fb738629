/*
 * Declares the list editor window for the natures of call.
 */
#pragma once

#include "ListEditor.h"

namespace hv {

class MtNat1 : public ListEditor {
    Q_OBJECT
public:
    MtNat1(AppContext& ctx, ListOpener* opener, QWidget* parent = nullptr);
};

}  // namespace hv
