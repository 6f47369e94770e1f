// The Java VM's class archive beside the jar: the host starts the VM with it when it is there and not older
// than the jar; without it, with a stale one or with one the VM cannot use, the game starts all the same.
// The cases run a copy of the program in a tree of its own (bin/, lib/ with the jar copied and the game
// library linked, assets/ linked), so each can shape its own lib/rink-salon.jsa.
#include <gtest/gtest.h>

#include "support/HostRun.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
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
        return enginetest::runLogged("JAVA_TOOL_OPTIONS='-Xlog:class+load=info -Xlog:cds=info' " + root +
                                         "/bin/rink-salon --headless --frames 2 --writable-dir " + root +
                                         "/w " + extra + " >" + log + " 2>&1",
                                     log);
    }
    std::string archive() const { return root + "/lib/rink-salon.jsa"; }
    std::string root;
};

constexpr const char* kFromArchive = "rz.app.AppActivity source: shared objects file";
constexpr const char* kFromJar = "rz.app.AppActivity source: file:";
// The archive holds the JDK's classes of the run too: the JDK's own archive is not mapped beside it.
constexpr const char* kJdkClassFromArchive = "java.lang.Object source: shared objects file";
constexpr const char* kJdkArchiveMapped = "lib/server/classes.jsa";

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
    EXPECT_TRUE(writing.logHas("wrote the Java class archive " + archive())) << writing.log;
    ASSERT_TRUE(fs::exists(archive())) << writing.log;
    EXPECT_FALSE(fs::exists(archive() + ".classlist"));
    EXPECT_FALSE(fs::exists(archive() + ".part"));

    HostRun reading = run("");
    expectPlayed(reading);
    EXPECT_TRUE(reading.logHas(kFromArchive)) << reading.log;
    EXPECT_TRUE(reading.logHas(kJdkClassFromArchive)) << reading.log;
    EXPECT_FALSE(reading.logHas(kJdkArchiveMapped)) << reading.log;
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

// A headless run of the build's own program, logging where each class came from.
HostRun runBuildsProgram(const std::string& args) {
    std::string pattern = (fs::temp_directory_path() / "rink-jsa-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    const std::string log = pattern + "/run.log";
    HostRun r = enginetest::runLogged("JAVA_TOOL_OPTIONS=-Xlog:class+load=info " + kBuild +
                                          "/bin/rink-salon --headless --writable-dir " + pattern + "/w " +
                                          args + " >" + log + " 2>&1",
                                      log);
    std::error_code ec;
    fs::remove_all(pattern, ec);
    return r;
}

class JavaArchiveBuild : public ::testing::Test {
protected:
    void SetUp() override {
        if (kSanitized) GTEST_SKIP() << "sanitized builds make no class archive";
        if (!fs::exists(kBuild + "/lib/libgame.so")) GTEST_SKIP() << "no game library built yet";
        ASSERT_TRUE(fs::exists(kBuild + "/lib/rink-salon.jsa"));
    }
};

// The build writes the archive beside its jar, and the build's program starts its VM on it.
TEST_F(JavaArchiveBuild, TheBuildsProgramStartsTheVMOnTheBuildsArchive) {
    HostRun r = runBuildsProgram("--frames 2");
    expectPlayed(r);
    EXPECT_TRUE(r.logHas(kFromArchive)) << r.log;
    EXPECT_TRUE(r.logHas(kJdkClassFromArchive)) << r.log;
    EXPECT_FALSE(r.logHas(kFromJar)) << r.log;
}

// The build's archive is made from a whole scripted day: every class of the Java part the day loads comes
// from it, and no lambda's class is made while the game runs.
TEST_F(JavaArchiveBuild, TheFirstDayLoadsNoClassOfTheJarOutsideTheBuildsArchive) {
    HostRun r = runBuildsProgram("--draw-shots-only --frames 10500 --script " RINK_SOURCE_DIR
                                 "/tests/game/playthrough/first_day.txt");
    EXPECT_EQ(r.status, 0) << r.log;
    EXPECT_TRUE(r.logHas("ran 10500 frames")) << r.log;
    // Classes the day loads only later than its start (the device's cards and timers, lambdas).
    EXPECT_TRUE(r.logHas("rz.device.Device$Card source: shared objects file")) << r.log;
    EXPECT_TRUE(r.logHas("$$Lambda$")) << r.log;
    std::istringstream lines(r.log);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("[class,load]") == std::string::npos) continue;
        EXPECT_EQ(line.find(" source: file:"), std::string::npos) << line;
        if (line.find("Lambda") != std::string::npos) {
            EXPECT_NE(line.find("source: shared objects file"), std::string::npos) << line;
        }
    }
}

} // namespace
