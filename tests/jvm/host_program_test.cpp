// The rink-salon program with its Java part: the embedded VM starts from the build's jar and the Java
// part loads the game library the way a phone does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string runHost(const std::string& extra, int& status) {
    std::string pattern = (std::filesystem::temp_directory_path() / "rink-host-jvm-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return "";
    std::string dir = pattern;
    std::string log = dir + "/run.log";
    std::string cmd = std::string(RINK_BINARY_DIR "/bin/rink-salon --headless --frames 3 --writable-dir ") +
                      dir + "/w " + extra + " 2>" + log;
    status = std::system(cmd.c_str());
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove_all(dir);
    return text.str();
}

TEST(HostWithJava, StartsTheVMAndHandsTheGameLibraryToJava) {
    int status = 0;
    std::string log = runHost("", status);
    EXPECT_EQ(status, 0) << log;
    EXPECT_NE(log.find("Java VM started"), std::string::npos) << log;
    bool haveGame = std::filesystem::exists(RINK_BINARY_DIR "/lib/libgame.so");
    // Without a game the Java part says it could not load it; with one it loads silently.
    EXPECT_EQ(log.find("cannot load libgame.so") == std::string::npos, haveGame) << log;
    EXPECT_NE(log.find("ran 3 frames"), std::string::npos) << log;
}

TEST(HostWithJava, RunsWithoutTheVMWhenToldSo) {
    int status = 0;
    std::string log = runHost("--no-java", status);
    EXPECT_EQ(status, 0) << log;
    EXPECT_EQ(log.find("Java VM started"), std::string::npos) << log;
    EXPECT_NE(log.find("ran 3 frames"), std::string::npos) << log;
}

} // namespace
