// What a player sees: the program run headless with a script, read back from its screenshots.
#include "support/EngineTest.h"

#include "engine/base/Color.h"
#include "engine/renderer/Image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

struct Shot {
    engine::Image* image = nullptr;
    ~Shot() {
        if (image) image->release();
    }
    // The pixel at a point of the 640 x 960 frame, counted from the top left.
    engine::Color4B at(int x, int y) const {
        const unsigned char* p = image->getData() + (static_cast<size_t>(y) * image->getWidth() + x) * 4;
        return engine::Color4B(p[0], p[1], p[2], p[3]);
    }
};

bool same(const engine::Color4B& a, const engine::Color4B& b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

class HostRunTest : public enginetest::EngineTest {};

TEST_F(HostRunTest, SplashHomeLoadingAndMapInScreenshots) {
    std::string program = RINK_BINARY_DIR "/bin/rink-salon";
    ASSERT_TRUE(std::filesystem::exists(program));
    std::string dir = tempDir();
    // Tap play on the home page after 200 frames, then press back on the map.
    std::ofstream(dir + "/play.txt") << "200 down 0 320 260\n204 up 0 320 260\n570 key back\n";
    std::string cmd = program + " --headless --no-java --frames 600 --writable-dir " + dir + "/w --script " +
                      dir + "/play.txt --screenshot-every 30 " + dir + " 2>" + dir + "/run.log";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream logFile(dir + "/run.log");
    std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());

    auto shot = [&](int frame) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%06d.png", frame);
        auto s = std::make_unique<Shot>();
        s->image = new engine::Image();
        EXPECT_TRUE(s->image->initWithImageFile(dir + name)) << name;
        return s;
    };
    const engine::Color4B white(255, 255, 255, 255), loadingPink(255, 240, 246, 255);
    auto splash = shot(60), home = shot(150), loading = shot(300), map = shot(540), after = shot(600);
    ASSERT_EQ(splash->image->getWidth(), 640);
    ASSERT_EQ(splash->image->getHeight(), 960);
    // The white splash with the logo fading in at its centre.
    EXPECT_TRUE(same(splash->at(10, 10), white));
    EXPECT_FALSE(same(splash->at(200, 480), white));
    // The home page, the loading page with its bar, then the map, each its own picture.
    EXPECT_FALSE(same(home->at(10, 10), white));
    EXPECT_TRUE(same(loading->at(10, 10), loadingPink));
    EXPECT_FALSE(same(loading->at(200, 960 - 380), loadingPink)) << "the bar";
    EXPECT_FALSE(same(map->at(10, 10), loadingPink));
    EXPECT_FALSE(same(map->at(10, 10), home->at(10, 10)));
    EXPECT_FALSE(same(after->at(10, 10), map->at(10, 10)))
        << "the back key fades the map out towards the title";
    EXPECT_NE(log.find("onKeyReleased"), std::string::npos) << log;
    EXPECT_EQ(log.find("Assert failed"), std::string::npos) << log;
}

} // namespace
