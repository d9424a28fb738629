#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "ServerConnection.h"

// Changes announced by the server (LISTEN/NOTIFY): a trigger on a table whose
// changes others wait for announces every committed insert into it, and a
// workstation that listens hears it at once.
namespace hv::detail::server {

// Whether writes to the table announce themselves (the mailbox: Mail).
bool announcesChanges(const QString& table);
// The announcing triggers of the tables there are, present or made.
bool hasChangeNotices(ServerConnection& c);
void addChangeNotices(ServerConnection& c);

// Calls fn from the event loop of the connection's thread at every announced
// change of the table, while receiver lives. False for a table that does not
// announce its changes.
bool onTableChanged(ServerConnection& c, const QString& table, QObject* receiver,
                    const std::function<void()>& fn);

}  // namespace hv::detail::server
