#pragma once

#include <QString>
#include <functional>

namespace hv {

class AppContext;

// Finds a program on the search path; empty when there is none.
using ProgramFinder = std::function<QString(const QString& name)>;
ProgramFinder searchPathFinder();

// The desktop's opener of web addresses.
inline constexpr const char* kUrlOpener = "xdg-open";

// Opens the page of "Help Location" in the workstation's browser. Only an http
// or https address is handed over, as one argument and without a shell; any
// other text could make the opener run a local file or program.
void openWebSite(AppContext& ctx, const ProgramFinder& find = searchPathFinder());

}  // namespace hv
