#include "ScreenCommands.h"

#include "MainForm.h"
#include "calls/CallCommands.h"
#include "options/OptionsCommands.h"
#include "users/UserCommands.h"

namespace hv {

void registerScreenCommands(MainForm& form) {
    registerCallCommands(form);
    registerUserCommands(form);
    registerOptionsCommands(form);
}

}  // namespace hv
