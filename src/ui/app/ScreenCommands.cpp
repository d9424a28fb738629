#include "ScreenCommands.h"

#include "MainForm.h"
#include "calls/CallCommands.h"

namespace hv {

void registerScreenCommands(MainForm& form) {
    registerCallCommands(form);
}

}  // namespace hv
