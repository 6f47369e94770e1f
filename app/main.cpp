// rink-salon: the game on Linux, in a window or headless (see README, "Playing").
#include "Host.h"
#include "HostOptions.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    host::HostOptions options;
    std::string error;
    if (!host::parseHostOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "rink-salon: %s\n%s", error.c_str(), host::hostUsage());
        return 2;
    }
    if (options.help) {
        std::fputs(host::hostUsage(), stdout);
        return 0;
    }
    host::Host game(options);
    return game.run();
}
