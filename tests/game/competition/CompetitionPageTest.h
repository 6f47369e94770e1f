#pragma once

#include "CompetitionTest.h"

#include "Competition/Catalogue/MatchAct.h"
#include "Competition/Rank/Fans.h"
#include "data/Coin.h"
#include "guide/CommonGuideManager.h"
#include "guide/NoviceGuideManager.h"

#include "engine/audio/AudioEngine.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <string>

namespace competitiontest {

// The competition fixture for pages: the item catalogue read, the tutorial finished unless a test starts it,
// the route guide fresh, the audio record empty, and helpers to find and tap nodes of the running scene.
class CompetitionPageTest : public CompetitionTest {
protected:
    void SetUp() override {
        CompetitionTest::SetUp();
        IRCManager::getInstance()->initConfig("configs/Tomzel0016_IRC_CN.csv");
        NoviceGuideManager::destroyInstance();
        NoviceGuideManager::getInstance()->finishGuidance();
        CommonGuideManager::destroyInstance();
        engine::AudioEngine::getInstance()->clearRecords();
    }
    void TearDown() override {
        NoviceGuideManager::destroyInstance();
        CommonGuideManager::destroyInstance();
        CompetitionTest::TearDown();
    }
    // Turns the first-run tutorial on at a completed step.
    static void tutorialAt(int step) {
        store()->setBoolForKey(NoviceGuideManager::kRunningKey, true);
        NoviceGuideManager::getInstance()->setCompleteStep(step);
    }
    static engine::Node* find(const std::string& name, engine::Node* root = nullptr) {
        engine::Node* from = root ? root : engine::Director::getInstance()->getRunningScene();
        return from ? from->findNodeByName(name) : nullptr;
    }
    static std::string textOf(const std::string& name, engine::Node* root = nullptr) {
        auto* text = dynamic_cast<engine::ui::Text*>(find(name, root));
        return text ? text->getString() : "<none>";
    }
    // Taps the centre of a node on the screen.
    void tapNode(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        engine::Size size = node->getContentSize();
        engine::Vec2 centre = node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
        tap(centre.x, centre.y);
        steps(1);
    }
    void tapNamed(const std::string& name, engine::Node* root = nullptr) {
        engine::Node* node = find(name, root);
        ASSERT_NE(node, nullptr) << name;
        tapNode(node);
    }
    static size_t played(const std::string& sound) {
        return engine::AudioEngine::getInstance()->countRecords(engine::AudioOp::PlayEffect, sound);
    }
    // Acts 1 to 3 free (scores 5, 8, 10), 4 a coin act (30), 5 a video act, 6 of an unknown lock kind.
    void writeActs() {
        writeTable("configs/act_config.csv",
                   {kActHeader, "1,1,1,5,0,,1,act_glide", "2,2,2,8,0,,2,act_spin", "3,3,3,10,0,,3,act_jump",
                    "4,4,2,12,1,30,4,act_spiral", "5,5,3,14,2,,5,act_axel", "6,6,4,16,7,,6,act_camel"});
    }
    // Theme 101 case 1 (make-up with wanted items 1202 and 1305, dress-up, nail), pass score 60, 50 coins,
    // 30 fans; case 2 of theme 101 and one case of each other theme.
    void writeThemes() {
        writeTable("configs/competitionConfig.csv",
                   {kThemeHeader,
                    "1,101,1,2,60,80,5,50,30,18001,18012,ui_public/competition/require/"
                    "makeup.png,18021,\"{1202,1305}\"",
                    "2,101,1,3,60,80,5,50,30,18001,18013,ui_public/competition/require/dress.png,0,",
                    "3,101,1,4,60,80,5,50,30,18001,18014,ui_public/competition/require/nail.png,0,",
                    "4,101,2,3,70,90,5,60,35,18001,18013,ui_public/competition/require/dress.png,0,",
                    "5,101,2,4,70,90,5,60,35,18001,18014,ui_public/competition/require/nail.png,0,",
                    "6,101,2,5,70,90,5,60,35,18001,18015,ui_public/competition/require/practice.png,0,",
                    "7,201,1,2,80,100,5,80,50,18002,18012,ui_public/competition/require/makeup.png,0,",
                    "8,201,1,3,80,100,5,80,50,18002,18013,ui_public/competition/require/dress.png,0,",
                    "9,201,1,4,80,100,5,80,50,18002,18014,ui_public/competition/require/nail.png,0,",
                    "10,301,1,2,100,120,5,120,80,18003,18012,ui_public/competition/require/makeup.png,0,",
                    "11,301,1,3,100,120,5,120,80,18003,18013,ui_public/competition/require/dress.png,0,",
                    "12,301,1,4,100,120,5,120,80,18003,18014,ui_public/competition/require/nail.png,0,",
                    "13,401,1,2,120,150,5,180,120,18004,18012,ui_public/competition/require/makeup.png,0,",
                    "14,401,1,3,120,150,5,180,120,18004,18013,ui_public/competition/require/dress.png,0,",
                    "15,401,1,4,120,150,5,180,120,18004,18014,ui_public/competition/require/nail.png,0,"});
    }
    static MatchAct* act(int id) {
        for (MatchAct* a : MatchActManager::getInstance()->getConfigDatas())
            if (a->getId() == id) return a;
        return nullptr;
    }
};

} // namespace competitiontest
