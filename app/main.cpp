// rink-salon: the game on Linux, in a window or headless (see README, "Playing").
#include "Host.h"
#include "HostOptions.h"

#include <cstdio>
#include <malloc.h>
#include <string>

int main(int argc, char** argv) {
    // Before any thread starts. Blocks from 128 KiB up (pictures, the GL driver's textures) are mapped
    // on their own and go back to the system when freed: glibc would otherwise raise that threshold at
    // the first such free and keep up to twice the block free at the top of the heap. One arena for all
    // threads (the GL driver's, the Java VM's, the decoder's): each arena more kept a few MiB of its own.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_ARENA_MAX, 1);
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
