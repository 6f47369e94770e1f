// A returning player's competition case on the match route, played by a script: the wardrobe, the nail
// salon and practice, the act chooser, the live show and a won result, checked through the screenshots,
// the stored settings and the log, then a restart.
#include "Playthrough.h"

#include <cstdlib>

namespace {

using namespace playthrough;

constexpr int kCareerFrames = 12300;

// Frames of career.txt at which each scene is on screen.
const std::vector<Visit> kCareer = {
    {180, "title page"},
    {990, "map"},
    {1470, "theme cards"},
    {1770, "introduction"},
    {2400, "wardrobe"},
    {3390, "introduction, wardrobe done"},
    {4050, "nail salon"},
    {4500, "introduction, nail salon done"},
    {5370, "practice chapters"},
    {5880, "practice, first chapter passed"},
    {7050, "introduction, all done"},
    {7680, "act chooser"},
    {8700, "live show"},
    {10200, "result"},
    {10770, "prize pop-up"},
    {11400, "ranking"},
    {12270, "map"},
};

// Every scene on the way is drawn and is not the one before it.
void expectScenesInTurn(const PlayRun& run, const std::vector<Visit>& visits) {
    std::unique_ptr<Shot> previous;
    for (const Visit& visit : visits) {
        std::unique_ptr<Shot> s = shot(run, visit.frame);
        ASSERT_TRUE(s->loaded()) << visit.scene;
        EXPECT_TRUE(drawn(*s)) << visit.scene << " is blank";
        if (previous) {
            EXPECT_GT(changed(*previous, *s), 0.2) << visit.scene << " looks like the scene before it";
        }
        previous = std::move(s);
    }
}

// The coins the counter logs as flying to it, in order.
std::vector<int> coinFlights(const std::string& log) {
    std::vector<int> flights;
    for (size_t at = log.find(" coins fly to the counter"); at != std::string::npos;
         at = log.find(" coins fly to the counter", at + 1)) {
        const size_t start = log.find_last_of(' ', at - 1) + 1;
        flights.push_back(std::atoi(log.c_str() + start));
    }
    return flights;
}

// The introduction's rows from the top (their done marks) and its ready button, in frame pixels.
constexpr int kRowMarkX = 595;
constexpr int kRowMarkY[] = {220, 380, 540};
const engine::Color4B kDoneMark(251, 216, 115, 255); // the gold medal
const engine::Color4B kRowPanel(255, 246, 249, 255); // the row without it
const engine::Color4B kReadyOff(128, 68, 91, 255);   // disabled: the enabled picture at half brightness
const engine::Color4B kReadyOn(255, 136, 181, 255);  // enabled

void expectRowsDone(const PlayRun& run, int frame, int done) {
    std::unique_ptr<Shot> s = shot(run, frame);
    ASSERT_TRUE(s->loaded()) << frame;
    for (int row = 0; row < 3; ++row) {
        const engine::Color4B c = s->at(kRowMarkX, kRowMarkY[row]);
        EXPECT_TRUE(near(c, row < done ? kDoneMark : kRowPanel, 20))
            << "frame " << frame << " row " << row + 1 << ": " << int(c.r) << "," << int(c.g) << ","
            << int(c.b);
    }
    const engine::Color4B ready = s->at(375, 785); // left of its word
    EXPECT_TRUE(near(ready, done == 3 ? kReadyOn : kReadyOff, 20))
        << "frame " << frame << " ready: " << int(ready.r) << "," << int(ready.g) << "," << int(ready.b);
}

// What the won case leaves in the stored settings. The case (theme 101, case 2) pays 60 coins and 35 fans
// and counts one win, on the seeded 248 fans and 20 wins. Coins: the seeded 100, the bonus's 10, the
// wardrobe's first pick in each of five categories (3 or 4 each), the nail salon's first shape and ring (2 or
// 3 each) and the case's 60, once. Rank: 53 rivals of the rank table have more than 283 fans (the last of
// them 285), so the player's best rank becomes 54 (paid twice, 318 fans would reach 50).
// After a restart the map's theme tip may draw a case of the first theme; with all its cases won, that draw
// starts them over (all three marks cleared together), while the theme's pass count stays.
void expectWonCase(const std::string& writable, bool restarted) {
    Store store(writable);
    const int coins = store->getIntegerForKey("KEY_COIN", -1);
    EXPECT_GE(coins, 100 + 10 + 5 * 3 + 2 * 2 + 60);
    EXPECT_LE(coins, 100 + 10 + 5 * 4 + 2 * 3 + 60);
    EXPECT_EQ(store->getIntegerForKey("KEY_FANS", -1), 248 + 35);
    EXPECT_EQ(store->getIntegerForKey("KEY_WIN_GAME", -1), 20 + 1);
    const bool marks[] = {store->getBoolForKey("key_theme_case_play_101_1", false),
                          store->getBoolForKey("key_theme_case_play_101_2", false),
                          store->getBoolForKey("key_theme_case_play_101_3", false)};
    if (!restarted) {
        EXPECT_TRUE(marks[1]) << "the won case";
        EXPECT_TRUE(marks[0] && marks[2]) << "the cases won before";
    } else {
        EXPECT_TRUE(marks[0] == marks[1] && marks[1] == marks[2]) << marks[0] << marks[1] << marks[2];
    }
    EXPECT_TRUE(store->getBoolForKey("key_theme_case_101_2", false)) << "the case opened";
    EXPECT_EQ(store->getIntegerForKey("key_theme_pass_101", -1), 3) << "the third win opens the next theme";
    EXPECT_EQ(store->getIntegerForKey("key_rank_num", -1), 54);
    EXPECT_FALSE(store->getBoolForKey("key_novice_guidance", true));
}

TEST(Playthrough, AReturningPlayerWinsACaseOnTheMatchRouteAndKeepsItOnRestart) {
    ASSERT_TRUE(haveGameAndJava());
    TempDir dir;
    const std::string writable = dir.path() + "/w";
    seedCareerPlayer(writable);
    // Besides the scenes: the wardrobe with the pink skirt picked.
    PlayRun run = play(kProgram, writable, kScripts + "career.txt", kCareerFrames, dir.path() + "/career",
                       framesOf(kCareer, {2970}));
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_TRUE(run.logHas("Java VM started")) << run.log;
    EXPECT_TRUE(run.logHas("ran 12300 frames"));
    EXPECT_FALSE(run.logHas("Assert failed")) << run.log;
    EXPECT_FALSE(run.logHas("===------>>>>>>")) << "no tutorial step";

    expectScenesInTurn(run, kCareer);

    // The introduction marks each module done as the player comes back from it; ready only with all three.
    expectRowsDone(run, 1770, 0);
    expectRowsDone(run, 3390, 1);
    expectRowsDone(run, 4500, 2);
    expectRowsDone(run, 7050, 3);

    // The wardrobe's pink skirt replaces the white one, and the introduction's model wears it.
    const engine::Color4B white(219, 219, 226, 255), pink(238, 120, 164, 255);
    EXPECT_TRUE(near(shot(run, 2400)->at(200, 560), white, 20)) << "the skirt before";
    EXPECT_TRUE(near(shot(run, 2970)->at(200, 560), pink, 20)) << "the skirt after";
    EXPECT_TRUE(near(shot(run, 1770)->at(130, 500), engine::Color4B(221, 221, 227, 255), 20));
    EXPECT_TRUE(near(shot(run, 3390)->at(130, 500), pink, 20)) << "the introduction's model";
    // The result shows the winner's medal over the show.
    EXPECT_TRUE(near(shot(run, 10200)->at(300, 150), engine::Color4B(239, 195, 72, 255), 20)) << "win icon";

    expectWonCase(writable, false);
    // The coins that flew to the counter, in order: the bonus's 10, the wardrobe's five picks (3 or 4), the
    // nail salon's two (2 or 3); the case's 60 come through its prize pop-up, once.
    const std::vector<int> flights = coinFlights(run.log);
    ASSERT_EQ(flights.size(), 8u) << run.log;
    EXPECT_EQ(flights[0], 10);
    int flown = 0;
    for (size_t i = 0; i < flights.size(); ++i) {
        if (i >= 1) {
            EXPECT_GE(flights[i], i <= 5 ? 3 : 2) << "flight " << i;
            EXPECT_LE(flights[i], i <= 5 ? 4 : 3) << "flight " << i;
        }
        flown += flights[i];
    }
    int coins = 0;
    {
        Store store(writable);
        coins = store->getIntegerForKey("KEY_COIN", -1);
    }
    EXPECT_EQ(coins, 100 + flown + 60);

    // The next start finds everything where it was left, and pays nothing again.
    PlayRun second =
        play(kProgram, writable, kScripts + "restart.txt", 720, dir.path() + "/second", kRestartShots);
    ASSERT_EQ(second.status, 0) << second.log;
    EXPECT_FALSE(second.logHas("Assert failed")) << second.log;
    std::unique_ptr<Shot> map = shot(second, 720), title = shot(second, 180);
    ASSERT_TRUE(map->loaded());
    EXPECT_TRUE(drawn(*map));
    EXPECT_GT(changed(*title, *map), 0.2);
    expectWonCase(writable, true);
    Store store(writable);
    EXPECT_EQ(store->getIntegerForKey("KEY_COIN", -1), coins);
}

// The first theme's first case: make-up, an outfit and nails; with frames of makeup_case.txt.
constexpr int kMakeUpCaseFrames = 11800;
const std::vector<Visit> kMakeUpCase = {
    {180, "title page"},
    {990, "map"},
    {1470, "theme cards"},
    {1770, "introduction"},
    {2490, "make-up"},
    {4350, "wardrobe"},
    {5340, "introduction, make-up and outfit done"},
    {6000, "nail salon"},
    {6570, "introduction, all done"},
    {7170, "act chooser"},
    {8190, "live show"},
    {9690, "result"},
    {10260, "prize pop-up"},
    {10890, "ranking"},
    {11760, "map"},
};

// What the tutorial leaves a fresh install with: its case won (30 fans and a win on the 188 fans and 18 wins
// a new player starts with), its coins, the tutorial over.
void seedJustPastTheTutorial(const std::string& writable) {
    seedReturningPlayer(writable);
    Store store(writable);
    store->setIntegerForKey("KEY_COIN", 73);
    store->setIntegerForKey("KEY_FANS", 218);
    store->setIntegerForKey("KEY_WIN_GAME", 19);
    store->flush();
}

// What the won case leaves: its 50 coins once, 30 fans and a win; 59 rivals of the rank table have more than
// the 248 fans, so the best rank becomes 60 (the tutorial's 218 fans stood at 65, the stored default).
void expectMakeUpCaseWon(const std::string& writable, int coins) {
    Store store(writable);
    EXPECT_EQ(store->getIntegerForKey("KEY_COIN", -1), coins);
    EXPECT_EQ(store->getIntegerForKey("KEY_FANS", -1), 218 + 30);
    EXPECT_EQ(store->getIntegerForKey("KEY_WIN_GAME", -1), 19 + 1);
    EXPECT_EQ(store->getIntegerForKey("key_rank_num", -1), 60);
    EXPECT_TRUE(store->getBoolForKey("key_theme_case_101_1", false)) << "the case opened";
    EXPECT_TRUE(store->getBoolForKey("key_theme_case_play_101_1", false)) << "the case won";
    EXPECT_EQ(store->getIntegerForKey("key_theme_pass_101", -1), 1);
}

TEST(Playthrough, JustPastTheTutorialAPlayerWinsTheCaseThatAsksForMakeUpAndKeepsItOnRestart) {
    ASSERT_TRUE(haveGameAndJava());
    TempDir dir;
    const std::string writable = dir.path() + "/w";
    seedJustPastTheTutorial(writable);
    PlayRun run = play(kProgram, writable, kScripts + "makeup_case.txt", kMakeUpCaseFrames,
                       dir.path() + "/makeup", framesOf(kMakeUpCase, {2670, 3300, 3480}));
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_TRUE(run.logHas("ran 11800 frames"));
    EXPECT_FALSE(run.logHas("Assert failed")) << run.log;

    expectScenesInTurn(run, kMakeUpCase);

    // The eyeshadow on the left eyelid and the lipstick on the lips, where the player's strokes went.
    EXPECT_GT(changedIn(*shot(run, 2670), *shot(run, 3300), 180, 346, 250, 362), 0.1) << "the eyelid";
    EXPECT_GT(changedIn(*shot(run, 3300), *shot(run, 3480), 226, 510, 298, 530), 0.5) << "the lips";
    // The rows tick as the player comes back: make-up and the outfit, then the nails; ready with all three.
    expectRowsDone(run, 1770, 0);
    expectRowsDone(run, 5340, 2);
    expectRowsDone(run, 6570, 3);
    // The three tapped acts fill the first three slots in their colours; the last two stay empty.
    const engine::Color4B slotColours[] = {{211, 118, 153, 255},
                                           {106, 149, 211, 255},
                                           {211, 162, 88, 255},
                                           {254, 247, 226, 255},
                                           {254, 247, 226, 255}};
    const int slotX[] = {117, 233, 350, 467, 583};
    std::unique_ptr<Shot> acts = shot(run, 7170);
    for (int k = 0; k < 5; ++k)
        EXPECT_TRUE(near(acts->at(slotX[k], 901), slotColours[k], 24)) << "slot " << k + 1;
    EXPECT_TRUE(near(shot(run, 9690)->at(300, 150), engine::Color4B(239, 195, 72, 255), 20)) << "win icon";

    // The coins that flew to the counter (the bonus's 10 first, then the first use of make-up, wardrobe and
    // nail items), and the case's 50 through its pop-up, once.
    const std::vector<int> flights = coinFlights(run.log);
    ASSERT_GE(flights.size(), 8u) << run.log;
    EXPECT_EQ(flights[0], 10);
    int flown = 0;
    for (int f : flights)
        flown += f;
    expectMakeUpCaseWon(writable, 73 + flown + 50);

    PlayRun second =
        play(kProgram, writable, kScripts + "restart.txt", 720, dir.path() + "/second", kRestartShots);
    ASSERT_EQ(second.status, 0) << second.log;
    EXPECT_FALSE(second.logHas("Assert failed")) << second.log;
    EXPECT_TRUE(drawn(*shot(second, 720)));
    expectMakeUpCaseWon(writable, 73 + flown + 50);
}

} // namespace
