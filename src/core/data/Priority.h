#pragma once

#include <QString>

namespace hv {

// Priority codes of the call table's Priority column (and of the optPriority
// option index). Beside the table, since everything that shows a stored call
// (the screens, the history, the service levels) reads them.
namespace priority {
constexpr int High = 0;
constexpr int Medium = 1;
constexpr int Low = 2;
}  // namespace priority

// "High", "Medium", "Low"; empty for any other code (the label keeps its
// initial text then).
QString priorityName(int code);
// Code of a shown name: "High" 0, "Medium" 1, "Low" 2, anything else 0.
int priorityCodeOfName(const QString& name);

}  // namespace hv
