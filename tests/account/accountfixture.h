#pragma once
// The account-window tests: the account fixture from the test-support library, the double's
// demo users and user lists as the server sends them.
#include "support/accountfixture.h"
#include "support/controls.h"

#include <QByteArray>
#include <QStringList>

namespace accounttest {

using Fixture = testsupport::AccountFixture;
using testsupport::control; // the window's controls by their object names

// The demo users of the double, in list order, with their groups and rights.
QStringList demoUserNames();

// A user list as the server sends it, with the right digest.
QByteArray userListReply(const QByteArray &mode, const QByteArray &payload);

} // namespace accounttest
