#pragma once

#include <QString>

#include "Conversion810.h"
#include "WizardState.h"

namespace hv {

class AppContext;

// Where SetWiz10 goes after its work.
enum class WorkOutcome {
    Forward,         // SetWiz11
    BackToNewPaths,  // an existing file was kept at "Overwrite File?": SetWiz9
    Stay,            // a failure, already reported
};

// SetWiz10's Next: creates the new databases, or connects to the current ones
// and converts the old ones into the new paths.
WorkOutcome runDatabaseWork(AppContext& ctx, WizardState& state, const QString& newCalls,
                            const QString& newKnowledgeBase, const ConversionProgress& progress);

}  // namespace hv
