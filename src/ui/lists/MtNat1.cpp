#include "MtNat1.h"

namespace hv {

// Edits the natures of call.
MtNat1::MtNat1(AppContext& ctx, ListOpener* opener, QWidget* parent)
    : ListEditor(
          ctx, ListKind::Natures, opener,
          {QStringLiteral("Your Nature of Call should be a general item with very little "
                          "detail.  You can describe each item by adding multiple "
                          "Sub-Nature of Calls for each Nature of Call item."),
           QStringLiteral("Windows 95"),
           {QStringLiteral("- Printing"), QStringLiteral("- Settings"), QStringLiteral("- Kernal")},
           false,
           false},
          parent) {}

}  // namespace hv
