#pragma once

namespace hv {

class MainForm;

// Wires escalation and the mailbox into the main window: the escalation and
// mailbox hooks, "ID_Helvara Mail" (also the mail indicator's click) and the
// MailCheck poll.
void registerMailCommands(MainForm& form);

}  // namespace hv
