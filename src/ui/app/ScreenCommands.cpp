/*
 * Runs the register function of each subsystem once against the main window's command table and
 * hooks. The report menu may come before registerDisplayReport because its hand-over reads the
 * displayReport hook at each run.
 */
#include "ScreenCommands.h"

#include "CallCommands.h"
#include "ContactCommands.h"
#include "MailCommands.h"
#include "MainForm.h"
#include "OptionsCommands.h"
#include "ReportCommands.h"
#include "ResultsCommands.h"
#include "SearchCommands.h"
#include "UserCommands.h"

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
