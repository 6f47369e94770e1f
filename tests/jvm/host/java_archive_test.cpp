// The Java VM's class archive beside the jar: the host starts the VM with it when it is there and not older
// than the jar; without it, with a stale one or with one the VM cannot use, the game starts all the same.
// The cases run a copy of the program in a tree of its own (bin/, lib/ with the jar copied and the game
// library linked, assets/ linked), so each can shape its own lib/rink-salon.jsa.
#include <gtest/gtest.h>

#include "support/HostRun.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using enginetest::HostRun;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

const std::string kBuild = RINK_BINARY_DIR;

class JavaArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kBuild + "/lib/libgame.so") || !fs::exists(kBuild + "/lib/rink-salon.jar"))
            GTEST_SKIP() << "no game library or jar built yet";
        std::string pattern = (fs::temp_directory_path() / "rink-jsa-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        root = pattern;
        fs::create_directories(root + "/bin");
        fs::create_directories(root + "/lib");
        fs::copy_file(kBuild + "/bin/rink-salon", root + "/bin/rink-salon");
        fs::copy_file(kBuild + "/lib/rink-salon.jar", root + "/lib/rink-salon.jar");
        fs::create_symlink(kBuild + "/lib/libgame.so", root + "/lib/libgame.so");
        fs::create_symlink(kBuild + "/assets", root + "/assets");
    }
    void TearDown() override {
        std::error_code ec;
        if (!root.empty()) fs::remove_all(root, ec);
    }
    // A headless run of the copy; the VM names where each class came from (stdout and stderr in the log).
    HostRun run(const std::string& extra) {
        const std::string log = root + "/run.log";
        fs::remove_all(root + "/w");
        return enginetest::runLogged("JAVA_TOOL_OPTIONS=-Xlog:class+load=info " + root +
                                         "/bin/rink-salon --headless --frames 2 --writable-dir " + root +
                                         "/w " + extra + " >" + log + " 2>&1",
                                     log);
    }
    std::string archive() const { return root + "/lib/rink-salon.jsa"; }
    std::string root;
};

constexpr const char* kFromArchive = "rz.app.AppActivity source: shared objects file (top)";
constexpr const char* kFromJar = "rz.app.AppActivity source: file:";

void expectPlayed(const HostRun& r) {
    EXPECT_EQ(r.status, 0) << r.log;
    EXPECT_TRUE(r.logHas("Java VM started")) << r.log;
    EXPECT_TRUE(r.logHas("first frame drawn after")) << r.log;
    EXPECT_TRUE(r.logHas("ran 2 frames")) << r.log;
    EXPECT_FALSE(r.logHas("Assert failed")) << r.log;
}

TEST_F(JavaArchiveTest, AnArchiveWrittenByARunIsUsedByTheNext) {
    if (kSanitized) GTEST_SKIP() << "sanitized builds make no class archive";
    HostRun writing = run("--write-java-archive " + archive());
    expectPlayed(writing);
    EXPECT_TRUE(writing.logHas(kFromJar)) << writing.log;
    ASSERT_TRUE(fs::exists(archive())) << writing.log;

    HostRun reading = run("");
    expectPlayed(reading);
    EXPECT_TRUE(reading.logHas(kFromArchive)) << reading.log;
    EXPECT_FALSE(reading.logHas(kFromJar)) << reading.log;

    HostRun without = run("--no-java-archive");
    expectPlayed(without);
    EXPECT_TRUE(without.logHas(kFromJar)) << without.log;
}

// Each archive the VM must not or cannot use: the game starts on the jar's classes, with a line saying why.
TEST_F(JavaArchiveTest, WithoutAUsableArchiveTheVMLoadsTheJarsClasses) {
    struct Case {
        const char* name;
        void (*make)(const std::string& archive, const std::string& jar);
        const char* line; // what the run says
    };
    const Case cases[] = {
        {"no archive", [](const std::string&, const std::string&) {}, "no Java class archive " /* + path */},
        {"older than the jar",
         [](const std::string& archive, const std::string& jar) {
             std::ofstream(archive) << "an archive of an earlier jar";
             fs::last_write_time(jar, fs::last_write_time(archive) + std::chrono::seconds(5));
         },
         "is older than the jar: the VM loads every class"},
        {"another tree's archive",
         [](const std::string& archive, const std::string&) {
             // Made for the build tree's jar: the VM finds the class path differs.
             if (fs::exists(kBuild + "/lib/rink-salon.jsa"))
                 fs::copy_file(kBuild + "/lib/rink-salon.jsa", archive);
             else
                 std::ofstream(archive) << "not an archive";
         },
         nullptr},
        {"not an archive",
         [](const std::string& archive, const std::string&) { std::ofstream(archive) << "not an archive"; },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove(archive(), ec);
        c.make(archive(), root + "/lib/rink-salon.jar");
        HostRun r = run("");
        expectPlayed(r);
        EXPECT_TRUE(r.logHas(kFromJar)) << r.log;
        EXPECT_FALSE(r.logHas(kFromArchive)) << r.log;
        if (c.line) {
            EXPECT_TRUE(r.logHas(c.line)) << r.log;
        }
    }
}

// The build writes the archive beside its jar, and the build's program starts its VM on it.
TEST(JavaArchiveBuild, TheBuildsProgramStartsTheVMOnTheBuildsArchive) {
    if (kSanitized) GTEST_SKIP() << "sanitized builds make no class archive";
    if (!fs::exists(kBuild + "/lib/libgame.so")) GTEST_SKIP() << "no game library built yet";
    ASSERT_TRUE(fs::exists(kBuild + "/lib/rink-salon.jsa"));
    std::string pattern = (fs::temp_directory_path() / "rink-jsa-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    const std::string log = pattern + "/run.log";
    HostRun r = enginetest::runLogged("JAVA_TOOL_OPTIONS=-Xlog:class+load=info " + kBuild +
                                          "/bin/rink-salon --headless --frames 2 --writable-dir " + pattern +
                                          "/w >" + log + " 2>&1",
                                      log);
    std::error_code ec;
    fs::remove_all(pattern, ec);
    expectPlayed(r);
    EXPECT_TRUE(r.logHas(kFromArchive)) << r.log;
    EXPECT_FALSE(r.logHas(kFromJar)) << r.log;
}

} // namespace
