// Built for the sanitizer builds only: a drawing test that leaks one block on purpose. CTest passes it only
// when LeakSanitizer reports that block at exit, so a leak check that stopped working fails the stage.
#include "support/GLTest.h"

#include "engine/scene/LayerColor.h"

#include <cstring>

namespace {

// Written and then dropped, so nothing points at the block when the process exits.
char* volatile g_block = nullptr;

[[gnu::noinline]] void leakOneBlock() {
    g_block = new char[4321];
    std::memset(g_block, 0x5a, 4321);
    g_block = nullptr;
}

class LeakProbe : public enginetest::GLTest {};

// The GL driver is loaded and has drawn (on its rasteriser threads when it has any) before the block leaks.
TEST_F(LeakProbe, ADrawingTestThatLeaksOneBlock) {
    show(engine::LayerColor::create(engine::Color4B(0, 255, 0, 255), 640, 960));
    drawScreenFrame();
    EXPECT_EQ(pixelAt(320, 480), engine::Color4B(0, 255, 0, 255));
    leakOneBlock();
}

} // namespace
