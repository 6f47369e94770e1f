#pragma once

#include "../shell/ShellTest.h"

#include "Competition/Catalogue/MatchActManager.h"
#include "Competition/Catalogue/MatchThemeManager.h"
#include "Competition/Data/MatchRequireDataManager.h"
#include "Train/TrainManager.h"

#include "engine/platform/UserDefault.h"

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>

namespace competitiontest {

// The shell's headless set-up with the competition catalogues read afresh and the run records cleared: a
// test may put its own tables into the test's directory (searched first) and reload; afterwards the shipped
// tables are read again.
class CompetitionTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        srand48(4711);
        reloadCatalogues();
        clearRun();
    }
    void TearDown() override {
        std::filesystem::remove_all(tempDir() + "/configs");
        engine::FileUtils::getInstance()->purgeCachedEntries();
        clearRun();
        reloadCatalogues();
        ShellTest::TearDown();
    }
    static void reloadCatalogues() {
        MatchActManager::getInstance()->loadConfig();
        MatchThemeManager::getInstance()->loadConfig();
        TrainManager::getInstance()->loadConfig();
    }
    static void clearRun() {
        MatchActManager::getInstance()->resetData();
        MatchThemeManager::getInstance()->replaceThemeCaseId();
        MatchThemeManager::getInstance()->saveLastThemeCaseId(0, 0);
        MatchRequireDataManager::getInstance()->resetData();
        TrainManager::getInstance()->resetData();
    }
    // Writes a table with CR LF line ends under the test's directory and reloads the catalogues.
    void writeTable(const std::string& name, std::initializer_list<std::string> lines) {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        writeText(name, text);
        engine::FileUtils::getInstance()->purgeCachedEntries();
        reloadCatalogues();
    }
    static engine::UserDefault* store() { return engine::UserDefault::getInstance(); }

    static constexpr const char* kActHeader =
        "id,act_color,difficult,score,act_lock,coin,act_image,action_name";
    static constexpr const char* kThemeHeader =
        "id,theme,case_index,case_require,low_score,high_score,add_score,"
        "coin,fans,theme_name,case_require_des,require_icon,"
        "require_id_des,require_id";
};

} // namespace competitiontest
