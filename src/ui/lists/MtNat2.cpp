#include "MtNat2.h"

namespace hv {

// Edits the sub-natures of the nature chosen on the opening call screen.
MtNat2::MtNat2(AppContext& ctx, ListOpener* opener, QWidget* parent)
    : ListEditor(
          ctx, ListKind::SubNatures, opener,
          {QStringLiteral("Your Sub-Nature of Call should be a detailed item which "
                          "describe the Nature of Call. "),
           QStringLiteral("Windows 95"),
           {QStringLiteral("- Printing"), QStringLiteral("- Settings"), QStringLiteral("- Kernal")},
           true,
           false},
          parent) {}

}  // namespace hv
