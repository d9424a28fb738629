#include "ScreenCommands.h"

#include "MainForm.h"
#include "calls/CallCommands.h"
#include "search/SearchCommands.h"

namespace hv {

void registerScreenCommands(MainForm& form) {
    registerCallCommands(form);
    registerSearchCommands(form);
}

}  // namespace hv
