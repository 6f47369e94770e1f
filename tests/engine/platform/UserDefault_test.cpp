/*
 * Tests the UserDefault settings store against a real SQLite file, both through its own calls and
 * through the files it leaves on disk. Getters see a write at once, flush commits what is pending,
 * and an open group holds commits back until its outermost level closes. Destroying the single
 * instance and fetching it again shows what a restart would find, so pointers taken earlier must
 * be replaced at that point. Other tests damage, block or fill the storage and use the log text to
 * tell which fallback ran.
 */
#include "engine/base/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "support/EngineTest.h"

#include <cfloat>
#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using engine::UserDefault;

namespace {

// A file that cannot be opened reads as an empty string, so a comparison with expected bytes fails
// instead of throwing.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole file. The stream is closed when the statement ends, so the store can open the
// path right after.
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class UserDefaultTest : public enginetest::EngineTest {
protected:
    // Closes the store, as a restart of the app does, and opens it again.
    UserDefault* reopen() {
        // Pointers fetched before this must not be used again; callers take the returned one.
        // Writes that were not flushed are gone, which is how the tests tell kept values from lost
        // ones.
        UserDefault::destroyInstance();
        return UserDefault::getInstance();
    }
};

TEST_F(UserDefaultTest, DatabaseLivesInTheWritablePath) {
    EXPECT_EQ(UserDefault::getDatabasePath(),
              engine::FileUtils::getInstance()->getWritablePath() + "UserDefault.sqlite");
    // A flushed write comes first, so the check below finds a database that has really been used.
    UserDefault::getInstance()->setIntegerForKey("KEY_COIN", 5);
    UserDefault::getInstance()->flush();
    EXPECT_TRUE(fs::is_regular_file(tempDir() + "/writable/UserDefault.sqlite"));
}

TEST_F(UserDefaultTest, TypedValuesRoundTripAndMissingKeysGiveTheDefault) {
    auto* ud = UserDefault::getInstance();
    // The same absent key is asked with both defaults, so a getter that returned a fixed value
    // would fail one of the two.
    EXPECT_TRUE(ud->getBoolForKey("AllAudio", true));
    EXPECT_FALSE(ud->getBoolForKey("AllAudio", false));
    EXPECT_EQ(ud->getIntegerForKey("user_key_level", 1), 1);
    EXPECT_EQ(ud->getFloatForKey("BgVolume", 1.0f), 1.0f);
    EXPECT_EQ(ud->getDoubleForKey("ratio", 2.5), 2.5);
    EXPECT_EQ(ud->getStringForKey("selected_model_id", "1"), "1");
    // Reading with a default must not store that default.
    EXPECT_FALSE(ud->hasKey("AllAudio"));

    // The length of 3 keeps the NUL and the b after it; without it the string would end at a.
    const std::string withNul("a\0b", 3);
    ud->setBoolForKey("AllAudio", false); // a stored false is not the default true
    ud->setIntegerForKey("KEY_COIN", INT_MIN);
    ud->setIntegerForKey("data_key_vgc", INT_MAX);
    ud->setFloatForKey("BgVolume", 0.1f);
    ud->setDoubleForKey("ratio", 0.1);
    ud->setDoubleForKey("huge", DBL_MAX);
    ud->setStringForKey("languageCode", "zh");
    ud->setStringForKey("empty", "");
    ud->setStringForKey("nul", withNul);
    ud->setStringForKey("utf8", "花样滑冰 ⛸");
    ud->flush();

    // The defaults passed here differ from the stored values, such as 7 against INT_MIN, so a lost
    // key cannot pass by accident.
    auto check = [&](UserDefault* store) {
        EXPECT_FALSE(store->getBoolForKey("AllAudio", true));
        EXPECT_EQ(store->getIntegerForKey("KEY_COIN", 7), INT_MIN);
        EXPECT_EQ(store->getIntegerForKey("data_key_vgc", 7), INT_MAX);
        EXPECT_EQ(store->getFloatForKey("BgVolume", 1.0f), 0.1f);
        EXPECT_EQ(store->getDoubleForKey("ratio"), 0.1);
        EXPECT_EQ(store->getDoubleForKey("huge"), DBL_MAX);
        EXPECT_EQ(store->getStringForKey("languageCode"), "zh");
        EXPECT_TRUE(store->hasKey("empty"));
        EXPECT_EQ(store->getStringForKey("empty", "default"), ""); // stored empty text is not missing
        EXPECT_EQ(store->getStringForKey("nul"), withNul);
        EXPECT_EQ(store->getStringForKey("utf8"), "花样滑冰 ⛸");
    };
    // The first run reads the live instance, the second one what a newly opened store finds on
    // disk.
    check(ud);
    check(reopen());

    // A key takes the type of its last write; other getters convert.
    auto* store = UserDefault::getInstance();
    store->setStringForKey("KEY_COIN", "250");
    EXPECT_EQ(store->getIntegerForKey("KEY_COIN"), 250);
    store->setIntegerForKey("first install game time key", 12);
    EXPECT_EQ(store->getStringForKey("first install game time key"), "12");
    store->deleteValueForKey("KEY_COIN");
    EXPECT_FALSE(store->hasKey("KEY_COIN"));
    EXPECT_EQ(store->getIntegerForKey("KEY_COIN", 3), 3);
}

TEST_F(UserDefaultTest, WritesAreVisibleAtOnceAndOnlyFlushedOnesAreKept) {
    auto* ud = UserDefault::getInstance();
    ud->setIntegerForKey("KEY_COIN", 100);
    EXPECT_EQ(ud->getIntegerForKey("KEY_COIN"), 100);
    // Setting a value counts as pending until a flush, although the getter already returns it.
    EXPECT_EQ(ud->unflushedWriteCount(), 1);
    ud->flush();
    EXPECT_EQ(ud->unflushedWriteCount(), 0);
    EXPECT_EQ(ud->flushCount(), 1);

    ud->setIntegerForKey("KEY_COIN", 100); // the same value again is no change
    EXPECT_EQ(ud->unflushedWriteCount(), 0);
    ud->flush(); // nothing to commit; still counted as a flush
    EXPECT_EQ(ud->flushCount(), 2);

    ud->setIntegerForKey("IsNewVeskoAndroidNativeVersion", 1); // written without a flush, as the game does
    ud->setStringForKey("ShareAndroid", "/sdcard/share/1.png");
    ud->setIntegerForKey("KEY_COIN", 40);
    // Three different keys changed, and 40 replaces the flushed 100, so each one counts.
    EXPECT_EQ(ud->unflushedWriteCount(), 3);
    EXPECT_EQ(ud->getIntegerForKey("IsNewVeskoAndroidNativeVersion"), 1);
    EXPECT_EQ(ud->getIntegerForKey("KEY_COIN"), 40);

    auto* again = reopen(); // closed without a flush
    // The last flushed value returns: 40 was pending and is lost, 100 was committed.
    EXPECT_EQ(again->getIntegerForKey("KEY_COIN"), 100);
    EXPECT_FALSE(again->hasKey("IsNewVeskoAndroidNativeVersion"));
    EXPECT_FALSE(again->hasKey("ShareAndroid"));
    // The count belongs to the instance, not to the database, so it restarts at zero.
    EXPECT_EQ(again->flushCount(), 0);
}

TEST_F(UserDefaultTest, AGroupReachesTheDatabaseInOneCommitWhenItsOutermostLevelCloses) {
    auto* ud = UserDefault::getInstance();
    ud->setIntegerForKey("KEY_COIN", 50);
    ud->flush();
    {
        // The guard opens a group here and closes it at the end of this block, which is where the
        // commit is expected.
        UserDefault::Group purchase;
        ud->setIntegerForKey("KEY_COIN", 20); // the debit, flushed by the coin store
        ud->flush();
        {
            UserDefault::Group item; // a nested group commits nothing when it closes
            ud->setBoolForKey("dress_7", true);
            ud->flush();
        }
        // The inner guard has closed, yet the outer level keeps the group open.
        EXPECT_TRUE(ud->inGroup());
        EXPECT_EQ(ud->getIntegerForKey("KEY_COIN"), 20); // visible at once all the same
        // Two pending writes, the coins and the dress: neither flush above committed anything.
        EXPECT_EQ(ud->unflushedWriteCount(), 2);
        auto* other = reopen(); // a kill before the group closes loses the debit and the item together
        EXPECT_EQ(other->getIntegerForKey("KEY_COIN"), 50);
        EXPECT_FALSE(other->hasKey("dress_7"));
        // The old instance was destroyed by reopen, so ud has to move on before its next use.
        ud = other;
        EXPECT_EQ(ud->commitCount(), 0);
        ud->beginGroup(); // the reopened store starts outside any group: the guard's close balances this
        // Both writes are made again, as the reopened store lost them and the closing guard needs
        // something to commit.
        ud->setIntegerForKey("KEY_COIN", 20);
        ud->setBoolForKey("dress_7", true);
    }
    EXPECT_FALSE(ud->inGroup());
    // Two writes, no flush call and a single commit: closing the outermost level did it.
    EXPECT_EQ(ud->commitCount(), 1);
    EXPECT_EQ(ud->unflushedWriteCount(), 0);
    auto* again = reopen();
    EXPECT_EQ(again->getIntegerForKey("KEY_COIN"), 20);
    EXPECT_TRUE(again->getBoolForKey("dress_7"));

    again->endGroup(); // unbalanced: logged, changes nothing
    EXPECT_TRUE(logs().contains("endGroup without beginGroup"));
    // A write after the stray endGroup still commits, so the nesting level was not pushed out of
    // balance.
    again->setIntegerForKey("KEY_COIN", 5);
    again->flush();
    EXPECT_EQ(reopen()->getIntegerForKey("KEY_COIN"), 5);
}

TEST_F(UserDefaultTest, FlushedValuesSurviveTheProcessBeingKilled) {
    UserDefault::destroyInstance(); // the child opens its own connection
    // The pipe tells the parent when the child has finished its writes, so the kill cannot come
    // too early.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // From here to the endless loop runs only in the child, which must never return into the
        // test framework.
        auto* ud = UserDefault::getInstance();
        ud->setIntegerForKey("KEY_COIN", 120);
        ud->setBoolForKey("isFirstEntry", false);
        ud->setStringForKey("languageCode", "en");
        ud->setFloatForKey("BgVolume", 0.5f);
        ud->flush();
        // Nothing from here on is flushed: 999 must not replace 120, and the new keys must not
        // appear.
        ud->setIntegerForKey("KEY_COIN", 999);
        ud->setStringForKey("ShareAndroid", "lost");
        // A large pending batch; if the store let part of it reach the disk before a flush, bulk_0
        // could show up in the parent's check.
        for (int i = 0; i < 2000; ++i)
            ud->setIntegerForKey(("bulk_" + std::to_string(i)).c_str(), i);
        char c = 'k';
        // _exit ends the child without running the exit handlers it inherited from the test
        // process.
        if (write(ready[1], &c, 1) != 1) _exit(2);
        // pause returns after a handled signal, so it is called in a loop until the kill arrives.
        for (;;)
            pause();
    }
    // With the parent's write end closed, read returns 0 if the child dies early, instead of
    // blocking forever.
    close(ready[1]);
    char c = 0;
    ssize_t got = read(ready[0], &c, 1);
    close(ready[0]);
    // SIGKILL cannot be caught, so no destructor or orderly close runs in the child.
    kill(pid, SIGKILL);
    int status = 0;
    // Waiting makes sure the child and its connection are gone before the parent opens the
    // database.
    waitpid(pid, &status, 0);
    // Checked only after the kill and the wait, because a failed assert leaves the test and would
    // otherwise leave the child running.
    ASSERT_EQ(got, 1) << "the child did not reach its unflushed writes";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    auto* ud = UserDefault::getInstance();
    EXPECT_EQ(ud->getIntegerForKey("KEY_COIN"), 120);
    EXPECT_FALSE(ud->getBoolForKey("isFirstEntry", true));
    EXPECT_EQ(ud->getStringForKey("languageCode"), "en");
    EXPECT_EQ(ud->getFloatForKey("BgVolume"), 0.5f);
    EXPECT_FALSE(ud->hasKey("ShareAndroid"));
    EXPECT_FALSE(ud->hasKey("bulk_0"));
    // Opening after a kill must not be mistaken for corruption.
    EXPECT_FALSE(logs().contains("unusable"));
}

TEST_F(UserDefaultTest, AnUnusableDatabaseIsSetAsideAndTheStoreStartsEmpty) {
    const std::string path = UserDefault::getDatabasePath();
    // A real database with enough rows for several pages, to damage in different ways.
    auto* ud = UserDefault::getInstance();
    // 400 rows of 100 characters come to at least 40,000 bytes, enough to spread over many pages.
    for (int i = 0; i < 400; ++i)
        ud->setStringForKey(("key_" + std::to_string(i)).c_str(),
                            std::string(100, static_cast<char>('a' + i % 26)));
    ud->flush();
    // When its last connection closes, SQLite folds the write-ahead log into the main file, so the
    // bytes read next hold the rows.
    UserDefault::destroyInstance();
    const std::string good = readBytes(path);
    ASSERT_GT(good.size(), 8192u);

    std::string clobbered = good;
    // Overwrites bytes 4096 to 12287 with a pattern that starts 3, 10, 17. The first 4096 bytes
    // stay whole, so the header still looks like a database and the damage shows only further in.
    for (size_t i = 4096; i < 3 * 4096; ++i)
        clobbered[i] = static_cast<char>(i * 7 + 3);
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"garbage bytes",
         std::string("this is not a database at all \x01\x02\x03", 33) + std::string(5000, '\xee')},
        {"damaged pages", clobbered},
        {"truncated", good.substr(0, good.size() / 2)},
    };
    long long stamp = kStartTime;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        logs().clear();
        writeBytes(path, c.bytes);
        // Set before the store opens, because the name of the moved file carries the wall time.
        // The first case uses kStartTime + 1, and each later one a new second, so the names do not
        // collide.
        engine::Clock::getInstance()->setWallTime(++stamp);
        const std::string aside = path + ".corrupt-" + std::to_string(stamp);

        auto* store = UserDefault::getInstance();
        EXPECT_TRUE(logs().contains("moved aside to " + aside));
        EXPECT_EQ(readBytes(aside), c.bytes); // kept for inspection, untouched
        // key_1 was among the rows written above, so its absence shows that the store began anew
        // and did not salvage rows.
        EXPECT_FALSE(store->hasKey("key_1"));
        store->setIntegerForKey("KEY_COIN", 30);
        store->flush();
        // The replacement database takes writes and keeps them over a restart, so this is not the
        // memory fallback.
        EXPECT_EQ(reopen()->getIntegerForKey("KEY_COIN"), 30);
        EXPECT_FALSE(logs().contains("kept in memory"));
        // Closed before the next pass overwrites the file at the same path.
        UserDefault::destroyInstance();
    }
}

TEST_F(UserDefaultTest, ASecondCorruptionTheSameSecondGetsItsOwnName) {
    const std::string path = UserDefault::getDatabasePath();
    // The clock is not moved in this test, so both rounds would choose this same name.
    const std::string aside = path + ".corrupt-" + std::to_string(kStartTime);
    for (int i = 0; i < 2; ++i) {
        // The second round overwrites the new database that the first round left at this path.
        writeBytes(path, "garbage number " + std::to_string(i) + std::string(2000, 'x'));
        UserDefault::getInstance()->setIntegerForKey("n", i);
        UserDefault::destroyInstance();
    }
    EXPECT_EQ(readBytes(aside).rfind("garbage number 0", 0), 0u);
    // The later file gets the suffix -1 and the earlier one keeps its name and content.
    EXPECT_EQ(readBytes(aside + "-1").rfind("garbage number 1", 0), 0u);
}

TEST_F(UserDefaultTest, AnUnopenableLocationFallsBackToMemory) {
    std::string blocker = tempDir() + "/blocker";
    writeBytes(blocker, "a file where a folder should be");
    // A regular file stands where the parent folder should be, so opening fails whatever the
    // user's permissions are.
    UserDefault::setDatabasePath(blocker + "/UserDefault.sqlite");
    auto* ud = UserDefault::getInstance();
    EXPECT_TRUE(logs().contains("settings are kept in memory only"));
    ud->setIntegerForKey("KEY_COIN", 8);
    // A flush in memory mode must not drop the value.
    ud->flush();
    EXPECT_EQ(ud->getIntegerForKey("KEY_COIN"), 8);
    EXPECT_EQ(readBytes(blocker), "a file where a folder should be");
}

TEST_F(UserDefaultTest, KeysAndValuesAreStoredVerbatim) {
    // Quotes and SQL fragments, the wildcards % and _, printf formats, a backslash, an empty key,
    // outer spaces and non-Latin text. Each has to work as a plain key and a plain value.
    const std::string texts[] = {
        "it's",
        "say \"hi\"",
        "'; DROP TABLE settings; --",
        "Robert'); DELETE FROM settings WHERE ('1'='1",
        "%",
        "_",
        "key_%",
        "%s%n%d",
        "\\' OR 1=1 --",
        "x\" OR \"\"=\"",
        "addGuidance_makeup_3",
        "",
        " leading and trailing ",
        "键值",
    };
    auto* ud = UserDefault::getInstance();
    ud->setStringForKey("key_1", "plain");
    // As a pattern, key_% would match key_1, which is stored just above.
    EXPECT_FALSE(ud->hasKey("key_%")); // no pattern matching
    EXPECT_FALSE(ud->hasKey("%"));
    int i = 0;
    // The index in the value shows up a mix-up of keys: _ is the sixth text, so its value is _#5.
    for (const auto& t : texts)
        ud->setStringForKey(t.c_str(), t + "#" + std::to_string(i++));
    ud->flush();

    auto* again = reopen();
    i = 0;
    for (const auto& t : texts) {
        SCOPED_TRACE(t);
        EXPECT_EQ(again->getStringForKey(t.c_str()), t + "#" + std::to_string(i++));
    }
    EXPECT_EQ(again->getStringForKey("key_1"), "plain");
    // Deletes only the key that is literally %; taken as a wildcard it would remove every row.
    again->deleteValueForKey("%");
    EXPECT_EQ(again->getStringForKey("key_1"), "plain");
    EXPECT_EQ(again->getStringForKey("_"), "_#5");
}

TEST_F(UserDefaultTest, ANullKeyIsLoggedAndIgnored) {
    auto* ud = UserDefault::getInstance();
    ud->setIntegerForKey(nullptr, 5);
    EXPECT_EQ(ud->getIntegerForKey(nullptr, 9), 9);
    EXPECT_FALSE(ud->hasKey(nullptr));
    ud->deleteValueForKey(nullptr);
    EXPECT_EQ(ud->unflushedWriteCount(), 0);
    // One line for each of the four calls: set, get, has and delete.
    EXPECT_EQ(logs().count("null key"), 4u);
}

} // namespace

namespace {

TEST_F(UserDefaultTest, AFullDiskKeepsTheValuesAndCommitsThemWhenSpaceReturns) {
    auto* ud = UserDefault::getInstance();
    ud->setIntegerForKey("counter", 0);
    ud->flush();
    ud->setPageLimit(3); // what the file holds now: nothing more fits
    const std::string filler(600, 'x');
    // 400 fillers of 600 characters are 240,000 bytes, far more than three pages can take, so
    // flushes must start to fail on the way.
    for (int i = 1; i <= 400; ++i) {
        ud->setIntegerForKey("counter", i);
        ud->setStringForKey(("filler_" + std::to_string(i)).c_str(), filler);
        ud->flush();
    }
    EXPECT_EQ(ud->getIntegerForKey("counter"), 400) << "a write is visible at once, full disk or not";
    EXPECT_EQ(ud->getStringForKey("filler_1"), filler);
    EXPECT_TRUE(logs().contains("kept in memory")) << "the failure is logged";
    // What could not be committed stays pending, so that a later flush can try again.
    EXPECT_GT(ud->unflushedWriteCount(), 0);

    // The delete is made while the disk is still full, so it has to be remembered like a write and
    // win over the earlier value.
    ud->deleteValueForKey("filler_2");
    EXPECT_FALSE(ud->hasKey("filler_2"));
    ud->setPageLimit(0); // space returns
    ud->flush();
    EXPECT_EQ(ud->unflushedWriteCount(), 0);

    auto* again = reopen();
    EXPECT_EQ(again->getIntegerForKey("counter"), 400);
    EXPECT_EQ(again->getStringForKey("filler_400"), filler);
    // The delete reached the database too; otherwise the filler would return after the restart.
    EXPECT_FALSE(again->hasKey("filler_2"));
}

TEST_F(UserDefaultTest, ADatabaseThatCannotBeWrittenIsReadAndNewWritesStayInMemory) {
    const std::string dir = tempDir() + "/settings";
    fs::create_directories(dir);
    const std::string path = dir + "/UserDefault.sqlite";
    UserDefault::setDatabasePath(path);
    auto* ud = UserDefault::getInstance();
    ud->setIntegerForKey("KEY_COIN", 120);
    ud->setStringForKey("languageCode", "zh");
    ud->flush();
    // Closing lets SQLite remove its own -shm file, which frees that name for the folder made
    // below, and leaves both rows in the main file.
    UserDefault::destroyInstance();
    const std::string before = readBytes(path);

    // The write-ahead log's index cannot be made, as in a read-only folder (a folder in its place also
    // stops root, who ignores permissions).
    fs::create_directories(path + "-shm");
    ud = UserDefault::getInstance();
    EXPECT_EQ(ud->getIntegerForKey("KEY_COIN"), 120) << "what is there is read";
    EXPECT_EQ(ud->getStringForKey("languageCode"), "zh");
    EXPECT_TRUE(logs().contains("new settings are kept in memory only"));
    ud->setIntegerForKey("KEY_COIN", 7);
    // With no way to write, the flush leaves 7 in memory, and the byte comparison below shows that
    // the file did not change.
    ud->flush();
    EXPECT_EQ(ud->getIntegerForKey("KEY_COIN"), 7);
    EXPECT_EQ(readBytes(path), before) << "the file is left as it was";
    UserDefault::setDatabasePath("");
}

TEST_F(UserDefaultTest, ACheckpointMovesWhatWasFlushedIntoTheMainFile) {
    auto* ud = UserDefault::getInstance();
    const std::string path = UserDefault::getDatabasePath();
    // Each flush commits to the write-ahead log, which gives the checkpoint something to move.
    for (int i = 0; i < 200; ++i) {
        ud->setIntegerForKey("KEY_COIN", i);
        ud->flush();
    }
    // Left pending on purpose, to see that a checkpoint neither loses it nor commits it.
    ud->setIntegerForKey("unflushed", 1);
    ASSERT_GT(fs::file_size(path + "-wal"), 0u);
    ud->checkpoint();
    // The log has to shrink to zero bytes; merely marking it for reuse would leave its size as it
    // was.
    EXPECT_EQ(fs::file_size(path + "-wal"), 0u);
    EXPECT_EQ(ud->getIntegerForKey("unflushed"), 1) << "an unflushed write stays visible";

    // The main file alone, without its log, holds the flushed value.
    const std::string copy = tempDir() + "/copy.sqlite";
    // Only the main file is copied, so a value still sitting in the log would be missing from the
    // copy.
    fs::copy_file(path, copy);
    UserDefault::destroyInstance();
    UserDefault::setDatabasePath(copy);
    auto* alone = UserDefault::getInstance();
    // The loop ended at 199, the last flushed value.
    EXPECT_EQ(alone->getIntegerForKey("KEY_COIN"), 199);
    EXPECT_FALSE(alone->hasKey("unflushed"));
    UserDefault::setDatabasePath("");
}

} // namespace
