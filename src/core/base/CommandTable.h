#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <map>

namespace hv {

// The one table from command identifier to action. Identifiers are compared
// exactly (letter case counts); one that names no command does nothing.
class CommandTable {
public:
    using Action = std::function<void()>;

    // Adds the command, or replaces the action already held for it.
    void add(const QString& id, Action action);
    bool contains(const QString& id) const { return actions_.count(id) != 0; }
    // Runs the command; false when the identifier names none.
    bool run(const QString& id) const;
    QStringList ids() const;

private:
    std::map<QString, Action> actions_;
};

}  // namespace hv
