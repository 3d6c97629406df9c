/*
 * Supplies the status text for a lost connection and connects a handler to the connection's
 * connectionLost signal, bound to context.
 */
#include "core/connectionloss.h"

#include "wire/serverconnection.h"

#include <QObject>

namespace core {

QString connectionLostText() { return QStringLiteral("与服务器的连接已断开，请关闭本窗口后重新打开！"); }

void whenConnectionLost(wire::ServerConnection &connection, QObject *context, std::function<void()> onLost)
{
    QObject::connect(&connection, &wire::ServerConnection::connectionLost, context, std::move(onLost));
}

} // namespace core
