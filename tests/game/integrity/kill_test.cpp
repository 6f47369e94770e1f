// Stored progress under kills: the real program plays a scripted day with a probe preloaded (commit_probe.c)
// that copies the database and its log after every commit the store makes, which is exactly what a kill
// right after that commit leaves on disk (and a kill before it leaves the copy of the commit before). Every
// copy must hold each group of writes whole or not at all: a claim with its coins, a purchase with its debit,
// a won case with its coins, fans, wins and pass count. One real SIGKILL during a coin flight and a restart
// check that the flying coins are paid once.
#include "Playthrough.h"

#include <algorithm>
#include <csignal>
#include <map>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using namespace playthrough;

// The values of one stored state that the groups touch.
struct State {
    int coins = 0;
    int owed = 0;
    int wheelPrize = 0;
    std::map<std::string, int> marks;
    int wealth() const { return coins + owed + wheelPrize; } // what the player has or is owed
};

State readState(const std::string& database, const std::vector<std::string>& markKeys) {
    State s;
    engine::UserDefault::setDatabasePath(database);
    auto* store = engine::UserDefault::getInstance();
    s.coins = store->getIntegerForKey("KEY_COIN", 0);
    s.owed = store->getIntegerForKey("key_coin_owed", 0);
    s.wheelPrize = store->getIntegerForKey("key_wheel_prize_coins", 0);
    for (const std::string& key : markKeys)
        s.marks[key] = store->hasKey(key.c_str()) ? store->getIntegerForKey(key.c_str(), 0) : -1;
    engine::UserDefault::destroyInstance();
    engine::UserDefault::setDatabasePath("");
    return s;
}

// Runs the program on a script with the probe; `probeEnv` names what it does. Returns the run.
enginetest::HostRun run(const std::string& writable, const std::string& script, int frames,
                        const std::string& probeEnv, const std::string& log) {
    std::string cmd = "LD_PRELOAD=" RINK_COMMIT_PROBE " " + probeEnv + " " + kProgram +
                      " --headless --draw-shots-only --size 320x480 --frames " + std::to_string(frames) +
                      " --writable-dir " + writable + " --script " + script + " 2>" + log;
    return enginetest::runLogged(cmd, log);
}

// The states after each commit, read from the probe's copies (each copied away first: opening a copy
// recovers its log).
std::vector<State> snapshots(const std::string& dir, const std::vector<std::string>& markKeys) {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".sqlite") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    std::vector<State> states;
    const std::string scratch = dir + "/open";
    for (const std::string& file : files) {
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        fs::copy_file(file, scratch + "/db.sqlite");
        if (fs::exists(file + "-wal")) fs::copy_file(file + "-wal", scratch + "/db.sqlite-wal");
        states.push_back(readState(scratch + "/db.sqlite", markKeys));
    }
    return states;
}

// A mark and the change of wealth its commit must carry; `to` is the marked value.
struct Group {
    const char* key;
    int to;
    int wealth;                           // the change of coins + owed + wheel prize in the same commit
    std::map<std::string, int> with = {}; // other marks that change by this much in the same commit
};

// Each group's mark changes in exactly one commit, with its wealth and companions in that same commit; any
// other commit that changes the wealth is a coin landing (balance up, owed down by as much: no change) or a
// small gain with no mark (coverage coins, first picks: 1 to 4 owed coins).
void expectGroupsWhole(const std::vector<State>& states, const std::vector<Group>& groups) {
    ASSERT_GT(states.size(), 10u);
    std::vector<int> seen(groups.size(), 0);
    for (size_t i = 1; i < states.size(); ++i) {
        const State& a = states[i - 1];
        const State& b = states[i];
        SCOPED_TRACE("commit " + std::to_string(i + 1));
        int expected = 0;
        bool marked = false;
        for (size_t g = 0; g < groups.size(); ++g) {
            const Group& group = groups[g];
            if (a.marks.at(group.key) == b.marks.at(group.key) || b.marks.at(group.key) != group.to) continue;
            ++seen[g];
            marked = true;
            expected += group.wealth;
            for (const auto& [key, by] : group.with)
                EXPECT_EQ(b.marks.at(key) - a.marks.at(key), by) << group.key << " with " << key;
        }
        const int change = b.wealth() - a.wealth();
        if (marked) {
            EXPECT_EQ(change, expected);
        } else if (change != 0) {
            EXPECT_TRUE(change >= 1 && change <= 4 && b.owed - a.owed == change && b.coins == a.coins)
                << "coins " << a.coins << "->" << b.coins << ", owed " << a.owed << "->" << b.owed;
        }
        if (b.coins != a.coins && !marked) {
            EXPECT_EQ(b.coins - a.coins, a.owed - b.owed) << "a landing moves owed coins onto the balance";
        }
    }
    for (size_t g = 0; g < groups.size(); ++g)
        EXPECT_EQ(seen[g], 1) << groups[g].key;
    EXPECT_EQ(states.back().owed, 0) << "every flight landed";
}

// The first commit (1-based) whose state satisfies `test`.
template <typename Test> int firstCommit(const std::vector<State>& states, Test test) {
    for (size_t i = 0; i < states.size(); ++i)
        if (test(states[i])) return static_cast<int>(i) + 1;
    return 0;
}

// Kills the program right after commit `at`, then starts it again on the same folder.
void killAndRestart(const std::string& root, void (*seed)(const std::string&), const std::string& script,
                    int frames, int at, const State& expected) {
    const std::string writable = root + "/killed";
    seed(writable);
    enginetest::HostRun killed =
        run(writable, script, frames, "RINK_COMMIT_KILL_AT=" + std::to_string(at), root + "/killed.log");
    EXPECT_EQ(killed.status, 128 + SIGKILL) << "killed (as the shell reports it), not ended";
    EXPECT_FALSE(killed.logHas("ran " + std::to_string(frames) + " frames"));
    ASSERT_GT(expected.owed, 0) << "the kill comes while coins fly";

    enginetest::HostRun again = enginetest::runLogged(
        kProgram + " --headless --draw-shots-only --size 320x480 --frames 720 --writable-dir " + writable +
            " --script " + kScripts + "restart.txt 2>" + root + "/again.log",
        root + "/again.log");
    EXPECT_EQ(again.status, 0) << again.log;
    EXPECT_TRUE(again.logHas(std::to_string(expected.owed) + " coins owed by an earlier run are paid"));
    State after = readState(writable + "/UserDefault.sqlite", {});
    EXPECT_EQ(after.owed, 0);
    EXPECT_EQ(after.coins, expected.coins + expected.owed) << "paid once";
}

// Plays the script from the seeded state with the probe copying the store after every commit; the states.
std::vector<State> playCopyingEveryCommit(const std::string& root, void (*seed)(const std::string&),
                                          const std::string& script, int frames,
                                          const std::vector<std::string>& markKeys) {
    const std::string writable = root + "/w", snaps = root + "/snaps";
    seed(writable);
    fs::create_directories(snaps);
    enginetest::HostRun played =
        run(writable, script, frames, "RINK_COMMIT_SNAPSHOTS=" + snaps, root + "/run.log");
    EXPECT_EQ(played.status, 0) << played.log;
    EXPECT_TRUE(played.logHas("ran " + std::to_string(frames) + " frames"));
    return snapshots(snaps, markKeys);
}

TEST(KillTest, EveryCommitOfACaseLeavesTheWinWithItsPayAndTheBonusWithItsCoins) {
    ASSERT_TRUE(haveGameAndJava());
    TempDir dir;
    std::vector<State> states = playCopyingEveryCommit(
        dir.path(), seedCareerPlayer, kScripts + "career.txt", 12300,
        {"key_daily", "key_theme_case_play_101_2", "key_theme_pass_101", "KEY_FANS", "KEY_WIN_GAME"});
    // The bonus's first day pays 10; the case 60 coins, 35 fans, one win and one pass of its theme.
    expectGroupsWhole(states, {{"key_daily", 1, 10},
                               {"key_theme_case_play_101_2",
                                1,
                                60,
                                {{"key_theme_pass_101", 1}, {"KEY_FANS", 35}, {"KEY_WIN_GAME", 1}}}});
    EXPECT_EQ(states.back().marks.at("KEY_FANS"), 248 + 35);

    const int claim = firstCommit(states, [](const State& s) { return s.marks.at("key_daily") == 1; });
    ASSERT_GT(claim, 0);
    killAndRestart(dir.path(), seedCareerPlayer, kScripts + "career.txt", 12300, claim,
                   states[size_t(claim - 1)]);
}

TEST(KillTest, EveryCommitOfTheSideFeaturesLeavesClaimsWithTheirCoinsAndAPurchaseWithItsDebit) {
    ASSERT_TRUE(haveGameAndJava());
    TempDir dir;
    const std::vector<std::string> marks = {"key_daily",
                                            "key_timer",
                                            "ADS_REWARD_ITEM_PREFIX_Freegold_COUNT_SUFIX",
                                            "5003",
                                            "key_share_photo_reward",
                                            "key_daily_mission_get_reward_2",
                                            "key_daily_mission_get_reward_3"};
    std::vector<State> states =
        playCopyingEveryCommit(dir.path(), seedReturningPlayer, kScripts + "extras.txt", 9100, marks);
    const int spin = firstCommit(states, [](const State& s) { return s.marks.at("key_timer") > 0; });
    ASSERT_GT(spin, 0);
    const int prize = states[size_t(spin - 1)].wheelPrize;
    EXPECT_GT(prize, 0) << "the free spin's coins are stored with the spent spin";
    // The bonus's 10; the free spin; the free store's 15 after its two videos (the count starts over); the
    // nail shape's price of 20 with its owned flag; the share's 50; the spa's and the share's missions, 20
    // each.
    expectGroupsWhole(states, {{"key_daily", 1, 10},
                               {"key_timer", states[size_t(spin - 1)].marks.at("key_timer"), prize},
                               {"ADS_REWARD_ITEM_PREFIX_Freegold_COUNT_SUFIX", 0, 15},
                               {"5003", 1, -20},
                               {"key_share_photo_reward", 0, 50},
                               {"key_daily_mission_get_reward_2", 1, 20},
                               {"key_daily_mission_get_reward_3", 1, 20}});

    // The wheel's prize taken: it flies to the counter as owed coins.
    const int taken = firstCommit(states, [](const State& s) {
        return s.owed > 0 && s.wheelPrize == 0 && s.marks.at("key_timer") > 0;
    });
    ASSERT_GT(taken, spin);
    killAndRestart(dir.path(), seedReturningPlayer, kScripts + "extras.txt", 9100, taken,
                   states[size_t(taken - 1)]);
}

} // namespace
