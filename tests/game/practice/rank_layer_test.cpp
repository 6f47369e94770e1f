/*
 * Opens the rank page over a table written by each test and checks what the player would see: row
 * order, medals, the highlighted row, particles, scrolling and closing. The table and the stored
 * fans have to be in place before open(), which shows the page, runs one frame and finds it among
 * the scene's children. From there the helpers read rows by node name, and pictures are compared
 * as texture pointers. The best position lives in RankManager and outlasts a page, so a second
 * opening within one test sees what the first one stored.
 */
#include "PracticeTest.h"

#include "Competition/Rank/Fans.h"
#include "Competition/Rank/RankLayer.h"

#include "engine/director/Director.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace {

class RankLayerTest : public practicetest::PracticeTest {
protected:
    // The player (id 1) and rivals with the given fans, in table order.
    void writeField(std::initializer_list<int> rivalFans, int sharedNameRival = 0) {
        std::vector<std::string> lines = {"id,name,win_game,fans_num", "1,16022,0,0"};
        int id = 2;
        for (int fans : rivalFans) {
            // Ids start at 2, so the default sharedNameRival of 0 matches no rival and the names
            // run 17201, 17202 and so on. Passing 2 gives the first rival the player's own name
            // id, 16022.
            int name = id == sharedNameRival ? 16022 : 17199 + id;
            lines.push_back(std::to_string(id) + "," + std::to_string(name) + ",3," + std::to_string(fans));
            ++id;
        }
        std::string text;
        for (const auto& line : lines)
            text += line + "\r\n";
        writeText("configs/rank_config.csv", text);
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }
    // 72 rivals with 1000, 990, ... fans.
    void writeLargeField() {
        std::vector<std::string> lines = {"id,name,win_game,fans_num", "1,16022,0,0"};
        // The last rival gets 1000 - 10 * 71 = 290 fans, so a player with the fresh 188 would be
        // last, at position 73.
        for (int i = 0; i < 72; ++i)
            lines.push_back(std::to_string(i + 2) + "," + std::to_string(17201 + i) + ",3," +
                            std::to_string(1000 - 10 * i));
        std::string text;
        for (const auto& line : lines)
            text += line + "\r\n";
        writeText("configs/rank_config.csv", text);
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }
    // Returns the first RankLayer among the scene's children, or null when none was added. A page
    // opened earlier has to be removed first, or it would be found instead of the new one.
    RankLayer* open(std::function<void()> onClose = nullptr) {
        RankLayer::show(scene(), std::move(onClose));
        steps(1);
        for (engine::Node* child : scene()->getChildren())
            if (auto* page = dynamic_cast<RankLayer*>(child)) return page;
        return nullptr;
    }
    static std::vector<engine::Node*> rows(RankLayer* page) {
        std::vector<engine::Node*> out;
        for (engine::Node* child : page->getListView()->getInnerContainer()->getChildren())
            out.push_back(child);
        return out;
    }
    // A missing node counts as not shown, so EXPECT_FALSE on this also passes for a row without
    // that node.
    static bool shown(engine::Node* row, const char* name) {
        engine::Node* n = row->findNodeByName(name);
        return n && n->isVisible();
    }
    static std::string text(engine::Node* row, const char* name) {
        auto* t = dynamic_cast<engine::ui::Text*>(row->findNodeByName(name));
        return t ? t->getString() : "<none>";
    }
    // Asking the texture cache for a file already loaded gives the same texture object, which is
    // why the tests can compare this pointer with the one a sprite holds.
    static engine::Texture2D* picture(const char* file) {
        return engine::Director::getInstance()->getTextureCache()->addImage(file);
    }
    static engine::Texture2D* textureOf(engine::Node* row, const char* name) {
        auto* sprite = dynamic_cast<engine::Sprite*>(row->findNodeByName(name));
        return sprite ? sprite->getTexture() : nullptr;
    }
    // Counts direct children only; particles deeper in the tree are not seen.
    static int particlesIn(engine::Node* node) {
        int n = 0;
        for (engine::Node* child : node->getChildren())
            if (dynamic_cast<engine::ParticleSystemQuad*>(child)) ++n;
        return n;
    }
};

TEST_F(RankLayerTest, RowsRunFromTheTopWithMedalsForTheFirstThree) {
    writeField({900, 800, 700, 600, 500, 400, 300, 200, 100});
    RankLayer* page = open();
    ASSERT_NE(page, nullptr);
    std::vector<engine::Node*> list = rows(page);
    ASSERT_EQ(list.size(), 10u);
    // 10 rows of 110 with gaps of 10: 1210 high; row 1 centred at 1145, row 10 at 65.
    EXPECT_FLOAT_EQ(page->getListView()->getInnerContainerSize().height, 1210);
    // There are 11 gaps, since one lies above the first row and one below the last: 10 * 110 + 11
    // * 10 = 1210. The top centre is 1210 - 10 - 55 = 1145 and the bottom one 10 + 55 = 65.
    EXPECT_FLOAT_EQ(list[0]->getPosition().y, 1145);
    EXPECT_FLOAT_EQ(list[9]->getPosition().y, 65);
    EXPECT_FLOAT_EQ(list[0]->getPosition().x, page->getListView()->getContentSize().width / 2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(shown(list[i], "rank_pic")) << i;
        EXPECT_FALSE(shown(list[i], "text_rank")) << i;
        std::string medal = "ui_public/rank/rank" + std::to_string(i + 1) + ".png";
        EXPECT_EQ(textureOf(list[i], "rank_pic"), picture(medal.c_str())) << i;
    }
    EXPECT_FALSE(shown(list[3], "rank_pic"));
    EXPECT_EQ(text(list[3], "text_rank"), "4");
    EXPECT_EQ(text(list[0], "text_fans"), "900");
    EXPECT_EQ(text(list[0], "text_number"), "3");
    // The player, 188 fans and 18 wins, is ninth, in the highlighted row.
    EXPECT_EQ(page->getPlayerNode(), list[8]);
    // The table gives the player 0 fans and 0 wins; the numbers shown come from the stored values
    // instead.
    EXPECT_EQ(text(list[8], "text_fans"), "188");
    EXPECT_EQ(text(list[8], "text_number"), "18");
    EXPECT_EQ(text(list[8], "text_name"), appFramework::Localization::getInstance()->getString(16022));
    EXPECT_EQ(textureOf(list[8], "rank_node"), picture("ui_public/rank/myrank.png"));
    EXPECT_NE(textureOf(list[7], "rank_node"), picture("ui_public/rank/myrank.png"));
}

// Every picture the page loads is in the pack, the medal of the row that only measures the row size
// (position 0) included.
TEST_F(RankLayerTest, EveryPictureThePageLoadsIsInThePack) {
    writeField({900, 800, 700, 600});
    ASSERT_NE(open(), nullptr);
    // Runs well past the opening, so that a picture loaded later than the first frame also has its
    // chance to reach the log.
    steps(90);
    EXPECT_FALSE(logs().contains("not found")) << "a missing picture";
    EXPECT_NE(picture("ui_public/rank/rank0.png"), nullptr);
}

TEST_F(RankLayerTest, APlayerInSecondPlaceShowsTheSilverMedalAndStaysAtTheTop) {
    // The fresh 188 fans fall between 900 and 100, which makes the player second of six.
    writeField({900, 100, 50, 20, 10});
    RankLayer* page = open();
    engine::Node* player = page->getPlayerNode();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(shown(player, "rank_pic"));
    EXPECT_FALSE(shown(player, "text_rank"));
    EXPECT_EQ(textureOf(player, "rank_pic"), picture("ui_public/rank/rank2.png"));
    EXPECT_EQ(RankManager::getInstance()->getLastRank(), 2);
    seconds(1.2);
    // Position 2 of 6 taken as a share of the list would be 33.3 percent, yet the list stays at 0
    // so that the top rows remain in view.
    EXPECT_NEAR(page->getListView()->getScrolledPercentVertical(), 0, 0.01);
}

TEST_F(RankLayerTest, ABetterPositionIsStoredAndCelebratedOnlyOnce) {
    writeLargeField();
    // Rivals with 1000 down to 420 fans are 59, which puts the player at 60. That beats the 65 of
    // a fresh install, so the page counts it as a new best.
    Fans::getInstance()->setFans(415); // between 420 and 410: position 60 of 73
    RankLayer* page = open();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isNewBest());
    EXPECT_EQ(RankManager::getInstance()->getLastRank(), 60);
    engine::Node* frame = page->getRootNode()->findNodeByName("rank_bg1");
    EXPECT_EQ(particlesIn(frame), 1) << "box-open particles at once";
    EXPECT_EQ(particlesIn(page->getPlayerNode()), 0);
    seconds(1.05);
    EXPECT_EQ(particlesIn(page->getPlayerNode()), 1) << "the row's particles after a second";
    // The scroll target is the position as a share of all rows: 60 / 73 is about 82.2 percent.
    EXPECT_NEAR(page->getListView()->getScrolledPercentVertical(), 60.0 / 73.0 * 100.0, 0.1);
    // Taken off the scene so that the next open() finds the new page and not this one.
    page->removeFromParent();

    RankLayer* again = open();
    // Position 60 now equals the stored best, and an equal position is not a new best.
    EXPECT_FALSE(again->isNewBest());
    EXPECT_EQ(RankManager::getInstance()->getLastRank(), 60);
    EXPECT_EQ(particlesIn(again->getRootNode()->findNodeByName("rank_bg1")), 0);
    seconds(1.05);
    // The particles on the player's row come with every opening here, while those on the frame
    // belong to a new best.
    EXPECT_EQ(particlesIn(again->getPlayerNode()), 1);
}

TEST_F(RankLayerTest, ARivalWithThePlayersNameIsNotThePlayer) {
    writeField({900, 800, 700}, 2);
    RankLayer* page = open();
    std::vector<engine::Node*> list = rows(page);
    ASSERT_EQ(list.size(), 4u);
    // With 188 fans the player is below all three rivals. The match goes by id, because by name
    // the first row would be taken for the player.
    EXPECT_EQ(page->getPlayerNode(), list[3]);
    EXPECT_EQ(text(list[0], "text_name"), text(list[3], "text_name"));
    EXPECT_NE(textureOf(list[0], "rank_node"), picture("ui_public/rank/myrank.png"));
    EXPECT_EQ(RankManager::getInstance()->getLastRank(), 4) << "the player's own place, not the rival's 1";
}

TEST_F(RankLayerTest, OnlyTheCloseButtonClosesAndItsCallbackRunsAtOnce) {
    writeField({900});
    int closed = 0;
    RankLayer* page = open([&closed] { ++closed; });
    seconds(0.5);
    backKey();
    steps(30);
    EXPECT_EQ(page->getParent(), scene()) << "the back key is consumed and does nothing";
    // Sound counts add up over the test, so the tap is judged by the difference from this number.
    const size_t closeSound = effects("sounds/ui/close.mp3");
    // btn_close sits at (565, 850) of the 600 x 880 frame centred at (320, 470).
    tap(320 - 300 + 565, 470 - 440 + 850);
    // No frame has run since the tap: the callback and the sound come at once, while the page
    // stays in the scene behind a screen lock until its closing animation ends.
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(effects("sounds/ui/close.mp3"), closeSound + 1);
    EXPECT_NE(page->getChildByTag(AppHelper::kLockScreenTag), nullptr);
    EXPECT_EQ(page->getParent(), scene());
    bool gone = false;
    for (int frame = 0; frame < 20 && !gone; ++frame) {
        steps(1);
        // Assumes the page is gone and takes that back if a RankLayer is still among the children.
        // The old pointer is not used, as the page may already be destroyed.
        gone = true;
        for (engine::Node* child : scene()->getChildren())
            gone = gone && !dynamic_cast<RankLayer*>(child);
    }
    EXPECT_TRUE(gone) << "removed at the end of out";
}

} // namespace
