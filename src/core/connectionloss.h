#pragma once
// What a working window does when the server's side of its connection goes: every wait on the
// connection ends (the waits look at the connection themselves), the download it was writing is
// let go of, and its status line tells the user to open the window again, since a window
// connects only when it opens.
#include <QString>

#include <functional>

class QObject;

namespace wire {
class ServerConnection;
}

namespace core {

// The status line's text once the connection is lost.
QString connectionLostText();

// Calls onLost on context's thread each time connection is lost from the server's side, for as
// long as context lives.
void whenConnectionLost(wire::ServerConnection &connection, QObject *context, std::function<void()> onLost);

} // namespace core
