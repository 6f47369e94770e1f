// The practice and rank part of the asset pack: layouts, particles and pictures the pages open.
#include "PracticeTest.h"

#include "engine/particles/ParticleSystem.h"
#include "engine/studio/LayoutReader.h"
#include "engine/studio/Timeline.h"

#include <vector>

namespace {

using PracticeAssetsTest = practicetest::PracticeTest;

// One layout file and what it must hold: the node names code can look up and the animations of its
// timeline. An empty animations list is itself a claim, that the file has no timeline at all.
struct LayoutCase {
    const char* file;
    std::vector<const char*> names;
    std::vector<const char*> animations;
};

// Each layout is built twice over, first as a node tree and then as a timeline, and a case passes
// only if both steps also stay quiet in the log.
TEST_F(PracticeAssetsTest, LayoutsHaveTheirWidgetsAndTimelinesAndLoadEveryFileTheyName) {
    const LayoutCase cases[] = {
        {"excise_choose.csb", {"btn_map", "btn_next", "LoadingBar_1", "Text", "Panel_9"}, {"out"}},
        {"excise_shape.csb", {"shape_d", "Text_1", "text_pass", "icon_d", "icon_s", "logo_done"}, {}},
        {"excise_progress.csb",
         {"Text", "time", "btn_back", "btn_last", "btn_pause"},
         {"default", "in", "out"}},
        {"gametip_2.csb", {"btn_close"}, {"standby"}},
        {"excise_pause.csb", {"btn_home", "btn_play", "btn_replay"}, {"in", "out"}},
        {"excise_score.csb", {"score_number"}, {"in"}},
        {"excise_finish.csb",
         {"lose", "pass", "next", "replay", "btn_home", "btn_replay"},
         {"in", "pass_standby"}},
        {"rank.csb", {"rank_bg1", "rank_bg2", "btn_close"}, {"in", "standby", "out"}},
        {"rank_node.csb",
         {"rank_node", "rank_pic", "text_rank", "text_name", "text_number", "text_fans"},
         {}},
    };
    auto* reader = engine::studio::LayoutReader::getInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Cleared for each case, so that the level check at the end blames this layout only for
        // its own messages.
        logs().clear();
        engine::Node* root = reader->createNode(c.file);
        ASSERT_NE(root, nullptr);
        for (const char* name : c.names)
            EXPECT_NE(root->findNodeByName(name), nullptr) << name;
        engine::studio::Timeline* timeline = reader->createTimeline(c.file);
        // Holds in both directions: excise_shape.csb and rank_node.csb list no animations and must
        // give null, while the other layouts must give a timeline.
        EXPECT_EQ(timeline != nullptr, !c.animations.empty());
        // The null check matters because the expectation above does not stop the test; a missing
        // timeline then fails each name instead of crashing.
        for (const char* animation : c.animations)
            EXPECT_TRUE(timeline && timeline->hasAnimation(animation)) << animation;
        // A node can be created although something it names did not load, so the log is checked
        // too. Levels below Warn pass.
        for (const auto& line : logs().lines())
            EXPECT_LT(line.level, engine::LogLevel::Warn) << line.tag << ": " << line.message;
    }
}

// Particles are really created and their log is read, while pictures and sounds are only looked up
// by path, without being decoded.
TEST_F(PracticeAssetsTest, ParticlesAndBoardPicturesLoad) {
    for (const char* file : {"particle/rank.plist", "particle/boxopen.plist"}) {
        logs().clear();
        EXPECT_NE(engine::ParticleSystemQuad::create(file), nullptr) << file;
        for (const auto& line : logs().lines())
            EXPECT_LT(line.level, engine::LogLevel::Warn) << line.tag << ": " << line.message;
    }
    auto* files = engine::FileUtils::getInstance();
    for (const char* file :
         {TrainGameLayer::kStarImage, TrainGameLayer::kLineImage, TrainGameLayer::kGuideImage,
          TrainGameLayer::kGuideLightImage, "bg/excise_bg.png", "bg/lianxi1.jpg",
          "sounds/ui/Match gems 1.mp3", "sounds/ui/button2.mp3", "sounds/ui/magic.mp3",
          "sounds/ui/deflate.mp3", "sounds/bg/competition.mp3", "ui_public/public/button/btn_home.png"})
        EXPECT_TRUE(files->isFileExist(file)) << file;
    // The count comes from the loaded practice table, so a chapter added there needs two more
    // icons: chapter 3, for example, needs s3_d.png and s3_s.png. Numbers start at 1.
    for (int n = 1; n <= static_cast<int>(TrainManager::getInstance()->getConfigDatas().size()); ++n)
        for (const char* kind : {"d", "s"}) {
            std::string icon = "ui_public/excise/icon/s" + std::to_string(n) + "_" + kind + ".png";
            EXPECT_TRUE(files->isFileExist(icon)) << icon;
        }
}

} // namespace
