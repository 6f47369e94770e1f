// The rink-salon program with its Java part: the embedded VM starts from the build's jar and the Java
// part loads the game library the way a phone does; headless runs play the same way every time.
#include <gtest/gtest.h>

#include "engine/renderer/Image.h"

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

struct HostRun {
    int status = -1; // the exit code, or -1 when the program did not exit by itself
    std::string log;
};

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
    int raw = std::system(cmd.c_str());
    HostRun run;
    if (WIFEXITED(raw)) run.status = WEXITSTATUS(raw);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    run.log = text.str();
    return run;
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

TEST(HostWithJava, RunsWithoutTheVMWhenToldSo) {
    TempDir dir;
    HostRun run = runHost(dir.path(), "--frames 3 --no-java");
    EXPECT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(run.log.find("Java VM started"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("ran 3 frames"), std::string::npos) << run.log;
}

// Home, the map, then make-up: the second scene change shows the Java part's full-screen ad. The ad is
// asked for at frame 563 (the tap's release) and shows 300 ms (18 frames) later, closing 1.5 s (90
// frames) after it was asked for. The tap at frame 600 lands on the ad.
constexpr const char* kAdScript = "200 down 0 320 260\n"
                                  "203 up 0 320 260\n"
                                  "560 down 0 160 720\n"
                                  "563 up 0 160 720\n"
                                  "600 down 0 320 480\n"
                                  "602 up 0 320 480\n";

TEST(HostWithJava, AScriptedRunWithAnAdGivesTheSameScreenshotsEveryTime) {
    if (!haveGame()) GTEST_SKIP() << "no game library built yet";
    TempDir a, b;
    std::vector<std::string> shots;
    for (const TempDir* dir : {&a, &b}) {
        std::ofstream(dir->path() + "/script.txt") << kAdScript;
        HostRun run = runHost(dir->path(), "--frames 900 --script " + dir->path() +
                                               "/script.txt --screenshot-every 50 " + dir->path() + "/shots");
        ASSERT_EQ(run.status, 0) << run.log;
        EXPECT_NE(run.log.find("frame 581: an advertisement covers the game"), std::string::npos) << run.log;
        EXPECT_NE(run.log.find("frame 653: the advertisement has closed"), std::string::npos) << run.log;
        EXPECT_NE(run.log.find("frame 600: the advertisement takes the input of script line 5"),
                  std::string::npos)
            << run.log;
        EXPECT_NE(run.log.find("frame 602: the advertisement takes the input of script line 6"),
                  std::string::npos)
            << run.log;
    }
    for (int frame = 50; frame <= 900; frame += 50) {
        char name[32];
        std::snprintf(name, sizeof name, "/shots/frame-%06d.png", frame);
        std::string first = readBytes(a.path() + name), second = readBytes(b.path() + name);
        ASSERT_FALSE(first.empty()) << name << " is missing";
        EXPECT_TRUE(first == second) << name << " differs between the two runs";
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
    EXPECT_EQ(corner(600), (std::array<int, 3>{38, 42, 51}));
    EXPECT_EQ(corner(650), (std::array<int, 3>{38, 42, 51}));
    EXPECT_NE(corner(550), (std::array<int, 3>{38, 42, 51}));
    EXPECT_NE(corner(900), (std::array<int, 3>{38, 42, 51}));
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

} // namespace
