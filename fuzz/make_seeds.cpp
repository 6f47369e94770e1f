// Writes the GIF seeds of the gif target: a few small animations with every disposal method,
// transparency, local tables and frames reaching past the canvas.
#include "../tests/game/utils/GifTestWriter.h"

#include <cstdio>
#include <string>

namespace {

// Returns false when encoding yields nothing, the file cannot be opened, or the write is short.
bool save(const std::string& dir, const char* name, const giftest::Image& img) {
    std::vector<uint8_t> bytes = giftest::encode(img);
    if (bytes.empty()) return false;
    FILE* f = fopen((dir + "/" + name).c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the condition so that the file is closed even after a short write; a
    // failure to flush at closing also counts as an error.
    return fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string dir = argv[1];
    using giftest::rgb;
    using giftest::solidFrame;
    const std::vector<GifColorType> pal = {rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255),
                                           rgb(255, 255, 255)};

    giftest::Image disposal;
    disposal.width = 6;
    disposal.height = 5;
    disposal.globalColors = pal;
    disposal.background = 3;
    // One frame per disposal value 0 to 3, with delays of 0, 4, 8 and 12. Frames 1 and 3 also
    // declare colour index 1 transparent.
    for (int d = 0; d < 4; ++d) {
        giftest::Frame f = solidFrame(d, d % 3, 3, 2, uint8_t(d));
        f.disposal = d;
        f.delayCs = d * 4;
        if (d % 2) f.transparent = 1;
        disposal.frames.push_back(f);
    }

    giftest::Image local;
    local.width = 4;
    local.height = 4;
    local.globalColors = pal;
    // A 5x5 frame at (1, 1) on a 4x4 canvas runs past the right and bottom edges, and it brings
    // its own two-colour table.
    giftest::Frame lf = solidFrame(1, 1, 5, 5, 1);
    lf.localColors = {rgb(1, 2, 3), rgb(4, 5, 6)};
    local.frames = {solidFrame(0, 0, 4, 4, 2), lf};

    giftest::Image wide;
    wide.width = 3;
    wide.height = 2;
    wide.globalColors = pal;
    // The table has four colours, so background index 9 and the frame's index 7 both lie outside
    // it.
    wide.background = 9;
    giftest::Frame wf = solidFrame(0, 0, 3, 2, 7);
    wf.wideIndices = true;
    wf.control = false;
    wide.frames = {wf, solidFrame(2, 1, 1, 1, 0)};

    // Width and height keep the defaults of giftest::Image.
    giftest::Image single;
    single.globalColors = {rgb(9, 9, 9), rgb(0, 0, 0)};
    single.frames = {solidFrame(0, 0, 1, 1, 0)};

    // Stops at the first file that fails, which gives exit code 1; a wrong argument count gives 2.
    bool ok = save(dir, "disposal.gif", disposal) && save(dir, "local.gif", local) &&
              save(dir, "wide.gif", wide) && save(dir, "single.gif", single);
    return ok ? 0 : 1;
}
