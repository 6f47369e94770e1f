#pragma once

#include "../shell/ShellTest.h"

#include "Competition/Rank/RankManager.h"
#include "Train/TrainManager.h"

#include <filesystem>
#include <initializer_list>
#include <string>

namespace practicetest {

// The shell's headless set-up with the practice and rank tables read afresh: a test may put its own table
// into the test's directory (searched first) and reload; afterwards the shipped tables are read again.
class PracticeTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        TrainManager::getInstance()->resetData();
        TrainManager::getInstance()->loadConfig();
        RankManager::getInstance()->loadConfig();
    }
    void TearDown() override {
        std::filesystem::remove_all(tempDir() + "/configs");
        engine::FileUtils::getInstance()->purgeCachedEntries();
        TrainManager::getInstance()->resetData();
        TrainManager::getInstance()->loadConfig();
        RankManager::getInstance()->loadConfig();
        ShellTest::TearDown();
    }
    // Writes a table with CR LF line ends under the test's directory.
    void writeTable(const std::string& name, std::initializer_list<std::string> lines) {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        writeText(name, text);
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }
    static constexpr const char* kDotHeader = "id,name,score,dot_1,dot_2,dot_3,dot_4,dot_5,dot_6,dot_7,dot_8,"
                                              "dot_9,dot_10,dot_11,dot_12,dot_13,dot_14,"
                                              "dot_15";
};

} // namespace practicetest
