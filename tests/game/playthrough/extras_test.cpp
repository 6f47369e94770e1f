// The side features played by a script: a returning player on the fortune wheel, in the free store with its
// videos, through the spa, with a photo of the nails saved and shared, at the daily missions and in the
// settings' language switch, then the next start that finds it all where it was left.
#include "Playthrough.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace playthrough;

constexpr int kExtrasFrames = 9100;

// The coins of each "N coins fly to the counter" line, in the log's order.
std::vector<int> coinsFlown(const std::string& log) {
    std::vector<int> coins;
    for (const std::string& line : linesWith(log, " coins fly to the counter")) {
        const size_t tag = line.find(": ");
        coins.push_back(tag == std::string::npos ? -1 : std::atoi(line.c_str() + tag + 2));
    }
    return coins;
}

// The one picture a run saved under `folder` of the device's storage, or "" when there is not exactly one.
std::string onePicture(const std::string& folder) {
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".png") found.push_back(entry.path().string());
    return found.size() == 1 ? found.front() : "";
}

// A picture file that decodes to the full frame and is drawn.
bool drawnPicture(const std::string& file) {
    Shot picture;
    picture.image = new engine::Image();
    if (!picture.image->initWithImageFile(file)) return false;
    return picture.loaded() && drawn(picture);
}

// What the run leaves in the stored settings and a restart must find unchanged.
struct Kept {
    int coins;
    bool shapeBought, spaMissionTaken, shareMissionTaken, winMissionTaken, shareRewardOpen;
    std::string language, wheelSpun;
};

Kept kept(const std::string& writable) {
    Store store(writable);
    return {store->getIntegerForKey("KEY_COIN", -1),
            store->getBoolForKey("5003", false),
            store->getBoolForKey("key_daily_mission_get_reward_2", false),
            store->getBoolForKey("key_daily_mission_get_reward_3", false),
            store->getBoolForKey("key_daily_mission_get_reward_1", false),
            store->getBoolForKey("key_share_photo_reward", true),
            store->getStringForKey("languageCode", ""),
            store->getStringForKey("key_timer", "")};
}

TEST(Playthrough, AReturningPlayerPlaysTheSideFeaturesAndFindsThemAllOnRestart) {
    ASSERT_TRUE(haveGameAndJava());
    // The scenes on the way and the frames their screenshots are checked at.
    const std::vector<Visit> visits = {
        {990, "map"},
        {1110, "fortune wheel"},
        {1530, "the wheel's prize"},
        {1890, "free store"},
        {2490, "map"},
        {3270, "spa"},
        {5100, "make-up"},
        {5370, "map"},
        {6330, "nail salon"},
        {6870, "nail preview"},
        {7020, "photo page"},
        {7380, "the share's coins"},
        {7680, "map"},
        {7920, "daily missions"},
        {8070, "a mission taken"},
        {8520, "settings"},
        {8790, "map in Chinese"},
        {8910, "free store in Chinese"},
    };
    TempDir dir;
    const std::string writable = dir.path() + "/w";
    seedReturningPlayer(writable);
    PlayRun run = play(kProgram, writable, kScripts + "extras.txt", kExtrasFrames, dir.path() + "/first",
                       framesOf(visits));
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_TRUE(run.logHas("Java VM started")) << run.log;
    EXPECT_TRUE(run.logHas("ran " + std::to_string(kExtrasFrames) + " frames"));
    EXPECT_FALSE(run.logHas("Assert failed")) << run.log;
    EXPECT_FALSE(run.logHas("could not be built")) << run.log;

    // Every scene on the way is drawn and is not the one before it.
    std::unique_ptr<Shot> previous;
    for (const Visit& visit : visits) {
        std::unique_ptr<Shot> s = shot(run, visit.frame);
        ASSERT_TRUE(s->loaded()) << visit.scene << " at " << visit.frame;
        EXPECT_TRUE(drawn(*s)) << visit.scene << " is blank";
        if (previous) {
            EXPECT_GT(changed(*previous, *s), 0.2) << visit.scene << " looks like the scene before it";
        }
        previous = std::move(s);
    }
    // The free store's title plate is another text in Chinese; its rows' pictures are the same.
    std::unique_ptr<Shot> english = shot(run, 1890), chinese = shot(run, 8910);
    EXPECT_GT(changedIn(*english, *chinese, 200, 115, 440, 165), 0.05) << "the title in Chinese";
    EXPECT_LT(changedIn(*english, *chinese, 100, 290, 180, 370), 0.05) << "the free coins' picture";

    // The spa: a tool finished on each of its ten pages.
    const std::vector<std::string> spaTools = {"shampoo",   "conditioner", "dryer",  "mask_foam",
                                               "scrub",     "concealer",   "cotton", "cucumber",
                                               "eye_cream", "cream_day"};
    const std::vector<std::string> finished = linesWith(run.log, "SpaScene: tool ");
    ASSERT_EQ(finished.size(), spaTools.size());
    for (size_t i = 0; i < spaTools.size(); ++i)
        EXPECT_NE(finished[i].find("tool " + spaTools[i] + " finished"), std::string::npos) << finished[i];

    // The wheel's free spin stops on a sector that pays coins (the sectors pay 20, 30, 20, 30, 40, 40).
    const std::vector<std::string> spins = linesWith(run.log, "FortuneWheel: sector ");
    ASSERT_EQ(spins.size(), 1u);
    int sector = -1, prize = -1;
    ASSERT_EQ(
        std::sscanf(spins[0].c_str() + spins[0].find("sector "), "sector %d won: %d coins", &sector, &prize),
        2)
        << spins[0];
    const int kSectorCoins[] = {20, 30, 20, 30, 40, 40};
    ASSERT_TRUE(sector >= 0 && sector < 6) << spins[0];
    EXPECT_EQ(prize, kSectorCoins[sector]);

    // Every payment, in order: the bonus's 10, the wheel's prize, the free store's 15 for two videos, 1 or 2
    // for each finished spa tool, 2 or 3 for the first nail shape, 50 for the share, 20 for each of the two
    // missions taken.
    const std::vector<int> flown = coinsFlown(run.log);
    ASSERT_EQ(flown.size(), 17u);
    EXPECT_EQ(flown[0], 10);
    EXPECT_EQ(flown[1], prize);
    EXPECT_EQ(flown[2], 15);
    int spaCoins = 0;
    for (size_t i = 3; i < 13; ++i) {
        EXPECT_TRUE(flown[i] == 1 || flown[i] == 2) << flown[i];
        spaCoins += flown[i];
    }
    EXPECT_TRUE(flown[13] == 2 || flown[13] == 3) << flown[13];
    EXPECT_EQ(flown[14], 50);
    EXPECT_EQ(flown[15], 20);
    EXPECT_EQ(flown[16], 20);

    // The photo: saved once into the album, shared once from the share folder, both pictures of the frame.
    EXPECT_TRUE(run.logHas("[java] alert: Save Successfully!")) << run.log;
    const std::string saved = onePicture(writable + "/sdcard/default");
    const std::string shared = onePicture(writable + "/sdcard/share");
    ASSERT_FALSE(saved.empty());
    ASSERT_FALSE(shared.empty());
    EXPECT_TRUE(drawnPicture(saved)) << saved;
    EXPECT_TRUE(drawnPicture(shared)) << shared;

    // 100 to start with, 10 + 15 + 50 + 20 + 20 from the tables, less 20 for the third shape, and what the
    // wheel, the spa and the first shape paid.
    const Kept after = kept(writable);
    EXPECT_EQ(after.coins, 100 + 10 + 15 + 50 + 20 + 20 - 20 + prize + spaCoins + flown[13]);
    EXPECT_TRUE(after.shapeBought);
    EXPECT_TRUE(after.spaMissionTaken);
    EXPECT_TRUE(after.shareMissionTaken);
    EXPECT_FALSE(after.winMissionTaken) << "no competition was won";
    EXPECT_FALSE(after.shareRewardOpen) << "the share's coins are paid once";
    EXPECT_EQ(after.language, "zh");
    EXPECT_FALSE(after.wheelSpun.empty()) << "the free spin is used";
    {
        Store store(writable);
        EXPECT_EQ(store->getStringForKey("ShareAndroid", ""), shared);
        EXPECT_TRUE(store->getBoolForKey("key_daily_mission_3", false)) << "the share counts as a mission";
        EXPECT_EQ(store->getIntegerForKey("key_wheel_prize_coins", -1), 0) << "the prize is taken";
        EXPECT_EQ(store->getIntegerForKey("ADS_REWARD_ITEM_PREFIX_Freegold_COUNT_SUFIX", -1), 0)
            << "the free coins' videos are spent";
    }

    // The next start: in Chinese from the title page on, the map drawn, everything where it was left.
    PlayRun second =
        play(kProgram, writable, kScripts + "restart.txt", 720, dir.path() + "/second", kRestartShots);
    ASSERT_EQ(second.status, 0) << second.log;
    EXPECT_FALSE(second.logHas("Assert failed")) << second.log;
    EXPECT_TRUE(second.logHas("pLanuageCode =  zh")) << second.log;
    EXPECT_TRUE(coinsFlown(second.log).empty()) << "nothing paid again";
    std::unique_ptr<Shot> title = shot(second, 180), map = shot(second, 720);
    ASSERT_TRUE(map->loaded());
    EXPECT_TRUE(drawn(*map));
    EXPECT_GT(changed(*title, *map), 0.2);
    const Kept again = kept(writable);
    EXPECT_EQ(again.coins, after.coins);
    EXPECT_TRUE(again.shapeBought);
    EXPECT_TRUE(again.spaMissionTaken);
    EXPECT_TRUE(again.shareMissionTaken);
    EXPECT_FALSE(again.shareRewardOpen);
    EXPECT_EQ(again.language, "zh");
    EXPECT_EQ(again.wheelSpun, after.wheelSpun);
}

} // namespace
