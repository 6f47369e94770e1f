// The rink-salon program with its Java part: the embedded VM starts from the build's jar and the Java
// part loads the game library the way a phone does; headless runs play the same way every time.
#include <gtest/gtest.h>

#include "engine/renderer/Image.h"
#include "support/HostRun.h"

#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using enginetest::HostRun;

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "rink-host-jvm-XXXXXX").string();
        if (mkdtemp(pattern.data())) _path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!_path.empty()) std::filesystem::remove_all(_path, ec);
    }
    const std::string& path() const { return _path; }

private:
    std::string _path;
};

// Runs the program headless with its own fresh writable folder in `dir`; `prefix` goes before it
// (e.g. "timeout ...").
HostRun runHost(const std::string& dir, const std::string& extra, const std::string& prefix = "") {
    std::string log = dir + "/run.log";
    std::string cmd = prefix + " " RINK_BINARY_DIR "/bin/rink-salon --headless --writable-dir " + dir +
                      "/w " + extra + " 2>" + log;
    return enginetest::runLogged(cmd, log);
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool haveGame() {
    return std::filesystem::exists(RINK_BINARY_DIR "/lib/libgame.so");
}

TEST(HostWithJava, StartsTheVMAndHandsTheGameLibraryToJava) {
    TempDir dir;
    HostRun run = runHost(dir.path(), "--frames 3");
    EXPECT_EQ(run.status, 0) << run.log;
    EXPECT_NE(run.log.find("Java VM started"), std::string::npos) << run.log;
    // Without a game the Java part says it could not load it; with one it loads silently.
    EXPECT_EQ(run.log.find("cannot load libgame.so") == std::string::npos, haveGame()) << run.log;
    EXPECT_NE(run.log.find("ran 3 frames"), std::string::npos) << run.log;
}

TEST(HostWithJava, AHealthyStartLogsNoError) {
    if (!haveGame()) GTEST_SKIP() << "no game library built yet";
    TempDir dir;
    HostRun run = runHost(dir.path(), "--frames 240");
    ASSERT_EQ(run.status, 0) << run.log;
    std::istringstream lines(run.log);
    for (std::string line; std::getline(lines, line);)
        EXPECT_NE(line.rfind("E/", 0), 0u) << line;
}

// While the VM starts (here a slow device's: its onCreate waits 1.5 s), the game prepares its launch; it
// launches, with the Java part's answers, once the Java part is ready.
TEST(HostWithJava, TheLaunchIsPreparedWhileTheJavaPartStarts) {
    if (!haveGame()) GTEST_SKIP() << "no game library built yet";
    TempDir dir;
    HostRun run = runHost(dir.path(), "--frames 2", "JAVA_TOOL_OPTIONS=-Drink.startDelayMs=1500");
    ASSERT_EQ(run.status, 0) << run.log;
    const size_t prepared = run.log.find("I/host: the launch prepared after");
    const size_t ready = run.log.find("the Java part ready");
    const size_t launched = run.log.find("I/host: the game launched after");
    const size_t drawn = run.log.find("first frame drawn after");
    ASSERT_NE(prepared, std::string::npos) << run.log;
    ASSERT_NE(ready, std::string::npos) << run.log;
    EXPECT_LT(prepared, ready) << run.log;
    EXPECT_LT(ready, launched) << run.log;
    EXPECT_LT(launched, drawn) << run.log;
    EXPECT_EQ(run.log.find("Assert failed"), std::string::npos) << run.log;
}

TEST(HostWithJava, RunsWithoutTheVMWhenToldSo) {
    TempDir dir;
    HostRun run = runHost(dir.path(), "--frames 3 --no-java");
    EXPECT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(run.log.find("Java VM started"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("ran 3 frames"), std::string::npos) << run.log;
}

// The second start after install: the first scene change (the title page's play button, released at
// frame 203) comes with the Java part's full-screen ad, shown 1.2 s (72 frames) after it is asked for, once
// the fade into the loading page is over, and closed 2.7 s (162 frames) after it. The tap at frame 300 lands
// on the ad.
constexpr const char* kPlay = "200 down 0 320 260\n"
                              "203 up 0 320 260\n";
constexpr const char* kTapOnTheAd = "300 down 0 320 480\n"
                                    "302 up 0 320 480\n";

TEST(HostWithJava, AScriptedRunWithAnAdGivesTheSameScreenshotsEveryTime) {
    if (!haveGame()) GTEST_SKIP() << "no game library built yet";
    TempDir first, a, b;
    // The first start stores that the first scene change has been made.
    std::ofstream(first.path() + "/play.txt") << kPlay;
    HostRun installed = runHost(first.path(), "--frames 300 --script " + first.path() + "/play.txt");
    ASSERT_EQ(installed.status, 0) << installed.log;
    for (const TempDir* dir : {&a, &b}) {
        std::filesystem::copy(first.path() + "/w", dir->path() + "/w",
                              std::filesystem::copy_options::recursive);
        std::ofstream(dir->path() + "/script.txt") << kPlay << kTapOnTheAd;
        HostRun run = runHost(dir->path(), "--frames 700 --script " + dir->path() +
                                               "/script.txt --screenshot-every 50 " + dir->path() + "/shots");
        ASSERT_EQ(run.status, 0) << run.log;
        EXPECT_NE(run.log.find("frame 275: an advertisement covers the game"), std::string::npos) << run.log;
        EXPECT_NE(run.log.find("frame 365: the advertisement has closed"), std::string::npos) << run.log;
        EXPECT_NE(run.log.find("frame 300: the advertisement takes the input of script line 3"),
                  std::string::npos)
            << run.log;
        EXPECT_NE(run.log.find("frame 302: the advertisement takes the input of script line 4"),
                  std::string::npos)
            << run.log;
    }
    for (int frame = 50; frame <= 700; frame += 50) {
        char name[32];
        std::snprintf(name, sizeof name, "/shots/frame-%06d.png", frame);
        std::string one = readBytes(a.path() + name), two = readBytes(b.path() + name);
        ASSERT_FALSE(one.empty()) << name << " is missing";
        EXPECT_TRUE(one == two) << name << " differs between the two runs";
    }
    // The card stands in for the game while the ad shows; afterwards the game is drawn again.
    auto corner = [&](int frame) {
        char name[32];
        std::snprintf(name, sizeof name, "/shots/frame-%06d.png", frame);
        auto* image = new engine::Image();
        EXPECT_TRUE(image->initWithImageFile(a.path() + name)) << name;
        const unsigned char* p = image->getData() + (20 * image->getWidth() + 20) * 4;
        std::array<int, 3> rgb{p[0], p[1], p[2]};
        image->release();
        return rgb;
    };
    const std::array<int, 3> card{38, 42, 51};
    EXPECT_EQ(corner(300), card);
    EXPECT_EQ(corner(350), card);
    EXPECT_NE(corner(250), card);
    EXPECT_NE(corner(400), card);
    EXPECT_NE(corner(200), card);
    EXPECT_NE(corner(700), card);
}

// The Java part's own pages and dialogs speak the device's language.
TEST(HostWithJava, TheJavaPartsPagesSpeakTheDevicesLanguage) {
    if (!haveGame()) GTEST_SKIP() << "no game library built yet";
    struct Case {
        const char* language;
        const char* privacy;
        const char* goodbye;
    };
    for (const Case c : {Case{"en", "Privacy policy", "Goodbye"}, Case{"zh", "隐私政策", "再见"}}) {
        SCOPED_TRACE(c.language);
        TempDir dir;
        std::ofstream(dir.path() + "/script.txt") << "200 down 0 470 120\n" // the privacy button
                                                     "203 up 0 470 120\n"
                                                     "400 key back\n";
        HostRun run = runHost(dir.path(), std::string("--frames 500 --language ") + c.language +
                                              " --script " + dir.path() + "/script.txt");
        ASSERT_EQ(run.status, 0) << run.log;
        const std::string privacy =
            std::string("frame 203: the Java part shows the card \"") + c.privacy + "\"";
        const std::string goodbye =
            std::string("frame 400: the Java part shows the card \"") + c.goodbye + "\"";
        EXPECT_NE(run.log.find(privacy), std::string::npos) << privacy << "\n" << run.log;
        EXPECT_NE(run.log.find(goodbye), std::string::npos) << goodbye << "\n" << run.log;
    }
}

// What the Java part shows a phone user is drawn over the game while the stand-in holds it: the title page's
// privacy button opens the privacy page for 1.5 s (90 frames), which takes the taps meanwhile; the back key
// on the title page leaves the game with a goodbye card.
TEST(HostWithJava, PagesTheJavaPartShowsAreDrawnOverTheGameAndTakeTheInput) {
    if (!haveGame()) GTEST_SKIP() << "no game library built yet";
    TempDir dir;
    std::ofstream(dir.path() + "/script.txt") << "200 down 0 470 120\n" // the privacy button
                                                 "203 up 0 470 120\n"
                                                 "240 down 0 320 260\n" // play, on the page
                                                 "242 up 0 320 260\n"
                                                 "400 key back\n";
    HostRun run = runHost(dir.path(), "--frames 500 --script " + dir.path() +
                                          "/script.txt --screenshot-every 60 " + dir.path() + "/shots");
    ASSERT_EQ(run.status, 0) << run.log;
    for (const char* line : {"frame 203: the Java part shows the card \"Privacy policy\" over the game",
                             "frame 240: the card \"Privacy policy\" takes the input of script line 3",
                             "frame 293: the Java part's card \"Privacy policy\" has gone",
                             "frame 400: the Java part shows the card \"Goodbye\" over the game"})
        EXPECT_NE(run.log.find(line), std::string::npos) << line << "\n" << run.log;
    EXPECT_EQ(run.log.find("MapScene"), std::string::npos)
        << "the tap on the page did not reach the play button";
    EXPECT_NE(run.log.find("ran 413 frames"), std::string::npos) << "the game ends 200 ms after the back key";
    auto pixel = [&](int frame, int x, int y) {
        char name[32];
        std::snprintf(name, sizeof name, "/shots/frame-%06d.png", frame);
        auto* image = new engine::Image();
        EXPECT_TRUE(image->initWithImageFile(dir.path() + name)) << name;
        const unsigned char* p = image->getData() + (y * image->getWidth() + x) * 4;
        std::array<int, 3> rgb{p[0], p[1], p[2]};
        image->release();
        return rgb;
    };
    // The card's light face at the left of its middle, and the dimmed game above it.
    const std::array<int, 3> face{252, 246, 250};
    EXPECT_EQ(pixel(240, 80, 480), face);
    EXPECT_NE(pixel(180, 80, 480), face);
    EXPECT_NE(pixel(300, 80, 480), face);
    std::array<int, 3> before = pixel(180, 320, 40), dimmed = pixel(240, 320, 40);
    for (int i = 0; i < 3; ++i)
        EXPECT_LT(dimmed[i], before[i] * 0.6 + 1) << "channel " << i << " of the game behind the card";
}

// Starts the program headless in the background with its log in `dir`/run.log; the process id.
pid_t spawnHost(const std::string& dir, const std::vector<std::string>& extra) {
    std::vector<std::string> args = {RINK_BINARY_DIR "/bin/rink-salon", "--headless", "--writable-dir",
                                     dir + "/w"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, (dir + "/run.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits up to `seconds` for the process to exit; its exit code, or -1 (then it is killed).
int waitExit(pid_t pid, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int raw = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, &raw, WNOHANG) == pid) return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &raw, 0);
    return -1;
}

TEST(HostWithJava, SigintAndSigtermEndAHeadlessRunCleanly) {
    // With and without the VM: a run of many frames gets the signal once it draws; a host that ignored it
    // would still run when the wait ends.
    struct Case {
        const char* java;
        int sig;
    };
    for (Case c :
         {Case{"", SIGINT}, Case{"--no-java", SIGINT}, Case{"", SIGTERM}, Case{"--no-java", SIGTERM}}) {
        TempDir dir;
        std::vector<std::string> extra = {"--frames", "10000000", "--screenshot", dir.path() + "/end.png"};
        if (*c.java) extra.push_back(c.java);
        pid_t pid = spawnHost(dir.path(), extra);
        ASSERT_GT(pid, 0);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (readBytes(dir.path() + "/run.log").find("first frame drawn") == std::string::npos &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        kill(pid, c.sig);
        int status = waitExit(pid, 30);
        std::string log = readBytes(dir.path() + "/run.log");
        EXPECT_EQ(status, 128 + c.sig) << c.java << "\n" << log;
        EXPECT_NE(log.find(c.sig == SIGINT ? "SIGINT at frame" : "SIGTERM at frame"), std::string::npos)
            << c.java << "\n"
            << log;
        EXPECT_TRUE(std::filesystem::exists(dir.path() + "/end.png")) << c.java;
    }
}

// The card the host draws while an advertisement covers the game speaks the game's language. The second
// scene change (the tutorial's wardrobe, after play and the greeting's yes) brings the first advertisement.
TEST(HostWithJava, TheAdvertisementCardFollowsTheGamesLanguage) {
    if (!std::filesystem::exists(RINK_BINARY_DIR "/lib/rink-salon.jar")) GTEST_SKIP() << "no Java part built";
    struct Case {
        const char* language;
        const char* title;
        const char* other;
    };
    for (const Case& c : {Case{"en", "Advertisement", "广告"}, Case{"zh", "广告", "Advertisement"}}) {
        SCOPED_TRACE(c.language);
        std::string pattern = (std::filesystem::temp_directory_path() / "rink-host-program-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        std::string dir = pattern;
        std::ofstream(dir + "/ad.txt") << "200 down 0 320 260\n204 up 0 320 260\n850 down 0 220 350\n"
                                          "854 up 0 220 350\n1400 down 0 417 805\n1404 up 0 417 805\n";
        std::string cmd = std::string("RINK_UI_TRACE=1 " RINK_BINARY_DIR "/bin/rink-salon --headless ") +
                          "--language " + c.language + " --frames 1520 --draw-shots-only --script " + dir +
                          "/ad.txt --writable-dir " + dir + "/w --screenshot-at 1500 " + dir + "/shots 2>" +
                          dir + "/run.log";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        std::ifstream logFile(dir + "/run.log");
        std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
        ASSERT_NE(log.find("an advertisement covers the game"), std::string::npos) << log;
        EXPECT_NE(log.find(std::string("text \"") + c.title + "\""), std::string::npos) << log;
        EXPECT_EQ(log.find(std::string("text \"") + c.other + "\""), std::string::npos) << log;
        EXPECT_EQ(log.find("Assert failed"), std::string::npos) << log;
        std::filesystem::remove_all(dir);
    }
}

} // namespace
