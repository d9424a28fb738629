#include "CommandTable.h"

namespace hv {

void CommandTable::add(const QString& id, Action action) {
    actions_[id] = std::move(action);
}

bool CommandTable::run(const QString& id) const {
    auto it = actions_.find(id);
    if (it == actions_.end() || !it->second)
        return false;
    // A copy, so an action may replace its own entry while it runs.
    Action action = it->second;
    action();
    return true;
}

QStringList CommandTable::ids() const {
    QStringList out;
    for (const auto& [id, action] : actions_)
        out << id;
    return out;
}

}  // namespace hv
