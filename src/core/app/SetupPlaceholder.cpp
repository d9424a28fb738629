/*
 * Shows one box with the manual steps and then ends the program. It does not write "First Time",
 * so later starts still count as the first until a save of the settings stores "False".
 */
#include "SetupPlaceholder.h"

#include "AppContext.h"

namespace hv {

void runSetupPlaceholder(AppContext& ctx) {
    ctx.ws.messageBox(
        QStringLiteral("The setup wizard is not available yet.\r\r"
                       "To set up this workstation, create its two databases with the command\r"
                       "    helvara9-newdb CALL-DATABASE KNOWLEDGE-BASE\r"
                       "(for example: helvara9-newdb /srv/helpdesk/hv9.mdb "
                       "/srv/helpdesk/kb9.mdb) and start Helvara again.\r\r"
                       "To use databases that exist already, see \"Setting up a workstation\" "
                       "in the user guide."),
        BoxKind::Information, QStringLiteral("Helvara Setup"));
    ctx.endProgram();
}

}  // namespace hv
