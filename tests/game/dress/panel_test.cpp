// The wardrobe's category tabs and item grid, played with touches on the headless view.
#include "game/dress/DressTest.h"

#include "AppFramework/NodeExpanded/GridView.h"
#include "home/VirtualCurrencyLayer.h"
#include "widgets/IRCAdapter.h"

#include "Component/controller/SceneEnter.h"
#include "engine/events/EventDispatcher.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/CheckBox.h"
#include "guide/NoviceGuideLayer.h"

namespace {

// Fixture for playing the wardrobe by touch. Its helpers ask page() for the tab, grid or adapter
// again on each call and keep no pointer, so they stay valid when a test resets the run and opens
// a second wardrobe. The page has to be open before they are used.
class PanelTest : public dresstest::DressTest {
protected:
    // Gives null both when no node has that name and when the node found is not a check box, so
    // callers have one case to check.
    engine::ui::CheckBox* tab(const std::string& name) const {
        return dynamic_cast<engine::ui::CheckBox*>(page()->getRootNode()->findNodeByName(name));
    }
    // A bounding box is measured in the parent's space, so its middle is converted through the
    // parent and not through the node itself. Taking the middle of the box keeps the result right
    // whatever the node's anchor is.
    engine::Vec2 centreOf(engine::Node* node) const {
        engine::Rect box = node->getBoundingBox();
        return node->getParent()->convertToWorldSpace(engine::Vec2(box.getMidX(), box.getMidY()));
    }
    // A failed ASSERT in a helper leaves the helper but not the test that called it. A missing tab
    // is therefore reported by name, no tap is sent, and the calling test runs on.
    void tapTab(const std::string& name) {
        ASSERT_NE(tab(name), nullptr) << name;
        engine::Vec2 at = centreOf(tab(name));
        tap(at.x, at.y);
    }
    GridView* grid() const { return page()->getGridView(); }
    IRCAdapter* adapter() const { return page()->getAdapter(); }
    // The lock is a child of the running scene, not of the page, so it is looked up there by tag.
    // The pointer turns into true when such a child exists.
    bool locked() const {
        return engine::Director::getInstance()->getRunningScene()->getChildByTag(AppHelper::kLockScreenTag);
    }
};

// Follows one slide through its stages: 8 steps to half way out, 17 to the far end, 33 to be back
// at rest. The icons may change only at the far end, so the test looks just before and just after
// it.
TEST_F(PanelTest, ChoosingATabSlidesTheGridOutAndBackWithTheCategorysIcons) {
    ASSERT_NE(open(), nullptr);
    ASSERT_NE(grid(), nullptr);
    seconds(1);
    EXPECT_EQ(adapter()->getType(), "hair");
    ASSERT_EQ(adapter()->getCount(), 6);
    EXPECT_FLOAT_EQ(adapter()->getItem(0)->getScale(), 0.66f);
    // Taken after the entry has settled; the later positions are offsets from this resting place.
    const float x = grid()->getPositionX();

    tapTab("shoes");
    EXPECT_TRUE(tab("shoes")->isSelected());
    EXPECT_FALSE(tab("hair")->isSelected());
    // The page's own type changes with the tap, while the adapter keeps the old category until the
    // grid is out. During the first half of the slide the two differ.
    EXPECT_EQ(page()->getCurType(), "shoes");
    EXPECT_TRUE(page()->isGridMoving());
    EXPECT_TRUE(locked());
    steps(8);
    // 75 points in 8 steps is a little over 9 a step, so a tolerance of 12 allows for being about
    // one frame early or late.
    EXPECT_NEAR(grid()->getPositionX(), x + 75, 12.0f);
    EXPECT_EQ(adapter()->getType(), "hair") << "swapped at the far end";
    steps(9);
    EXPECT_EQ(adapter()->getType(), "shoes");
    EXPECT_NEAR(grid()->getPositionX(), x + 150, 12.0f);
    EXPECT_FLOAT_EQ(adapter()->getItem(0)->getScale(), 0.6f);
    steps(16);
    EXPECT_NEAR(grid()->getPositionX(), x, 1.0f);
    EXPECT_FALSE(page()->isGridMoving());
    EXPECT_FALSE(locked()) << "unlocked after 0.5 s";
}

} // namespace

namespace {

// Adds a purse of 100 coins and item helpers. Item numbers count from 1, as in the tap and in the
// catalogue ids (hair 3 is 4003), while the adapter's getItem counts from 0.
class ItemTapTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        Coin::getInstance()->setCoin(100);
    }
    void tapItem(long n) {
        engine::Vec2 at = adapter()->getItemWorldPos(n);
        tap(at.x, at.y);
    }
    // A cell without a frame node and a cell whose frame is hidden both count as not framed.
    bool framed(long n) const {
        engine::Node* frame = adapter()->getItem(n - 1)->getChildByTag(IAPAdapter::kSelectionTag);
        return frame && frame->isVisible();
    }
    // Keeps two cases apart: -1 means the category has no entry at all, 0 means it has one holding
    // the default. find is used because indexing the map would need to add an entry.
    int worn(const std::string& category) const {
        auto it = page()->getDressUpData().find(category);
        return it == page()->getDressUpData().end() ? -1 : it->second;
    }
    // Ownership is a stored flag whose key is the catalogue id in decimal, for example "4003". A
    // key that was never written reads as not owned.
    static bool owned(int id) {
        return engine::UserDefault::getInstance()->getBoolForKey(std::to_string(id).c_str(), false);
    }
    int coins() const { return Coin::getInstance()->getCoin(); }
    // Opens the wardrobe, waits for its entry and the hair grid to settle.
    void openSettled() {
        ASSERT_NE(open(), nullptr);
        seconds(1);
    }
};

// Hair items by lock kind: 1 free, 2 reward video, 3 coins (-20), 4 gift, 5 game, 6 daily bonus.
TEST_F(ItemTapTest, EachLockKindOnATap) {
    struct Case {
        long item;
        int taps;
        int worn;       // hair index worn afterwards
        bool framed;    // the cell shows the selection frame
        int spent;      // coins paid for the item
        bool firstPick; // 3 or 4 coins for the first item of the category
    };
    // Item 3 appears twice to tell the confirming tap from the buying one. One tap leaves 100
    // coins and nothing worn; two taps pay 20 and then earn the first-pick coins, so 100 becomes
    // 80 and ends at 83 or 84.
    const Case cases[] = {
        {1, 1, 1, true, 0, true}, {3, 1, 0, false, 0, false}, {3, 2, 3, true, 20, true},
        {4, 1, 4, true, 0, true}, {5, 1, 5, true, 0, true},   {6, 1, 0, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("item " + std::to_string(c.item) + " tapped " + std::to_string(c.taps) + "x");
        engine::Director::getInstance()->reset();
        resetRun();
        // SetUp runs once for the whole test, so the purse is filled again here; otherwise the
        // coins won or spent in one round would shift the sums of the next.
        Coin::getInstance()->setCoin(100);
        openSettled();
        for (int i = 0; i < c.taps; ++i) {
            tapItem(c.item);
            seconds(0.1);
        }
        // First-pick coins arrive some time after the pick, while a price is taken at the tap. The
        // wait lets both reach the balance before it is compared.
        seconds(2.5);
        EXPECT_EQ(worn("hair"), c.worn);
        EXPECT_EQ(framed(c.item), c.framed);
        const int paid = 100 - c.spent;
        if (c.firstPick) {
            EXPECT_TRUE(coins() == paid + 3 || coins() == paid + 4) << coins();
        } else {
            EXPECT_EQ(coins(), paid);
        }
        // Just the bought item is recorded as owned. Items 1, 4 and 5 can be worn without leaving
        // an ownership flag.
        EXPECT_EQ(owned(4000 + static_cast<int>(c.item)), c.spent > 0);
    }
}

// A watched video names the category it was asked for, which may no longer be the grid's.
TEST_F(ItemTapTest, AWatchedVideoUnlocksItsCategorysItemAndPutsItOnOnlyOnItsOwnGrid) {
    struct Case {
        const char* name;
        int owns;      // catalogue id owned afterwards, 0 for none
        int hairWorn;  // hair index worn afterwards (the grid shows hair)
        int otherWorn; // worn index of the named category afterwards (0 the default), -1 when not recorded
    };
    // The grid shows hair in all four rounds. For "top" the item 4102 becomes owned but neither
    // hair nor top changes from 0; for "hair" item 2 is also put on. "nail" unlocks nothing and
    // leaves no worn entry, hence -1.
    const Case cases[] = {
        {"hair", 4002, 2, 2},
        {"top", 4102, 0, 0},
        {"shoes", 4502, 0, 0},
        {"nail", 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Director::getInstance()->reset();
        resetRun();
        auto* store = engine::UserDefault::getInstance();
        // Each round checks all four ids, so flags written by an earlier round have to go first.
        // With 4002 left over from "hair", the "top" round would find two owned items.
        for (const char* key : {"4002", "4102", "4502", "5002", "addGuidance_hair_2", "addGuidance_top_2",
                                "addGuidance_shoes_2", "addGuidance_nail_2"})
            store->deleteValueForKey(key);
        openSettled();
        ASSERT_EQ(adapter()->getType(), "hair");
        // Calls the reward callback directly with the category and item number 2, so no video has
        // to play.
        page()->onRewardAdsPlayed("main", 1, false, c.name, 2, 1);
        seconds(2.5);
        for (int id : {4002, 4102, 4502, 5002})
            EXPECT_EQ(owned(id), id == c.owns) << id;
        EXPECT_EQ(worn("hair"), c.hairWorn);
        if (std::string(c.name) != "hair") {
            EXPECT_EQ(worn(c.name), c.otherWorn);
        }
        const std::string key = std::string("addGuidance_") + c.name + "_2";
        // The default passed here is true, so an unset key reads as true. False therefore proves
        // that the unlock wrote the flag, and true is what remains when nothing was unlocked.
        EXPECT_EQ(store->getBoolForKey(key.c_str(), true), c.owns == 0);
    }
}

// Hair 1 is free, 4 carries a gift badge and 5 a game badge; both are worn like free items.
TEST_F(ItemTapTest, TheFrameFollowsTheWornItemAndATapOnTheOldOneWearsItAgain) {
    openSettled();
    tapItem(1);
    seconds(0.1);
    ASSERT_TRUE(framed(1));
    // Each pass ends with hair 1 worn and framed again, which is the state that the next pass and
    // the final tap after the loop start from.
    for (long badged : {4L, 5L}) {
        SCOPED_TRACE(badged);
        tapItem(badged);
        seconds(0.1);
        EXPECT_EQ(worn("hair"), badged);
        EXPECT_TRUE(framed(badged));
        EXPECT_FALSE(framed(1));
        // The frame has moved on to the badged item, so this tap is a fresh pick of hair 1. A tap
        // takes an item off only while that item is the worn, framed one.
        tapItem(1);
        seconds(0.1);
        EXPECT_EQ(worn("hair"), 1) << "hair 1 is put on, not the worn hair taken off";
        EXPECT_TRUE(framed(1));
    }
    tapItem(1);
    seconds(0.1);
    EXPECT_EQ(worn("hair"), 0) << "the framed, worn item comes off";
}

TEST_F(ItemTapTest, ASecondTapOnACoinItemBuysItAndClearsItsNewMark) {
    openSettled();
    tapItem(3);
    EXPECT_TRUE(page()->getCurrencyLayer()->isShowingConfirmText());
    EXPECT_FALSE(owned(4003));
    tapItem(3);
    EXPECT_TRUE(owned(4003));
    // Read straight after the tap, before the first-pick coins arrive, so the balance is exactly
    // 100 - 20.
    EXPECT_EQ(coins(), 80);
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey("addGuidance_hair_3", true));
    EXPECT_EQ(worn("hair"), 3);
    EXPECT_EQ(adapter()->getItem(2)->getChildByTag(IRCAdapter::kCoinTag), nullptr) << "no price any more";
}

TEST_F(ItemTapTest, TooFewCoinsBuyNothing) {
    // Replaces the 100 coins from SetUp before the wardrobe opens. 10 is less than the price of
    // 20, so the second tap cannot pay.
    Coin::getInstance()->setCoin(10);
    openSettled();
    tapItem(3);
    tapItem(3);
    seconds(2.5);
    EXPECT_FALSE(owned(4003));
    EXPECT_EQ(coins(), 10);
    EXPECT_EQ(worn("hair"), 0);
}

TEST_F(ItemTapTest, TheFirstTapInAnotherCategoryIsAFirstTapAgain) {
    openSettled();
    tapItem(3); // hair 3, the confirmation
    tapTab("top");
    seconds(1);
    ASSERT_EQ(adapter()->getType(), "top");
    tapItem(3); // top 3, the same cell number
    seconds(0.1);
    EXPECT_FALSE(owned(4103)) << "a first tap only confirms";
    EXPECT_EQ(coins(), 100);
    // Coin item A, then B, then A again never buys A either.
    tapItem(2);
    // The order in this category is 3, 2, 3. The tap on item 2 breaks the pair, so this one counts
    // as a first tap on item 3 again.
    tapItem(3);
    EXPECT_FALSE(owned(4103));
}

TEST_F(ItemTapTest, FirstPickCoinsOncePerCategoryAndNoneForTakingOff) {
    openSettled();
    tapItem(1);
    seconds(2.5);
    // The bonus can be 3 or 4, so the actual balance is kept and the later checks compare with it
    // instead of a fixed sum.
    const int afterFirst = coins();
    EXPECT_TRUE(afterFirst == 103 || afterFirst == 104) << afterFirst;
    // The worn, framed item comes off again.
    ASSERT_TRUE(framed(1));
    tapItem(1);
    seconds(2.5);
    EXPECT_EQ(worn("hair"), 0);
    EXPECT_FALSE(framed(1));
    EXPECT_EQ(coins(), afterFirst);
    // A game item is put on like a free one (its cell is not framed) and pays nothing more.
    tapItem(5);
    seconds(2.5);
    EXPECT_EQ(coins(), afterFirst) << "the second hair pays nothing";
    EXPECT_EQ(worn("hair"), 5);

    tapTab("top");
    seconds(1);
    tapItem(1);
    seconds(2.5);
    // A new category pays its own first-pick coins. From 103 the balance may reach 106 or 107,
    // from 104 it may reach 107 or 108.
    EXPECT_GE(coins(), afterFirst + 3);
    EXPECT_LE(coins(), afterFirst + 4);
}

TEST_F(ItemTapTest, TheDoneButtonFollowsTheShoesAndShowsTheTutorialStepOnce) {
    engine::UserDefault::getInstance()->setBoolForKey("key_novice_guidance", true);
    openSettled();
    // Counts the overlays among the page's direct children instead of asking whether one exists,
    // so a second one stacked on the first would show.
    auto overlays = [this] {
        int n = 0;
        for (engine::Node* child : page()->getChildren())
            if (dynamic_cast<NoviceGuideLayer*>(child)) ++n;
        return n;
    };
    EXPECT_NE(barButton("btn_donedress"), nullptr);
    tapTab("shoes");
    seconds(1);
    tapItem(1);
    seconds(2.5);
    EXPECT_NE(barButton("btn_done"), nullptr);
    EXPECT_EQ(barButton("btn_donedress"), nullptr);
    EXPECT_EQ(overlays(), 1);
    // The overlay holds the touches; the grid's own call takes the shoes off again.
    page()->itemClick(grid(), 1);
    seconds(2.5);
    EXPECT_NE(barButton("btn_donedress"), nullptr);
    // Shoes on again: the overlay of this visit is not stacked a second time.
    page()->itemClick(grid(), 4);
    EXPECT_NE(barButton("btn_done"), nullptr);
    EXPECT_EQ(overlays(), 1);
    // Counts the subscriptions as well as the nodes: putting the shoes on twice must leave a
    // single observer for the event.
    EXPECT_EQ(engine::NotificationCenter::getInstance()->observerCount("novice_guidance"), 1u);
}

TEST_F(ItemTapTest, TappingTheSelectedTabSendsThePanelAwayAndBack) {
    openSettled();
    auto* model = page()->getDressModel();
    tapTab("hair"); // selected already
    seconds(0.6);
    EXPECT_FALSE(tab("hair")->isSelected());
    EXPECT_FALSE(page()->isGridShown());
    // With the panel gone the model stands in the middle of the 640-point design at 0.9 scale.
    // When the panel returns it moves left to 230 to make room.
    EXPECT_NEAR(model->getPositionX(), 320, 0.5f);
    EXPECT_FLOAT_EQ(model->getScale(), 0.9f);

    tapTab("hair");
    seconds(0.6);
    EXPECT_TRUE(tab("hair")->isSelected());
    EXPECT_TRUE(page()->isGridShown());
    EXPECT_NEAR(model->getPositionX(), 230, 0.5f);
}

TEST_F(ItemTapTest, DoneHidesTheGridAndBackShowsTheLastTabAgain) {
    openSettled();
    tapTab("socks");
    seconds(1);
    // One loose node plays both buttons in turn, since the click handler is told which button it
    // is by the sender's name.
    engine::Node* sender = engine::Node::create();
    sender->setName("btn_done");
    page()->uiClick(sender, StudioLayer::TouchType::ENDED);
    EXPECT_FALSE(grid()->isVisible());
    EXPECT_FALSE(page()->isGridShown());
    sender->setName("btn_back");
    page()->uiClick(sender, StudioLayer::TouchType::ENDED);
    seconds(1);
    EXPECT_TRUE(grid()->isVisible());
    EXPECT_TRUE(page()->isGridShown());
    EXPECT_TRUE(tab("socks")->isSelected());
    EXPECT_EQ(adapter()->getType(), "socks");
}

TEST_F(ItemTapTest, AnOwnedItemNotYetLookedAtMarksItsTab) {
    // Done before the wardrobe opens, so the mark on the tab has to come from stored state and not
    // from a tap.
    IRCManager::getInstance()->purchase("top", 2); // a video item, owned, its "new" flag still unset
    openSettled();
    EXPECT_NE(tab("top")->getChildByName("guidance"), nullptr);
    EXPECT_EQ(tab("hair")->getChildByName("guidance"), nullptr);
    tapTab("top");
    seconds(1);
    ASSERT_NE(adapter()->getItem(1)->getChildByTag(IRCAdapter::kNewItemTag), nullptr);
    tapItem(2);
    EXPECT_EQ(adapter()->getItem(1)->getChildByTag(IRCAdapter::kNewItemTag), nullptr);
    EXPECT_EQ(tab("top")->getChildByName("guidance"), nullptr);
    EXPECT_EQ(worn("top"), 2);
}

} // namespace

namespace {

TEST_F(ItemTapTest, APickPlaysTheModelsPickAnimationOnceEveryTwoSeconds) {
    openSettled();
    tapItem(1);
    EXPECT_TRUE(page()->isPickAnimating());
    // "stand_2" once, then "stand_1" looping, queued behind the running stand.
    auto queued = [this] {
        // Walks the linked entries of track 0 from the running one onwards. An entry without an
        // animation is listed as an empty name, so it still counts.
        std::vector<std::string> names;
        for (auto* e = page()->getDressModel()->getCurrent(0); e; e = e->next.get())
            names.push_back(e->animation ? e->animation->getName() : "");
        return names;
    };
    EXPECT_EQ(queued(), (std::vector<std::string>{"stand_1", "stand_2", "stand_1"}));
    // A second pick within the two seconds queues nothing more.
    seconds(0.2);
    tapItem(1);
    // At most three, not exactly three, because the stand that was running may have ended by now
    // and left the queue.
    EXPECT_LE(queued().size(), 3u);
    // 0.2 + 1.6 = 1.8 s is still inside the two seconds; the next 0.3 s brings it to 2.1 s and
    // past the end.
    seconds(1.6);
    EXPECT_TRUE(page()->isPickAnimating());
    seconds(0.3);
    EXPECT_FALSE(page()->isPickAnimating());
}

TEST_F(ItemTapTest, ParticlesOnTheModelByCategory) {
    struct Case {
        const char* category;
        size_t particles;
        engine::Vec2 first;
        float scale;
    };
    // Hair last: its tab is the one selected at the start.
    const Case cases[] = {{"top", 1, {0, 580}, 1},     {"skirts", 1, {0, 450}, 1},
                          {"socks", 2, {-80, 50}, 1},  {"shoes", 2, {-120, 10}, 1},
                          {"dress", 2, {-50, 250}, 1}, {"hair", 1, {0, 790}, 0.6f}};
    openSettled();
    auto particlesOnModel = [this] {
        std::vector<engine::ParticleSystem*> out;
        for (engine::Node* child : page()->getDressModel()->getChildren())
            if (auto* p = dynamic_cast<engine::ParticleSystem*>(child)) out.push_back(p);
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        // A tap on the tab already selected would deselect it and send the panel away, so the
        // order of the cases matters here.
        tapTab(c.category);
        seconds(3); // earlier particles have gone
        EXPECT_TRUE(tab(c.category)->isSelected());
        ASSERT_TRUE(particlesOnModel().empty());
        page()->addParticles();
        auto added = particlesOnModel();
        ASSERT_EQ(added.size(), c.particles);
        EXPECT_EQ(added[0]->getPosition(), c.first);
        EXPECT_FLOAT_EQ(added[0]->getScale(), c.scale);
    }
}

} // namespace

namespace {

TEST_F(ItemTapTest, TheWardrobeEnteredThroughTheSceneTableSwapsItsGrid) {
    engine::Director::getInstance()->runWithScene(engine::Scene::create());
    steps(1);
    SceneEnter::getInstance()->enterScene(SceneEnter::SCENE_DRESSUP, SceneEnter::ADS_3572);
    DressUpScene* wardrobe = nullptr;
    // Steps until the wardrobe turns up, for at most 900 frames, so a failed entry ends in the
    // assertion below and not in an endless loop.
    for (int frame = 0; frame < 900 && !wardrobe; ++frame) {
        steps(1);
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        // While scenes change, the running scene is the transition itself. Its children are
        // skipped until the real scene has taken over.
        if (running && !running->isTransition())
            for (engine::Node* child : running->getChildren())
                if (auto* p = dynamic_cast<DressUpScene*>(child)) wardrobe = p;
    }
    ASSERT_NE(wardrobe, nullptr);
    seconds(1);
    auto* shoes = dynamic_cast<engine::ui::CheckBox*>(wardrobe->getRootNode()->findNodeByName("shoes"));
    ASSERT_NE(shoes, nullptr);
    engine::Vec2 at = shoes->getParent()->convertToWorldSpace(shoes->getPosition());
    tap(at.x, at.y);
    seconds(1);
    EXPECT_EQ(wardrobe->getAdapter()->getType(), "shoes");
    EXPECT_FALSE(
        engine::Director::getInstance()->getRunningScene()->getChildByTag(AppHelper::kLockScreenTag));
}

} // namespace
