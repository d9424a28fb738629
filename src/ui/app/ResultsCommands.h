#pragma once

namespace hv {

class MainForm;

// Wires the results lists and the knowledge-base search into the main window:
// the hooks showResults and returnToResults (one results window at a time),
// and "ID_KBSearch", which opens the knowledge-base search (one at a time,
// with one knowledge-base results window).
void registerSearchResults(MainForm& form);

}  // namespace hv
