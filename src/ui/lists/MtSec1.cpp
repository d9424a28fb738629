#include "MtSec1.h"

namespace hv {

// Edits the secondary locations of the primary location chosen on the opening call screen.
MtSec1::MtSec1(AppContext& ctx, ListOpener* opener, QWidget* parent)
    : ListEditor(ctx, ListKind::Secondaries, opener,
                 {QStringLiteral("Your Secondary Locations should be detailed items that "
                                 "describe the Primary Location."),
                  QStringLiteral("Morvane"),
                  {QStringLiteral("- Sales Dept"), QStringLiteral("- Technical Help Desk"),
                   QStringLiteral("- Development")},
                  true,
                  false},
                 parent) {}

}  // namespace hv
