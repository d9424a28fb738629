#include "ScreenCommands.h"

#include "MainForm.h"
#include "calls/CallCommands.h"
#include "mail/MailCommands.h"

namespace hv {

void registerScreenCommands(MainForm& form) {
    registerCallCommands(form);
    registerMailCommands(form);
}

}  // namespace hv
