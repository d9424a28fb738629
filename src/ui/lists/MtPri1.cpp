#include "MtPri1.h"

namespace hv {

// Edits the primary locations.
MtPri1::MtPri1(AppContext& ctx, ListOpener* opener, QWidget* parent)
    : ListEditor(ctx, ListKind::Primaries, opener,
                 {QStringLiteral("Your Primary Location can contain a general location. The "
                                 "Secondary Location can describe detailed locations for each "
                                 "Primary Location."),
                  QStringLiteral("Morvane"),
                  {QStringLiteral("- Sales Dept."), QStringLiteral("- Technical Help Desk"),
                   QStringLiteral("- Development")},
                  false,
                  true},
                 parent) {}

}  // namespace hv
