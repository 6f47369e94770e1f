// The whole game played by a script: the rink-salon program headless with its Java part, from a fresh
// install on, checked through its screenshots, its stored settings and its log.
#include "engine/base/Color.h"
#include "engine/platform/UserDefault.h"
#include "engine/renderer/Image.h"
#include "support/HostRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kScripts = RINK_SOURCE_DIR "/tests/game/playthrough/";

class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "rink-playthrough-XXXXXX").string();
        if (mkdtemp(pattern.data())) _path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!_path.empty()) fs::remove_all(_path, ec);
    }
    const std::string& path() const { return _path; }

private:
    std::string _path;
};

struct PlayRun : enginetest::HostRun {
    std::string shots; // the folder of its screenshots
};

// Runs the program headless on `writable` for `frames` frames with a screenshot every 30 frames into
// `shots`; `env` goes before the command (e.g. "JAVA_TOOL_OPTIONS=...").
PlayRun play(const std::string& program, const std::string& writable, const std::string& script, int frames,
             const std::string& shots, const std::string& env = "") {
    fs::create_directories(shots);
    std::string log = shots + "/run.log";
    std::string cmd = env + " " + program + " --headless --frames " + std::to_string(frames) +
                      " --writable-dir " + writable + " --script " + script + " --screenshot-every 30 " +
                      shots + " 2>" + log;
    PlayRun run;
    static_cast<enginetest::HostRun&>(run) = enginetest::runLogged(cmd, log);
    run.shots = shots;
    return run;
}

struct Shot {
    engine::Image* image = nullptr;
    ~Shot() {
        if (image) image->release();
    }
    bool loaded() const { return image && image->getWidth() == 640 && image->getHeight() == 960; }
    // The pixel at a point of the frame counted from the top left.
    engine::Color4B at(int x, int y) const {
        const unsigned char* p = image->getData() + (static_cast<size_t>(y) * image->getWidth() + x) * 4;
        return engine::Color4B(p[0], p[1], p[2], p[3]);
    }
};

std::unique_ptr<Shot> shot(const PlayRun& run, int frame) {
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%06d.png", frame);
    auto s = std::make_unique<Shot>();
    s->image = new engine::Image();
    if (!s->image->initWithImageFile(run.shots + name)) {
        s->image->release();
        s->image = nullptr;
    }
    return s;
}

bool near(const engine::Color4B& a, const engine::Color4B& b, int tolerance = 12) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// A grid of 24 x 36 samples over the frame.
std::vector<engine::Color4B> samples(const Shot& s) {
    std::vector<engine::Color4B> out;
    for (int y = 13; y < 960; y += 26)
        for (int x = 13; x < 640; x += 26)
            out.push_back(s.at(x, y));
    return out;
}

// Drawn: the samples hold at least `colours` clearly different colours (a blank or one-colour frame
// holds one).
bool drawn(const Shot& s, size_t colours = 6) {
    std::vector<engine::Color4B> seen;
    for (const engine::Color4B& c : samples(s)) {
        bool known = false;
        for (const engine::Color4B& k : seen)
            known = known || near(c, k, 24);
        if (!known) seen.push_back(c);
        if (seen.size() >= colours) return true;
    }
    return false;
}

// The share of samples that differ between two frames.
double changed(const Shot& a, const Shot& b) {
    std::vector<engine::Color4B> sa = samples(a), sb = samples(b);
    size_t differ = 0;
    for (size_t i = 0; i < sa.size(); ++i)
        differ += near(sa[i], sb[i]) ? 0 : 1;
    return static_cast<double>(differ) / static_cast<double>(sa.size());
}

bool bluish(const engine::Color4B& c) {
    return c.b > c.r + 40 && c.b > c.g + 10;
}

// The stored settings of a writable folder, read once the program has ended.
class Store {
public:
    explicit Store(const std::string& writable) {
        engine::UserDefault::setDatabasePath(writable + "/UserDefault.sqlite");
        _store = engine::UserDefault::getInstance();
    }
    ~Store() { engine::UserDefault::destroyInstance(); }
    engine::UserDefault* operator->() const { return _store; }

private:
    engine::UserDefault* _store;
};

bool haveGameAndJava() {
    return fs::exists(RINK_BINARY_DIR "/lib/libgame.so") && fs::exists(RINK_BINARY_DIR "/lib/rink-salon.jar");
}

const std::string kProgram = RINK_BINARY_DIR "/bin/rink-salon";

// One scene of the play-through: the frame its screenshot is checked at.
struct Visit {
    int frame;
    const char* scene;
};

TEST(Playthrough, AFreshInstallPlaysTheTutorialWinsItsCaseAndKeepsItAllOnRestart) {
    ASSERT_TRUE(haveGameAndJava());
    TempDir dir;
    const std::string writable = dir.path() + "/w";
    PlayRun first = play(kProgram, writable, kScripts + "first_day.txt", 10500, dir.path() + "/first");
    ASSERT_EQ(first.status, 0) << first.log;
    EXPECT_TRUE(first.logHas("Java VM started")) << first.log;
    EXPECT_TRUE(first.logHas("ran 10500 frames"));
    EXPECT_FALSE(first.logHas("Assert failed")) << first.log;
    EXPECT_FALSE(first.logHas("could not be built")) << first.log;

    // Every scene on the way is drawn and is not the one before it.
    const std::vector<Visit> visits = {
        {60, "splash"},
        {180, "title page"},
        {300, "loading page"},
        {840, "map, tutorial greeting"},
        {2040, "wardrobe"},
        {3450, "theme cards"},
        {4140, "introduction"},
        {4980, "act chooser"},
        {6270, "live show"},
        {6600, "result"},
        {8400, "prize pop-up"},
        {8970, "ranking"},
        {9600, "seven-day bonus"},
        {10470, "map"},
    };
    std::unique_ptr<Shot> previous;
    for (const Visit& visit : visits) {
        std::unique_ptr<Shot> s = shot(first, visit.frame);
        ASSERT_TRUE(s->loaded()) << visit.scene;
        if (visit.frame != 60) {
            EXPECT_TRUE(drawn(*s)) << visit.scene << " is blank";
        }
        if (previous) {
            EXPECT_GT(changed(*previous, *s), 0.2) << visit.scene << " looks like the scene before it";
        }
        previous = std::move(s);
    }
    // The splash is white with the logo in the middle; the loading page is pink with its bar.
    std::unique_ptr<Shot> splash = shot(first, 60), loading = shot(first, 300);
    EXPECT_TRUE(near(splash->at(10, 10), engine::Color4B(255, 255, 255, 255), 3));
    EXPECT_FALSE(near(splash->at(200, 480), engine::Color4B(255, 255, 255, 255), 3));
    EXPECT_TRUE(near(loading->at(10, 10), engine::Color4B(255, 240, 246, 255), 3));
    // The theme cards are on screen once the page has come in: the first card is blue, the lavender
    // background is not.
    std::unique_ptr<Shot> cards = shot(first, 3450);
    EXPECT_TRUE(bluish(cards->at(80, 300))) << "first theme card";
    EXPECT_FALSE(bluish(cards->at(320, 900))) << "background";

    // All twelve tutorial steps, in order.
    size_t at = 0;
    for (int step = 2; step <= 12; ++step) {
        at = first.log.find("===------>>>>>>" + std::to_string(step), at);
        EXPECT_NE(at, std::string::npos) << "tutorial step " << step;
        if (at == std::string::npos) break;
    }
    // What was paid, once each: 3 coins for the first shoes, 10 for the won case, 10 from the bonus, 50
    // for the store visit; one win and 30 fans on the 18 wins and 188 fans a new player starts with.
    {
        Store store(writable);
        EXPECT_EQ(store->getIntegerForKey("KEY_COIN", -1), 73);
        EXPECT_EQ(store->getIntegerForKey("KEY_WIN_GAME", -1), 19);
        EXPECT_EQ(store->getIntegerForKey("KEY_FANS", -1), 218);
        EXPECT_FALSE(store->getBoolForKey("key_novice_guidance", true)) << "the tutorial is over";
        EXPECT_TRUE(store->getBoolForKey("key_theme_case_101_1", false)) << "the won case";
        EXPECT_FALSE(store->getBoolForKey("KEY_RATED_FLAG", true)) << "rated";
        EXPECT_EQ(store->getStringForKey("languageCode", ""), "en");
    }

    // The next start: the title page and the map without tutorial or bonus, everything where it was.
    PlayRun second = play(kProgram, writable, kScripts + "restart.txt", 720, dir.path() + "/second");
    ASSERT_EQ(second.status, 0) << second.log;
    EXPECT_FALSE(second.logHas("Assert failed")) << second.log;
    EXPECT_FALSE(second.logHas("===------>>>>>>")) << "no tutorial step on restart";
    std::unique_ptr<Shot> map = shot(second, 720), title = shot(second, 180);
    ASSERT_TRUE(map->loaded());
    EXPECT_TRUE(drawn(*map));
    EXPECT_GT(changed(*title, *map), 0.2);
    {
        Store store(writable);
        EXPECT_EQ(store->getIntegerForKey("KEY_COIN", -1), 73);
        EXPECT_EQ(store->getIntegerForKey("KEY_WIN_GAME", -1), 19);
        EXPECT_EQ(store->getIntegerForKey("KEY_FANS", -1), 218);
        EXPECT_FALSE(store->getBoolForKey("key_novice_guidance", true));
        EXPECT_TRUE(store->getBoolForKey("key_theme_case_101_1", false));
    }
}

// A returning player: the tutorial over, 100 coins.
void seedReturningPlayer(const std::string& writable) {
    fs::create_directories(writable);
    Store store(writable);
    store->setBoolForKey("key_novice_guidance", false);
    store->setIntegerForKey("KEY_COIN", 100);
    store->flush();
}

// The places of the every-place script and the frames at which each is on screen.
const std::vector<Visit> kEveryPlace = {
    {1380, "make-up"}, {2460, "competition"}, {3600, "wardrobe"},   {4800, "practice"},
    {6000, "spa"},     {7500, "nail salon"},  {8700, "free store"}, {9000, "map"},
};
constexpr int kEveryPlaceFrames = 9000;

// Each place's screenshot is drawn and differs from the map the player left it from.
void expectEveryPlaceDrawn(const PlayRun& run) {
    std::unique_ptr<Shot> map = shot(run, 990);
    ASSERT_TRUE(map->loaded());
    EXPECT_TRUE(drawn(*map)) << "map";
    for (const Visit& visit : kEveryPlace) {
        std::unique_ptr<Shot> s = shot(run, visit.frame);
        ASSERT_TRUE(s->loaded()) << visit.scene;
        EXPECT_TRUE(drawn(*s, 3)) << visit.scene << " is blank";
        if (visit.frame != kEveryPlaceFrames) {
            EXPECT_GT(changed(*map, *s), 0.2) << visit.scene << " still shows the map";
        }
    }
}

TEST(Playthrough, EveryPlaceWithTheJavaPartThrowingOnEveryCall) {
    ASSERT_TRUE(haveGameAndJava());
    TempDir dir;
    const std::string writable = dir.path() + "/w";
    seedReturningPlayer(writable);
    PlayRun run = play(kProgram, writable, kScripts + "every_place.txt", kEveryPlaceFrames,
                       dir.path() + "/shots", "JAVA_TOOL_OPTIONS=-Drink.failEveryCall=true");
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_TRUE(run.logHas("the device fails every call")) << "the Java part threw";
    EXPECT_TRUE(run.logHas("Java exception in")) << "and the bridges logged it";
    EXPECT_TRUE(run.logHas("ran 9000 frames"));
    EXPECT_FALSE(run.logHas("Assert failed")) << run.log;
    expectEveryPlaceDrawn(run);
    Store store(writable);
    EXPECT_EQ(store->getIntegerForKey("KEY_COIN", -1), 110) << "the 100 coins and the bonus's 10";
    EXPECT_FALSE(store->getBoolForKey("key_novice_guidance", true));
}

// A copy of the program with its library folder and an asset pack lacking `missing` (paths under the
// pack's root); the pack's other files are hard links to the build's.
std::string programWithout(const std::string& root, const std::vector<std::string>& missing) {
    fs::create_directories(root + "/bin");
    fs::copy_file(kProgram, root + "/bin/rink-salon");
    fs::create_directory_symlink(RINK_BINARY_DIR "/lib", root + "/lib");
    fs::copy(RINK_BINARY_DIR "/assets", root + "/assets",
             fs::copy_options::recursive | fs::copy_options::create_hard_links);
    for (const std::string& file : missing)
        EXPECT_TRUE(fs::remove(root + "/assets/" + file)) << file;
    return root + "/bin/rink-salon";
}

// Plays every place with `layouts` missing from the pack: each is logged, the run ends cleanly and no
// coin is lost.
void playEveryPlaceWithout(const std::vector<std::string>& layouts) {
    TempDir dir;
    std::vector<std::string> missing;
    for (const std::string& layout : layouts)
        missing.push_back("res-normal/csb/" + layout);
    const std::string program = programWithout(dir.path() + "/install", missing);
    const std::string writable = dir.path() + "/w";
    seedReturningPlayer(writable);
    PlayRun run =
        play(program, writable, kScripts + "every_place.txt", kEveryPlaceFrames, dir.path() + "/shots");
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_TRUE(run.logHas("ran 9000 frames"));
    for (const std::string& layout : layouts)
        EXPECT_TRUE(run.logHas("layout file \"" + layout + "\" not found")) << layout;
    EXPECT_FALSE(run.logHas("Assert failed")) << run.log;
    Store store(writable);
    EXPECT_GE(store->getIntegerForKey("KEY_COIN", -1), 100) << "no coin lost";
    EXPECT_FALSE(store->getBoolForKey("key_novice_guidance", true));
}

// The map's bar, the salons' bar (make-up has no layout of its own), the wardrobe, the theme cards and the
// chapter grid.
TEST(Playthrough, TheFirstPlacesWithALayoutMissingFromEach) {
    ASSERT_TRUE(haveGameAndJava());
    playEveryPlaceWithout(
        {"map_btn_ui.csb", "btn_ui.csb", "dress.csb", "competition_scene.csb", "excise_choose.csb"});
}

// The spa has no layout of its own: its bar is the salons' one above.
TEST(Playthrough, TheNailSalonAndTheFreeStoreWithoutTheirLayouts) {
    ASSERT_TRUE(haveGameAndJava());
    playEveryPlaceWithout({"nail.csb", "freestore.csb"});
}

TEST(Playthrough, ATitlePageWithoutItsLayoutEndsCleanly) {
    ASSERT_TRUE(haveGameAndJava());
    TempDir dir;
    const std::string program =
        programWithout(dir.path() + "/install", {"res-normal/csb/btn_home_ui_cn.csb"});
    const std::string writable = dir.path() + "/w";
    seedReturningPlayer(writable);
    PlayRun run = play(program, writable, kScripts + "restart.txt", 600, dir.path() + "/shots");
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_TRUE(run.logHas("layout file \"btn_home_ui_cn.csb\" not found")) << run.log;
    EXPECT_TRUE(run.logHas("ran 600 frames"));
    Store store(writable);
    EXPECT_EQ(store->getIntegerForKey("KEY_COIN", -1), 100);
}

} // namespace
