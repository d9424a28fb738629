#include "ScreenCommands.h"

#include "MainForm.h"

namespace hv {

void registerScreenCommands(MainForm& form) {
    (void)form;
}

}  // namespace hv
