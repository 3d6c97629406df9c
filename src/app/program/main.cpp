// 客户端: the school document server's desktop client.
#include "app/clientmain.h"

int main(int argc, char *argv[]) { return app::clientMain(argc, argv); }
