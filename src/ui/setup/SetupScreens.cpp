#include "SetupScreens.h"

#include <QCoreApplication>

#include "SetupWizard.h"

namespace hv {

void wireSetupScreens(AppContext& ctx, Navigator& nav) {
    nav.showWizard = [&ctx] {
        // Lives until the program ends; the wizard always ends it.
        auto* wizard = new SetupWizard(ctx, QCoreApplication::instance());
        wizard->start();
    };
}

}  // namespace hv
