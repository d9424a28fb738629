#include "ScreenCommands.h"

#include "MainForm.h"
#include "calls/CallCommands.h"
#include "search/ResultsCommands.h"
#include "options/OptionsCommands.h"
#include "users/UserCommands.h"
#include "search/SearchCommands.h"
#include "mail/MailCommands.h"

namespace hv {

void registerScreenCommands(MainForm& form) {
    registerCallCommands(form);
    registerSearchResults(form);
    registerUserCommands(form);
    registerOptionsCommands(form);
    registerSearchCommands(form);
    registerMailCommands(form);
}

}  // namespace hv
