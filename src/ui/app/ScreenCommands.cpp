/*
 * Passes one main window to the register function of each group of screens in turn. The form must
 * exist before the call, and nothing is returned, so a caller gets no result to check.
 */
#include "ScreenCommands.h"

#include "MainForm.h"
#include "calls/CallCommands.h"
#include "contacts/ContactCommands.h"
#include "mail/MailCommands.h"
#include "options/OptionsCommands.h"
#include "reports/ReportMenu.h"
#include "reports/DisplayReport.h"
#include "search/ResultsCommands.h"
#include "search/SearchCommands.h"
#include "users/UserCommands.h"

namespace hv {

void registerScreenCommands(MainForm& form) {
    registerCallCommands(form);
    registerSearchResults(form);
    registerUserCommands(form);
    registerOptionsCommands(form);
    registerSearchCommands(form);
    registerMailCommands(form);
    registerReportMenu(form);
    registerDisplayReport(form);
    registerContactScreens(form);
}

}  // namespace hv
