// The reward pop-up: what it shows, when it can be taken, and how it pays.
#include "PanelsTest.h"

#include "ads/TZRewardAdsDelegate.h"
#include "ads/XNRewardManager.h"
#include "home/GotCSBLayer.h"
#include "home/VirtualCurrencyLayer.h"

#include "engine/renderer/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <new>
#include <vector>

namespace {

using panelstest::PanelsTest;

// A page that listens to reward videos, as the salon scenes do.
class ListeningPage : public engine::Node, public TZRewardAdsDelegate {
public:
    // The new page's first reference is handed to the autorelease pool, so a caller has to give it
    // a parent, or retain it, before the pool is next emptied.
    static ListeningPage* create() {
        auto* page = new (std::nothrow) ListeningPage();
        page->init();
        page->autorelease();
        return page;
    }
    // Counts the calls, so a test can tell an event that was held back from one that arrived, and
    // one delivery from two.
    void onRewardAdsStateChanged() override { ++told; }
    int told = 0;
};

// Opens the pop-up through showGotCSBLayer, taps its buttons by name and follows the reward to the
// counter, the balance or the item overlay. The helpers look the pop-up up again at every call, so
// they follow whichever one is on the scene, and button() and quantity() need it to be open.
class RewardPopupTest : public PanelsTest {
protected:
    // Finds a pop-up that is a direct child of the scene and gives null once it has closed. One
    // opened inside another page is not found, which is why the listening test searches the page
    // itself.
    GotCSBLayer* popup() {
        for (engine::Node* child : scene()->getChildren())
            if (auto* p = dynamic_cast<GotCSBLayer*>(child)) return p;
        return nullptr;
    }
    engine::ui::Button* button(const char* name) {
        return AppHelper::findViewByName<engine::ui::Button>(popup()->getRootNode(), name);
    }
    std::string quantity() {
        return AppHelper::findViewByName<engine::ui::Text>(popup()->getRootNode(), "quantity")->getString();
    }
    // One entry for each call of the take callback, so a size of 1 also rules out a second call.
    std::vector<std::string> takes;
};

TEST_F(RewardPopupTest, CoinRewardOpensThenTakesIntoTheCounterFromTheScreenCentre) {
    setBalance(5);
    VirtualCurrencyLayer* counter = VirtualCurrencyLayer::create();
    ASSERT_NE(counter, nullptr);
    show(counter);
    GotCSBLayer::showGotCSBLayer(scene(), GIFT_COIN, "ui_public/public/currency/coin.png", 50, false,
                                 [this] { takes.push_back("take"); });
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->getLocalZOrder(), 200);
    EXPECT_EQ(quantity(), "+50");
    // With no doubling on offer the single btn_get_1 stands in for the pair btn_get and
    // btn_getfree.
    EXPECT_FALSE(button("btn_get")->isVisible());
    EXPECT_FALSE(button("btn_getfree")->isVisible());
    EXPECT_TRUE(button("btn_get_1")->isVisible());
    EXPECT_EQ(played("sounds/ui/magic.mp3"), 1u);
    steps(2);
    EXPECT_EQ(playing(popup()->getActionTimeLine()), "in");

    // Untouchable while "in" plays.
    tapNode(button("btn_get_1"));
    // The frame gives an accepted tap the chance to reach the callback, so the empty list means
    // that the tap was ignored.
    steps(1);
    EXPECT_TRUE(takes.empty());
    // Enough further frames for "in" to end, after which the pop-up loops "standby" and takes
    // taps.
    steps(15);
    EXPECT_EQ(playing(popup()->getActionTimeLine()), "standby");
    EXPECT_TRUE(popup()->getActionTimeLine()->isLoop());

    tapNode(button("btn_get_1"));
    steps(1);
    ASSERT_EQ(takes.size(), 1u);
    EXPECT_EQ(played("sounds/ui/bt_common.mp3"), 1u);
    EXPECT_EQ(playing(popup()->getActionTimeLine()), "getit");
    // With a counter on the stage the coins are only pending at the tap; the counter pays them
    // after its own wait.
    EXPECT_EQ(counter->getPendingAmount(), 50);
    // The coins start at the centre of the screen.
    bool fromCentre = false;
    for (engine::Node* child : counter->getChildren())
        if (child->getLocalZOrder() == 65534)
            fromCentre = fromCentre || std::abs(child->getPositionY() - 480) < 1;
    EXPECT_TRUE(fromCentre);
    steps(16);
    EXPECT_EQ(popup(), nullptr);
    // Longer than the counter's two-second wait, and the pop-up is already gone: the payment of 5
    // + 50 = 55 does not depend on it staying open.
    seconds(2.1);
    EXPECT_EQ(balance(), 55);
}

TEST_F(RewardPopupTest, WithoutACounterTheCoinsReachTheBalanceAtTheTap) {
    setBalance(0);
    GotCSBLayer::showGotCSBLayer(scene(), GIFT_COIN, "ui_public/public/currency/coin.png", 50, false,
                                 nullptr);
    steps(20);
    tapNode(button("btn_get_1"));
    steps(1);
    // No counter is there to hold the amount, so it is paid in full within a frame of the tap; the
    // second check three seconds later shows that it is not paid again. The null callback is
    // accepted too.
    EXPECT_EQ(balance(), 50);
    seconds(3);
    EXPECT_EQ(balance(), 50);
    EXPECT_EQ(popup(), nullptr);
}

TEST_F(RewardPopupTest, AnItemIsShownLargerAndTakingItShowsTheItemOverlay) {
    const char* icon = "ui_public/panels/lang_en.png";
    GotCSBLayer::showGotCSBLayer(scene(), GIFT_ITEM, icon, 1, false, [this] { takes.push_back("take"); });
    auto* award = AppHelper::findViewByName<engine::Sprite>(popup()->getRootNode(), "award");
    EXPECT_FLOAT_EQ(award->getScale(), 1.2f);
    EXPECT_EQ(quantity(), "+1");
    steps(20);
    // This test sets no balance of its own, so it compares with whatever was there before the tap.
    int before = balance();
    tapNode(button("btn_get_1"));
    steps(1);
    EXPECT_EQ(takes.size(), 1u);
    EXPECT_EQ(balance(), before);
    engine::Node* overlay = nullptr;
    for (engine::Node* child : scene()->getChildren())
        if (child->getLocalZOrder() == GotCSBLayer::kItemZOrder) overlay = child;
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->findNodeByName("star")->isVisible());
    auto* item = AppHelper::findViewByName<engine::Sprite>(overlay, "dress_icon");
    ASSERT_NE(item, nullptr);
    EXPECT_NE(item->getTexture(), nullptr);
    // Only the file name is searched for, so the folder in which the search paths found the
    // picture does not matter.
    EXPECT_NE(item->getTexture()->getPath().find("lang_en.png"), std::string::npos);
    EXPECT_EQ(AppHelper::findViewByName<engine::ui::Text>(overlay, "quantity")->getString(), "1");
    // Keeps the overlay alive after it removes itself, so that its missing parent can be read.
    engine::RefPtr<engine::Node> keep(overlay);
    seconds(1.1);
    EXPECT_EQ(overlay->getParent(), nullptr);
}

TEST_F(RewardPopupTest, DoublingOfferedOfflineShowsBothButtonsWithTheVideoOneDisabled) {
    GotCSBLayer::showGotCSBLayer(scene(), GIFT_COIN, "ui_public/public/currency/coin.png", 20, true, nullptr);
    EXPECT_TRUE(button("btn_get")->isVisible());
    EXPECT_TRUE(button("btn_getfree")->isVisible());
    EXPECT_FALSE(button("btn_getfree")->isEnabled());
    EXPECT_FALSE(button("btn_get_1")->isVisible());
    // The lookup gives null for a name it does not find, so this checks that there is no such
    // button rather than a hidden one.
    EXPECT_EQ(button("btn_ok"), nullptr);
}

TEST_F(RewardPopupTest, AVideoResultThePopUpDidNotAskForPaysNothing) {
    setBalance(0);
    GotCSBLayer::showGotCSBLayer(scene(), GIFT_COIN, "ui_public/public/currency/coin.png", 20, true, nullptr);
    steps(20);
    // The result goes straight to the registered delegates without the video button having been
    // tapped. The pop-up must neither pay nor close, so it is still looping "standby" a second
    // later.
    XNRewardManager::getInstance()->dispatchDelegateEvent(&TZRewardAdsDelegate::onRewardAdsPlayed,
                                                          std::string("main"), 1, false, std::string(), 0, 1);
    seconds(1);
    EXPECT_EQ(balance(), 0);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(playing(popup()->getActionTimeLine()), "standby");
}

TEST_F(RewardPopupTest, AListeningParentIsMutedWhileOpenAndToldAgainAfterTheTake) {
    ListeningPage* page = ListeningPage::create();
    show(page);
    // The page has to be listening before the pop-up opens, since the pop-up mutes and later
    // restores only a parent that was registered.
    XNRewardManager::getInstance()->addDelegate(page);
    GotCSBLayer::showGotCSBLayer(page, GIFT_COIN, "ui_public/public/currency/coin.png", 10, false, nullptr);
    steps(1);
    XNRewardManager::getInstance()->dispatchDelegateEvent(&TZRewardAdsDelegate::onRewardAdsStateChanged);
    EXPECT_EQ(page->told, 0);
    steps(20);
    // The pop-up is a child of the page here, out of popup()'s reach.
    GotCSBLayer* open = nullptr;
    for (engine::Node* child : page->getChildren())
        if (auto* p = dynamic_cast<GotCSBLayer*>(child)) open = p;
    ASSERT_NE(open, nullptr);
    tapNode(AppHelper::findViewByName<engine::ui::Button>(open->getRootNode(), "btn_get_1"));
    seconds(0.5);
    XNRewardManager::getInstance()->dispatchDelegateEvent(&TZRewardAdsDelegate::onRewardAdsStateChanged);
    // Exactly one: the event sent while the pop-up was open is not delivered late, and the page
    // has not been registered twice.
    EXPECT_EQ(page->told, 1);
    // Makes the same page a parent that does not listen for the second half of the test.
    XNRewardManager::getInstance()->removeDelegate(page);

    // A parent that was not listening does not start to.
    GotCSBLayer::showGotCSBLayer(page, GIFT_COIN, "ui_public/public/currency/coin.png", 10, false, nullptr);
    steps(20);
    // The variable still holds the first pop-up, which has closed, so it must be set to the new
    // one before the tap.
    for (engine::Node* child : page->getChildren())
        if (auto* p = dynamic_cast<GotCSBLayer*>(child)) open = p;
    tapNode(AppHelper::findViewByName<engine::ui::Button>(open->getRootNode(), "btn_get_1"));
    seconds(0.5);
    EXPECT_FALSE(XNRewardManager::getInstance()->hasDelegate(page));
}

TEST_F(RewardPopupTest, AMissingLayoutAddsNothing) {
    // The file exists but cannot be read as a layout; the unchanged child count shows that no
    // half-built pop-up is left on the scene.
    writeText("got.csb", "not a layout");
    auto children = scene()->getChildrenCount();
    GotCSBLayer::showGotCSBLayer(scene(), GIFT_COIN, "x.png", 5, false, nullptr);
    EXPECT_EQ(scene()->getChildrenCount(), children);
}

} // namespace
