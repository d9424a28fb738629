#include "ScreenCommands.h"

#include "MainForm.h"
#include "calls/CallCommands.h"
#include "search/ResultsCommands.h"

namespace hv {

void registerScreenCommands(MainForm& form) {
    registerCallCommands(form);
    registerSearchResults(form);
}

}  // namespace hv
