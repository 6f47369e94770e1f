#pragma once

#include "../shell/ShellTest.h"

#include "Competition/Rank/RankManager.h"
#include "Train/TrainGameLayer.h"
#include "Train/TrainManager.h"
#include "guide/CommonGuideManager.h"
#include "guide/NoviceGuideManager.h"
#include "mission/MissionManager.h"

#include "engine/audio/AudioEngine.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scene.h"

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace practicetest {

// The shell's headless set-up with the practice and rank tables read afresh: a test may put its own table
// into the test's directory (searched first) and reload; afterwards the shipped tables are read again.
// The route guide, the tutorial and the missions start afresh.
class PracticeTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        TrainManager::getInstance()->resetData();
        TrainManager::getInstance()->loadConfig();
        RankManager::getInstance()->loadConfig();
        freshGuides();
    }
    void TearDown() override {
        freshGuides();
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
    // A practice table row: id, score and its stars as "{x,y}" cells.
    static std::string dotRow(int id, int score, std::initializer_list<engine::Vec2> dots) {
        std::string row = std::to_string(id) + ",17101," + std::to_string(score);
        for (const engine::Vec2& d : dots)
            row += ",\"{" + std::to_string(static_cast<int>(d.x)) + "," +
                   std::to_string(static_cast<int>(d.y)) + "}\"";
        return row;
    }
    // Chapters of the board tests: 1 three stars in a row, 2 a closed square, 3 a bow tie through a crossing
    // point, 4 fifteen stars, 5 a single star.
    void writeBoardTable() {
        std::string fifteen = "4,17104,30";
        for (int i = 0; i < 15; ++i)
            fifteen += ",\"{" + std::to_string(60 + 40 * i) + "," + std::to_string(i % 2 ? 500 : 300) + "}\"";
        writeTable(
            "configs/dot_config.csv",
            {kDotHeader, dotRow(1, 40, {{100, 300}, {300, 300}, {500, 300}}),
             dotRow(2, 35, {{150, 250}, {150, 550}, {450, 550}, {450, 250}, {150, 250}}),
             dotRow(3, 30,
                    {{100, 200}, {300, 400}, {500, 600}, {500, 200}, {300, 400}, {100, 600}, {100, 200}}),
             fifteen, dotRow(5, 10, {{320, 480}})});
        TrainManager::getInstance()->loadConfig();
    }
    // Opens the chapter's page on the running scene and steps through its entry (tips already seen).
    TrainGameLayer* openBoard(int chapter, bool tipsSeen = true) {
        if (tipsSeen) {
            engine::UserDefault::getInstance()->setBoolForKey(TrainGameLayer::kTipKey, false);
            engine::UserDefault::getInstance()->flush();
        }
        TrainGameLayer* page = TrainGameLayer::create(chapter);
        EXPECT_NE(page, nullptr);
        if (!page) return nullptr;
        show(page);
        steps(kEntryFrames);
        return page;
    }
    // One finger from the first point through the others, then lifted at the last.
    void drag(std::initializer_list<engine::Vec2> points, int finger = 1) {
        auto it = points.begin();
        glView()->touchBeganAt(finger, *it);
        engine::Vec2 last = *it;
        for (++it; it != points.end(); ++it) {
            glView()->touchMovedAt(finger, *it);
            last = *it;
        }
        glView()->touchEndedAt(finger, last);
    }
    // A drag through the given stars of the page (dot indices).
    void dragStars(TrainGameLayer* page, std::initializer_list<int> stars) {
        std::vector<engine::Vec2> points;
        for (int i : stars)
            points.push_back(page->dotScreenPos(i));
        glView()->touchBeganAt(1, points.front());
        for (size_t i = 1; i < points.size(); ++i)
            glView()->touchMovedAt(1, points[i]);
        glView()->touchEndedAt(1, points.back());
    }
    static size_t effects(const std::string& path) {
        return engine::AudioEngine::getInstance()->countRecords(engine::AudioOp::PlayEffect, path);
    }
    // The page's child of that name in its UI sub-layer.
    static engine::Node* uiChild(TrainGameLayer* page, const std::string& name) {
        return page->getUILayer()->getChildByName(name);
    }
    template <class T> T* onScene() {
        for (engine::Node* child : scene()->getChildren())
            if (auto* t = dynamic_cast<T*>(child)) return t;
        return nullptr;
    }
    static void freshGuides() {
        CommonGuideManager::destroyInstance();
        NoviceGuideManager::destroyInstance();
        MissionManager::destroyInstance();
    }
    // Mission condition 5 is complete today (the daily mission of that condition).
    static bool practiceMissionDone() {
        for (Mission* m : MissionManager::getInstance()->getAllMissions())
            if (m->getCondition() == 5 && MissionManager::getInstance()->isCompleteMission(m->getId()))
                return true;
        return false;
    }
    // The practice module counts as played in this run.
    static bool practicePlayed() {
        for (auto module : CommonGuideManager::getInstance()->getNoPlaytModule())
            if (module == SceneEnter::SCENE_TRAIN) return false;
        return true;
    }
    // The page's "in" runs 20 frames; a few more let its last-frame call through.
    static constexpr int kEntryFrames = 24;
    static constexpr const char* kDotHeader = "id,name,score,dot_1,dot_2,dot_3,dot_4,dot_5,dot_6,dot_7,dot_8,"
                                              "dot_9,dot_10,dot_11,dot_12,dot_13,dot_14,"
                                              "dot_15";
};

} // namespace practicetest
