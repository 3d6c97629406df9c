#pragma once
// The client program 客户端: state, main window, message loop; always ends with exit code 0.

namespace app {

int clientMain(int argc, char *argv[]);

} // namespace app
