#include "game/makeup/MakeUpTest.h"

#include "Component/controller/SceneEnter.h"
#include "Component/smearnode/SmearBone.h"

#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

using namespace makeuptest;

namespace {

class SceneTest : public MakeUpTest {
protected:
    // The lips' centre on the screen: the model stands at (262, 340) at scale 0.8, the lips 120 above it.
    static constexpr float kLipX = 262, kLipY = 436;

    // A stroke with the tool kept in hand: the finger lands on the face, on the rectangle's left edge
    // (further left lies the remover), and the tip crosses the rectangle's middle.
    void paintAcrossHeld(Tool* t) {
        const engine::Rect r = t->getPrecentRect();
        paintFrom({r.origin.x, r.getMidY()}, t, {{r.origin.x - 26, r.getMidY()}, {r.getMaxX(), r.getMidY()}});
    }
};

TEST_F(SceneTest, OpensWithTheBareFaceTheTrayAndTheRenamedBar) {
    ASSERT_NE(open(), nullptr);
    ASSERT_NE(model(), nullptr);
    for (const char* hidden : {"f_close_eye", "close_eyeshadow", "f_close_eyelash"}) {
        SCOPED_TRACE(hidden);
        EXPECT_EQ(display(hidden), -1);
    }
    // The painted bones are hidden or show their painters' canvases, still empty.
    for (const char* canvas :
         {"lip_1", "blusher", "bling_eyeshadow", "eyeliner", "f_eyelash2", "bling_eyelash_1"}) {
        SCOPED_TRACE(canvas);
        engine::Bone* bone = model()->getBone(canvas);
        ASSERT_NE(bone, nullptr);
        if (bone->getDisplayManager()->getCurrentDisplayIndex() == -1) continue;
        auto* smear = dynamic_cast<SmearBone*>(bone->getDisplayRenderNode());
        ASSERT_NE(smear, nullptr);
        auto image = pixelsOf(smear->getSprite());
        int drawn = 0;
        for (int y = 0; y < image->getHeight(); ++y)
            for (int x = 0; x < image->getWidth(); ++x)
                drawn += imagePixel(image.get(), x, y).a > 0;
        EXPECT_EQ(drawn, 0);
    }
    for (const char* shown : {"f_model", "f_face", "f_eye", "lip_0", "f_brow", "f_hair", "f_eyelash"}) {
        SCOPED_TRACE(shown);
        EXPECT_EQ(display(shown), 0);
    }
    ASSERT_NE(tray(), nullptr);
    EXPECT_EQ(tray()->getPageCount(), 10);
    EXPECT_EQ(tray()->getCurPageIndex(), 1);
    EXPECT_NE(barButton("btn_map"), nullptr);
    EXPECT_NE(barButton("btn_next"), nullptr);
    EXPECT_EQ(barButton("btn_back"), nullptr);
    EXPECT_EQ(barButton("btn_done"), nullptr);
    EXPECT_EQ(page()->getRemoverTool()->getParent(), page()->getLeftTable());
    drawScreenFrame();
    EXPECT_FALSE(reddish(pixelAt(kLipX, kLipY)));
}

TEST_F(SceneTest, TheMapsMakeUpPlaceOpensTheScene) {
    SceneEnter::getInstance()->enterScene(SceneEnter::SCENE_MAKEUP, SceneEnter::ADS_3572);
    // The way leads through the loading page, whose images load on a worker thread.
    bool found = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!found && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        steps(1);
        if (engine::Scene* running = engine::Director::getInstance()->getRunningScene())
            for (engine::Node* child : running->getChildren())
                if (dynamic_cast<MakeUpScene*>(child)) found = true;
    }
    EXPECT_TRUE(found);
}

TEST_F(SceneTest, ALipstickStrokePaintsTheLipsAndPaysTwoOrThreeCoinsOncePerStroke) {
    ASSERT_NE(open(), nullptr);
    goToPage(8);
    ASSERT_EQ(page()->getCurPage(), 8);
    Tool* lipstick = tool(8, 1);
    ASSERT_NE(lipstick, nullptr);
    ASSERT_TRUE(lipstick->getPrecentEnable());
    // The coverage rectangle starts at the lip bone's rest position in world space: the bone stands 85 x 30
    // below-left of the lips' centre in the model, 68 x 24 on the screen, so the rectangle is centred on the
    // lips.
    EXPECT_EQ(lipstick->getPrecentRect(), engine::Rect(kLipX - 68, kLipY - 24, 136, 48));

    int paid = 0;
    for (int strokeNumber = 1; strokeNumber <= 2; ++strokeNumber) {
        SCOPED_TRACE(strokeNumber);
        const int before = Coin::getInstance()->getCoin();
        if (strokeNumber == 1)
            paintAcross(lipstick);
        else
            paintAcrossHeld(lipstick);
        const int pending = page()->getCurrencyLayer()->getPendingAmount();
        EXPECT_GE(pending, 2);
        EXPECT_LE(pending, 3);
        seconds(2.5);
        EXPECT_EQ(Coin::getInstance()->getCoin(), before + pending);
        paid += pending;
    }
    EXPECT_EQ(page()->getAppliedItems(), (std::map<std::string, long>{{"lip", 1}}));
    drawScreenFrame();
    EXPECT_TRUE(reddish(pixelAt(kLipX, kLipY)));
    EXPECT_GE(paid, 4);
}

TEST_F(SceneTest, AStrokeBelowATenthOfTheAreaPaysNothing) {
    ASSERT_NE(open(), nullptr);
    goToPage(8);
    Tool* lipstick = tool(8, 2);
    ASSERT_NE(lipstick, nullptr);
    const engine::Rect r = lipstick->getPrecentRect();
    // Nine cells of the 10 x 10 grid: nine tenths of the width, one row.
    std::vector<engine::Vec2> points;
    for (int i = 0; i <= 8; ++i)
        points.emplace_back(r.origin.x + 6.8f + 13.6f * i, r.origin.y + 2);
    paintThrough(lipstick, points);
    EXPECT_EQ(page()->getCurrencyLayer()->getPendingAmount(), 0);
    EXPECT_TRUE(page()->getAppliedItems().empty());
}

TEST_F(SceneTest, APricedToolIsBoughtOnTheSecondTapWhenTheCoinsSuffice) {
    const struct {
        int balance;
        bool bought;
    } cases[] = {{29, false}, {30, true}}; // the refused case first: a purchase is kept
    for (const auto& c : cases) {
        SCOPED_TRACE(c.balance);
        ASSERT_NE(open(), nullptr);
        Coin::getInstance()->updateCoin(c.balance - Coin::getInstance()->getCoin());
        goToPage(8);
        Tool* priced = tool(8, 8);
        ASSERT_NE(priced, nullptr);
        ASSERT_NE(priced->getChildByTag(40), nullptr);
        EXPECT_FALSE(page()->touchTool(priced));
        tapNode(priced->getNormalSprite());
        EXPECT_EQ(page()->getBuyTool(), priced);
        EXPECT_EQ(Coin::getInstance()->getCoin(), c.balance) << "the first tap only asks";
        tapNode(priced->getNormalSprite());
        EXPECT_EQ(Coin::getInstance()->getCoin(), c.bought ? c.balance - 30 : c.balance);
        EXPECT_EQ(priced->getChildByTag(40) == nullptr, c.bought);
        EXPECT_EQ(page()->touchTool(priced), c.bought);
        EXPECT_EQ(IRCManager::getInstance()->isFree("makeup_tool_coin_1", 0), c.bought ? 0 : 2);
        engine::Director::getInstance()->reset();
    }
}

struct BrowCase {
    const char* brow;
    float fromX, toX; // the rub's ends on the screen, both on the one brow
};

TEST_F(SceneTest, RubbingEitherBrowWithThePencilPaysAndRecordsTheBrow) {
    // The brows' middle stands 385 above the model's origin: (262, 648) on the screen. The pencil's coverage
    // rectangle, 136 x 48, is centred there, so it runs from x 194 to 330 and y 624 to 672; the brows'
    // arcs stand 44 either side of the middle.
    const BrowCase cases[] = {{"left", 190, 250}, {"right", 274, 334}};
    for (const BrowCase& c : cases) {
        SCOPED_TRACE(c.brow);
        resetRun();
        ASSERT_NE(open(), nullptr);
        goToPage(2);
        ASSERT_EQ(page()->getCurPage(), 2);
        Tool* pencil = tool(2, 1);
        ASSERT_NE(pencil, nullptr);
        ASSERT_TRUE(pencil->getPrecentEnable());
        EXPECT_EQ(pencil->getPrecentRect(), engine::Rect(194, 624, 136, 48));
        // Back and forth along the brow on three rows of the grid (cells are 13.6 x 4.8).
        paintThrough(
            pencil,
            {{c.fromX, 652}, {c.toX, 652}, {c.toX, 657}, {c.fromX, 657}, {c.fromX, 662}, {c.toX, 662}});
        const int pending = page()->getCurrencyLayer()->getPendingAmount();
        EXPECT_GE(pending, 2);
        EXPECT_LE(pending, 3);
        EXPECT_EQ(page()->getAppliedItems(), (std::map<std::string, long>{{"brow", 1}}));
        // The first-use hint stands 10 right of the brows' middle, in the model.
        engine::Node* hint = model()->getChildByName("brow");
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->getPosition(), engine::Vec2(10, 385));
        engine::Director::getInstance()->reset();
    }
}

struct LeaveCase {
    const char* name;
    bool paint;
    bool throughMapButton;
};

TEST_F(SceneTest, LeavingStoresTheFaceCaptureAndHandsEachAppliedIdOnce) {
    const LeaveCase cases[] = {
        {"back key, painted", true, false},
        {"map button, painted", true, true},
        {"back key, nothing applied", false, false},
    };
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        resetRun();
        MatchRequireDataManager::getInstance()->setMakeupData({1404});
        MatchRequireDataManager::getInstance()->setMakeup(true);
        ASSERT_NE(open(), nullptr);
        if (c.paint) {
            goToPage(8);
            paintAcross(tool(8, 1));
        }
        if (c.throughMapButton)
            tapNode(barButton("btn_map"));
        else
            backKey();
        seconds(3.0);
        engine::Sprite* face = GameData::getInstance()->getMakeUpSprite();
        ASSERT_NE(face, nullptr);
        ASSERT_NE(GameData::getInstance()->getMakeUpSpriteBrow(), nullptr);
        EXPECT_EQ(face->getTexture()->getContentSize(), engine::Size(102, 102));
        auto* record = MatchRequireDataManager::getInstance();
        if (c.paint) {
            EXPECT_GT(countReddish(face), 20);
            EXPECT_EQ(record->getMakeupData(), std::vector<int>{2001});
        } else {
            EXPECT_EQ(countReddish(face), 0);
            EXPECT_EQ(record->getMakeupData(), std::vector<int>{1404});
        }
        EXPECT_TRUE(record->getMakeup());
        engine::Director::getInstance()->reset();
    }
}

} // namespace
