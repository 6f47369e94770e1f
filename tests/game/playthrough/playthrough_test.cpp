// The whole game played by a script: the rink-salon program headless with its Java part, from a fresh
// install on, checked through its screenshots, its stored settings and its log.
#include "Playthrough.h"

namespace {

using namespace playthrough;

TEST(Playthrough, AFreshInstallPlaysTheTutorialWinsItsCaseAndKeepsItAllOnRestart) {
    ASSERT_TRUE(haveGameAndJava());
    // The scenes on the way and the frames their screenshots are checked at.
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
    TempDir dir;
    const std::string writable = dir.path() + "/w";
    PlayRun first =
        play(kProgram, writable, kScripts + "first_day.txt", 10500, dir.path() + "/first", framesOf(visits));
    ASSERT_EQ(first.status, 0) << first.log;
    EXPECT_TRUE(first.logHas("Java VM started")) << first.log;
    EXPECT_TRUE(first.logHas("ran 10500 frames"));
    EXPECT_FALSE(first.logHas("Assert failed")) << first.log;
    EXPECT_FALSE(first.logHas("could not be built")) << first.log;

    // Every scene on the way is drawn and is not the one before it.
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
    PlayRun second =
        play(kProgram, writable, kScripts + "restart.txt", 720, dir.path() + "/second", kRestartShots);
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

// The places of the every-place script and the frames at which each is on screen.
const std::vector<Visit> kEveryPlace = {
    {1380, "make-up"}, {2460, "competition"}, {3600, "wardrobe"},   {4800, "practice"},
    {6000, "spa"},     {7500, "nail salon"},  {8700, "free store"}, {9000, "map"},
};
constexpr int kEveryPlaceFrames = 9000;
constexpr int kEveryPlaceMap = 990; // the map the places are left from

// Each place's screenshot is drawn and differs from the map the player left it from.
void expectEveryPlaceDrawn(const PlayRun& run) {
    std::unique_ptr<Shot> map = shot(run, kEveryPlaceMap);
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
    PlayRun run =
        play(kProgram, writable, kScripts + "every_place.txt", kEveryPlaceFrames, dir.path() + "/shots",
             framesOf(kEveryPlace, {kEveryPlaceMap}), "JAVA_TOOL_OPTIONS=-Drink.failEveryCall=true");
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
        play(program, writable, kScripts + "every_place.txt", kEveryPlaceFrames, dir.path() + "/shots", {});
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
    PlayRun run = play(program, writable, kScripts + "restart.txt", 600, dir.path() + "/shots", {});
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_TRUE(run.logHas("layout file \"btn_home_ui_cn.csb\" not found")) << run.log;
    EXPECT_TRUE(run.logHas("ran 600 frames"));
    Store store(writable);
    EXPECT_EQ(store->getIntegerForKey("KEY_COIN", -1), 100);
}

} // namespace
