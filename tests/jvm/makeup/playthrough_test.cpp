// The make-up scene played through with the Java part answering as a device: entered from the map, a stroke
// that pays once, all ten pages, the eye items of every lock kind (free, video granted and refused, coins
// refused and bought, daily bonus), then leaving: the face capture and the applied ids are handed on.
#include "game/makeup/MakeUpTest.h"
#include "jvm/bridges/JvmFixture.h"

#include "AppFramework/NodeExpanded/GridView.h"
#include "Competition/Catalogue/MatchThemeManager.h"
#include "audio/XNAudioUtil.h"
#include "guide/CommonGuideLayer.h"
#include "home/MapScene.h"
#include "home/RatingGuideLayer.h"
#include "rewards/DailyBoundsLayer.h"
#include "widgets/IRCAdapter.h"

#include "engine/ui/ScrollView.h"

#include <chrono>
#include <thread>

namespace {

using jvmtest::JniHelper;
using jvmtest::kControl;

class MakeUpPlayJava : public makeuptest::MakeUpTest {
protected:
    void SetUp() override {
        MakeUpTest::SetUp();
        ASSERT_TRUE(jvmtest::startDevice());
        GameData::getInstance()->setFirstToHome(true);
        MatchThemeManager::getInstance()->replaceThemeCaseId();
        CommonGuideManager::getInstance()->clearDatas();
    }
    template <class T> static T* running() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene) return nullptr;
        for (engine::Node* child : scene->getChildren())
            if (auto* p = dynamic_cast<T*>(child)) return p;
        return nullptr;
    }
    // Steps until a page of that kind runs; the loading page between scenes decodes on a worker thread.
    template <class T> T* arrive() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
        while (std::chrono::steady_clock::now() < deadline) {
            if (T* p = running<T>()) {
                seconds(1.5);
                return p;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            steps(1);
        }
        return nullptr;
    }
    // The map without the pop-ups its arrival opens.
    MapScene* showBareMap() {
        engine::Director::getInstance()->runWithScene(MapScene::createScene());
        steps(4);
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        while (auto* bonus = findIn<DailyBoundsLayer>(scene))
            bonus->removeFromParent();
        while (auto* tip = findIn<CommonGuideLayer>(scene))
            tip->removeFromParent();
        while (auto* rating = findIn<RatingGuideLayer>(scene))
            rating->removeFromParent();
        steps(1);
        return running<MapScene>();
    }
    // Lets the Java part play and answer; the outcome reaches the engine thread on later ticks.
    void playOut() {
        seconds(0.6);
        ASSERT_TRUE(JniHelper::callStaticBooleanMethod(kControl, "awaitIdle", 5000));
        seconds(0.5);
    }
    static void setBalance(int coins) {
        Coin::getInstance()->updateCoin(coins - Coin::getInstance()->getCoin());
    }
    static bool owned(const char* id) { return engine::UserDefault::getInstance()->getBoolForKey(id, false); }
    static std::string voice() { return XNAudioUtil::getInstance()->getVoiceInProgress(); }
};

TEST_F(MakeUpPlayJava, APlayThroughPaysPicksEveryLockKindAndHandsTheLookOn) {
    NoviceGuideManager::getInstance()->finishGuidance();
    MapScene* map = showBareMap();
    ASSERT_NE(map, nullptr);
    const engine::Vec2 place =
        map->getScrollView()->getInnerContainer()->convertToWorldSpace(engine::Vec2(390, 720));
    tap(place.x, place.y);
    ASSERT_NE(arrive<MakeUpScene>(), nullptr);
    ASSERT_NE(adopt(), nullptr);
    JniHelper::callStaticVoidMethod(kControl, "clearCalls");
    ASSERT_EQ(tray()->getCurPageIndex(), 1);

    // Pages 1 to 7 in order; on page 7 the lens opens the eye items.
    goToPage(7);
    ASSERT_EQ(page()->getCurPage(), 7);
    tapNode(tool(7, 1)->getNormalSprite());
    seconds(1.0);
    ASSERT_TRUE(page()->getGridView()->isVisible());
    ASSERT_EQ(page()->getAdapter()->getType(), "eye");
    ASSERT_NE(page()->getAdapter()->getItem(1)->getChildByTag(IRCAdapter::kRewardTag), nullptr)
        << "the device has a video ready";

    // Free: put on at once, the first eye pick of the visit pays 2 or 3 coins.
    tapItem(1);
    EXPECT_EQ(applied("eye"), 1);
    const int pickPay = page()->getCurrencyLayer()->getPendingAmount();
    EXPECT_GE(pickPay, 2);
    EXPECT_LE(pickPay, 3);

    // Daily bonus: its pop-up opens and nothing is put on; it takes the video results while it is shown.
    tapItem(6);
    steps(2);
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    auto* bonus = findIn<DailyBoundsLayer>(scene);
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(applied("eye"), 1);
    bonus->removeFromParent();
    steps(1);

    // Video refused (left before the reward), then granted: the results still reach the scene.
    JniHelper::callStaticVoidMethod(kControl, "script", 51, 0, std::string(""), 54, 0);
    JniHelper::callStaticVoidMethod(kControl, "script", 51, 0, std::string(""), 55, 0);
    tapItem(2);
    playOut();
    EXPECT_FALSE(owned("1202"));
    EXPECT_EQ(applied("eye"), 1);
    JniHelper::callStaticVoidMethod(kControl, "clearScript", 51);
    seconds(2.0); // the device takes one video request per 2 s
    tapItem(2);
    playOut();
    EXPECT_TRUE(owned("1202"));
    EXPECT_EQ(applied("eye"), 2) << "the granted item is put on";

    // Coins: short by one, the second tap only tells; with enough, the second tap buys and puts it on.
    seconds(2.5); // the pick's coins have landed
    setBalance(19);
    tapItem(3);
    tapItem(3);
    EXPECT_EQ(Coin::getInstance()->getCoin(), 19);
    EXPECT_FALSE(owned("1203"));
    EXPECT_TRUE(page()->getCurrencyLayer()->isShowingConfirmText());
    seconds(2.5);
    tapItem(1);
    setBalance(25);
    tapItem(3);
    EXPECT_FALSE(owned("1203")) << "the first tap on it only asks";
    tapItem(3);
    EXPECT_TRUE(owned("1203"));
    EXPECT_EQ(Coin::getInstance()->getCoin(), 5);
    EXPECT_EQ(applied("eye"), 3);

    // Page 8: a lipstick stroke over a tenth of the lips pays 2 or 3 coins once and asks for a voice line.
    seconds(4.5); // the pick voices' mark is over
    goToPage(8);
    ASSERT_EQ(page()->getCurPage(), 8);
    const int before = Coin::getInstance()->getCoin();
    ASSERT_TRUE(voice().empty());
    paintAcross(tool(8, 1));
    EXPECT_EQ(voice().rfind("sounds/voice/", 0), 0u) << voice();
    const int strokePay = page()->getCurrencyLayer()->getPendingAmount();
    EXPECT_GE(strokePay, 2);
    EXPECT_LE(strokePay, 3);
    seconds(2.5);
    EXPECT_EQ(Coin::getInstance()->getCoin(), before + strokePay);
    seconds(1.0);
    EXPECT_EQ(Coin::getInstance()->getCoin(), before + strokePay) << "paid once";

    goToPage(10);
    EXPECT_EQ(page()->getCurPage(), 10);
    EXPECT_NE(barButton("btn_done"), nullptr);

    // Leaving: by the bar's way back (the map button saves there and again on exit).
    engine::ui::Button* back = barButton("btn_map");
    if (!back) back = barButton("btn_back_guide_map");
    ASSERT_NE(back, nullptr);
    tapNode(back);
    ASSERT_NE(arrive<MapScene>(), nullptr);

    engine::Sprite* face = GameData::getInstance()->getMakeUpSprite();
    ASSERT_NE(face, nullptr);
    EXPECT_GT(countReddish(face), 20) << "the painted lips are in the capture";
    EXPECT_EQ(MatchRequireDataManager::getInstance()->getMakeupData(), (std::vector<int>{1203, 2001}));
    EXPECT_TRUE(MatchRequireDataManager::getInstance()->getMakeup());
}

} // namespace
