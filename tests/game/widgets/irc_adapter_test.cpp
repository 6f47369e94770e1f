/*
 * Dresses grid cells through an IRCAdapter and checks the badges, selection sprite and new-item
 * hand they get, as well as touch reports and lookups. SetUp loads the item table into the shared
 * IRCManager and puts an adapter on a one-column GridView; fill() then hands it plain 100 x 200
 * nodes. A cell's number, counted from 1, doubles as its item number within the sort, so cell(5)
 * shows what the fifth hair row asks for. Purchases change only the manager, and a cell shows them
 * after a refresh or a new fill(). The manager and the search paths outlive a test, so TearDown
 * puts them back.
 */
#include "AppFramework/NodeExpanded/GridView.h"
#include "data/IRCManager.h"
#include "widgets/IRCAdapter.h"

#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "support/GLTest.h"

#include <filesystem>
#include <fstream>

namespace {

using engine::Node;
using engine::Size;
using engine::Vec2;

// Items of the sort "hair", numbered from 1 by row: 1 reward video, 2 coins (-120), 3 gift, 4 game,
// 5 daily, 6 free, 7 a kind outside the table (free), 8 coins without a price.
const char* const kTable = "id,mode,sort,type,coin,icon_url,res,tool,weight,score\r\n"
                           "h1,2,hair,1,,,,,,\r\n"
                           "h2,2,hair,2,-120,,,,,\r\n"
                           "h3,2,hair,4,,,,,,\r\n"
                           "h4,2,hair,5,,,,,,\r\n"
                           "h5,2,hair,6,,,,,,\r\n"
                           "h6,2,hair,0,,,,,,\r\n"
                           "h7,2,hair,3,,,,,,\r\n"
                           "h8,2,hair,2,,,,,,\r\n"
                           "r1,3,ring,0,,,,,,\r\n";

class IRCAdapterTest : public enginetest::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        std::string table = tempDir() + "/items.csv";
        // The stream is a temporary, so the table is flushed and closed at the end of this
        // statement, before initConfig reads it.
        std::ofstream(table, std::ios::binary) << kTable;
        auto* files = engine::FileUtils::getInstance();
        // Taken before the two additions below, so that TearDown can restore the list as it was.
        savedPaths = files->getSearchPaths();
        files->addSearchPath(std::string(RINK_ASSET_DIR) + "/fonts");
        files->addSearchPath(tempDir());
        IRCManager::getInstance()->initConfig(table);

        // Badge images, each its own size so a badge tells which image it shows.
        std::filesystem::create_directories(tempDir() + "/content/public");
        // The hand and gift pictures are not handed to the adapter. They have to lie under these
        // relative paths, in a directory on the search path, to be found.
        std::filesystem::create_directories(tempDir() + "/assets_ld/giftsroom/gifts_1");
        writeImage("content/public/guidance.png", 7, 7, engine::Color4B(0, 0, 255, 255));
        writeImage("assets_ld/giftsroom/gifts_1/main.png", 9, 9, engine::Color4B(0, 255, 0, 255));
        // The order matters: the indices are passed straight on to createWithFiles below, from 0
        // for the lock to 6 for the selection sprite.
        images = {writeImage("lock.png", 10, 10, red),  writeImage("reward.png", 11, 11, red),
                  writeImage("coin.png", 40, 20, red),  writeImage("gift.png", 13, 13, red),
                  writeImage("game.png", 14, 14, red),  writeImage("daily.png", 15, 15, red),
                  writeImage("select.png", 16, 16, red)};

        grid = GridView::create(Size(200, 800));
        grid->setDirection(GridView::VERTICAL, 1);
        grid->setPosition(320, 480);
        show(grid);
        adapter = IRCAdapter::createWithFiles(grid, images[0], images[1], images[2], images[3], images[4],
                                              images[5], images[6]);
    }
    void TearDown() override {
        IRCManager::getInstance()->clearDatas();
        engine::FileUtils::getInstance()->setSearchPaths(savedPaths);
        GLTest::TearDown();
    }

    // Gives the adapter n fresh cells for one sort. It may be called again within a test to stand
    // for a new view of the same list, because purchases are kept in the manager and not in the
    // cells.
    void fill(const std::string& type, int n) {
        engine::Vector<Node*> cells;
        for (int i = 0; i < n; ++i) {
            Node* c = Node::create();
            c->setContentSize(Size(100, 200));
            cells.pushBack(c);
        }
        adapter->setData(cells, type, 1);
    }
    // Counts from 1, unlike IRCAdapter::getItem, which counts from 0.
    Node* cell(long n) const { return grid->getItemNode(n); }
    // Null both when no child has the tag and when the child is not a sprite.
    static engine::Sprite* badge(Node* c, int tag) {
        return dynamic_cast<engine::Sprite*>(c->getChildByTag(tag));
    }
    // The new-item hand counts as a badge here, but the selection sprite does not: a free cell
    // gives 0 although it has one.
    static int badgeCount(Node* c) {
        int n = 0;
        for (int tag : {20, 30, 40, 50, 60, 70, 100})
            n += c->getChildByTag(tag) ? 1 : 0;
        return n;
    }

    const engine::Color4B red{255, 0, 0, 255};
    std::vector<std::string> savedPaths;
    std::vector<std::string> images;
    GridView* grid = nullptr;
    IRCAdapter* adapter = nullptr;
};

// One expected badge, with its position in the cell's own coordinates. The width tells which image
// was used: item 3 expects 9, the model's main.png, and not the 13 of gift.png. With tag 0 the
// remaining fields are not read.
struct BadgeCase {
    long item;
    int tag; // 0: no badge
    float width;
    float x, y, scale;
    int z;
};

class IRCBadgeTest : public IRCAdapterTest, public ::testing::WithParamInterface<BadgeCase> {};

TEST_P(IRCBadgeTest, EachLockKindGetsItsBadge) {
    const BadgeCase& c = GetParam();
    fill("hair", 8);
    Node* n = cell(c.item);
    if (c.tag == 0) {
        EXPECT_EQ(badgeCount(n), 0);
    } else {
        // Checked besides the tag, so that a second badge of another kind on the same cell fails
        // the test.
        EXPECT_EQ(badgeCount(n), 1);
        engine::Sprite* b = badge(n, c.tag);
        ASSERT_NE(b, nullptr);
        EXPECT_FLOAT_EQ(b->getContentSize().width, c.width);
        EXPECT_EQ(b->getPosition(), Vec2(c.x, c.y));
        EXPECT_FLOAT_EQ(b->getScale(), c.scale);
        EXPECT_EQ(b->getLocalZOrder(), c.z);
    }
    // Every cell gets a hidden selection sprite at its centre, at z 15.
    engine::Sprite* s = badge(n, IAPAdapter::kSelectionTag);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(s->getPosition(), Vec2(50, 100));
    EXPECT_EQ(s->getLocalZOrder(), 15);
}

// Cells are 100 x 200: (0.75, 0.25) is (75, 50), (0.75, 0.2) is (75, 40).
INSTANTIATE_TEST_SUITE_P(IRC, IRCBadgeTest,
                         ::testing::Values(BadgeCase{1, 30, 11, 75, 50, 0.7f, 10}, // reward video, always
                                           BadgeCase{2, 40, 40, 75, 40, 0.7f, 10}, // coins
                                           BadgeCase{3, 50, 9, 75, 40, 0.35f, 10}, // gift of model 1
                                           BadgeCase{4, 60, 14, 75, 40, 1.0f, 10}, // game
                                           BadgeCase{5, 70, 15, 75, 40, 0.7f, 10}, // daily
                                           BadgeCase{6, 0, 0, 0, 0, 0, 0},         // free
                                           BadgeCase{7, 0, 0, 0, 0, 0, 0},         // unknown kind
                                           BadgeCase{8, 0, 0, 0, 0, 0, 0}));       // coins, no price

// The table holds -120 and the label shows 120, so the sign is dropped. No addGuidance flag is set
// for this item, in contrast to the daily test below, and no hand follows the purchase.
TEST_F(IRCAdapterTest, CoinBadgeShowsThePriceAndGoesWithoutAHandOnceBought) {
    fill("hair", 8);
    engine::Sprite* coin = badge(cell(2), IRCAdapter::kCoinTag);
    ASSERT_NE(coin, nullptr);
    // With exactly one child, the element at index 0 below must be the price label.
    ASSERT_EQ(coin->getChildrenCount(), 1);
    auto* label = dynamic_cast<engine::Label*>(coin->getChildren().at(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "120");
    EXPECT_FLOAT_EQ(label->getFontSize(), 62);
    // The coin image is 40 x 20, so x 20 is the middle of its width.
    EXPECT_EQ(label->getPosition(), Vec2(20, 3));

    // The purchase alone does not touch the cell; refresh() makes the adapter look at the item
    // again.
    IRCManager::getInstance()->purchase("hair", 2);
    grid->refresh();
    EXPECT_EQ(badgeCount(cell(2)), 0);
    EXPECT_EQ(cell(2)->getChildByTag(IRCAdapter::kNewItemTag), nullptr);
}

TEST_F(IRCAdapterTest, ADailyBadgeTakenAwayIsFollowedByTheNewItemHand) {
    fill("hair", 8);
    ASSERT_NE(badge(cell(5), IRCAdapter::kDailyTag), nullptr);
    IRCManager::getInstance()->purchase("hair", 5);
    // The key is made of the sort and the item number. It has to be set before refresh(), which is
    // when the cell is dressed again.
    engine::UserDefault::getInstance()->setBoolForKey("addGuidance_hair_5", true);
    grid->refresh();
    EXPECT_EQ(cell(5)->getChildByTag(IRCAdapter::kDailyTag), nullptr);
    engine::Sprite* hand = badge(cell(5), IRCAdapter::kNewItemTag);
    ASSERT_NE(hand, nullptr);
    // This is 0.8 of the cell in both axes: 80 of 100 and 160 of 200.
    EXPECT_EQ(hand->getPosition(), Vec2(80, 160));
    // The hand image is 7 wide, so this scale draws it 10 wide, a tenth of the cell's width.
    EXPECT_NEAR(hand->getScale(), 10.0f / 7.0f, 1e-5);
    // Viewed again (a new setData), the open item keeps only the hand.
    fill("hair", 8);
    EXPECT_EQ(badgeCount(cell(5)), 1);
    EXPECT_NE(cell(5)->getChildByTag(IRCAdapter::kNewItemTag), nullptr);
}

// The flag is set before the first view, so only the item's kind can keep the hand away: row 6 has
// type 0 and never had a lock to lose.
TEST_F(IRCAdapterTest, AnItemThatWasAlwaysFreeGetsNoHand) {
    engine::UserDefault::getInstance()->setBoolForKey("addGuidance_hair_6", true);
    fill("hair", 8);
    EXPECT_EQ(cell(6)->getChildByTag(IRCAdapter::kNewItemTag), nullptr);
}

// Dresses a cell again by calling the adapter directly, without the grid in between.
TEST_F(IRCAdapterTest, ViewingARewardCellTwiceLeavesOneBadge) {
    fill("hair", 8);
    adapter->itemView(cell(1), 1);
    adapter->itemRefresh(cell(1), 1);
    // Counted by walking the children, because a lookup by tag returns a single node and would
    // hide a duplicate.
    int rewards = 0;
    for (Node* child : cell(1)->getChildren())
        rewards += child->getTag() == IRCAdapter::kRewardTag ? 1 : 0;
    EXPECT_EQ(rewards, 1);
}

TEST_F(IRCAdapterTest, MissingBadgeImagesLeaveCellsPlain) {
    // Replaces the fixture's adapter on the same grid, so the fill() below goes through the new
    // one.
    adapter = IRCAdapter::createWithFiles(grid, "", "", "", "", "", "", "");
    fill("hair", 8);
    EXPECT_EQ(grid->getItems().size(), 8u);
    // The gift badge is the model's gift picture whatever image was given.
    for (long k = 1; k <= 8; ++k) {
        EXPECT_EQ(badgeCount(cell(k)), k == 3 ? 1 : 0) << k;
        EXPECT_EQ(cell(k)->getChildByTag(IAPAdapter::kSelectionTag), nullptr) << k;
    }
}

// The hair sort keeps the sprite at the cell's centre, (50, 100). The ring sort moves it by 15 and
// -25, to (65, 75). The z order is chosen before fill(), so the new sprites take it in place of
// 15.
TEST_F(IRCAdapterTest, RingSelectionSitsRightOfAndBelowTheSelectionPosition) {
    adapter->setSelectedZorder(-1);
    fill("ring", 1);
    engine::Sprite* s = badge(cell(1), IAPAdapter::kSelectionTag);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getPosition(), Vec2(50 + 15, 100 - 25));
    EXPECT_EQ(s->getLocalZOrder(), -1);
}

// The cases with two tags fix the precedence: 20 wins over 30, and 30 over 60. Tags 40, 50 and 70
// share one token with a node that has no badge. Plain nodes will do, since only the tags are
// varied.
TEST_F(IRCAdapterTest, ReleaseTokenFollowsTheBadge) {
    struct Case {
        std::vector<int> tags;
        const char* token;
    };
    for (const Case& c : {Case{{20}, "q3mzk8"}, Case{{30}, "hw2tav"}, Case{{60}, "rb9xge"},
                          Case{{20, 30}, "q3mzk8"}, Case{{30, 60}, "hw2tav"}, Case{{40}, "d4kfuj"},
                          Case{{50}, "d4kfuj"}, Case{{70}, "d4kfuj"}, Case{{}, "d4kfuj"}}) {
        Node* n = Node::create();
        for (int tag : c.tags)
            n->addChild(Node::create(), 0, tag);
        EXPECT_STREQ(IRCAdapter::releaseToken(n), c.token);
    }
}

// In the expected pairs the first number is the cell and the second the event: 0 for down, 1 for
// up, 2 for cancel. The second touch slides 20 points before it lifts, so it ends as a cancel and
// not as an up.
TEST_F(IRCAdapterTest, TouchCallbackHearsDownUpAndCancel) {
    fill("hair", 3); // 100 x 200 cells, 170 apart, the first centred 50 below the view's top (880)
    std::vector<std::pair<long, int>> heard;
    adapter->setTouchEventCall([this, &heard](Node* n, IRCAdapter::TouchEventType t) {
        heard.emplace_back(adapter->getIndexByNode(n), static_cast<int>(t));
    });
    // Lets the grid place its cells before a world position is taken from one of them.
    drawFrame();
    Vec2 p = cell(1)->convertToWorldSpace(Vec2(50, 150));
    view()->touchBeganAt(1, p);
    // A held cell is dimmed to 150. The last check of the test shows that a cancelled touch brings
    // it back to 255 as well.
    EXPECT_EQ(cell(1)->getOpacity(), 150);
    view()->touchEndedAt(1, p);
    view()->touchBeganAt(2, p);
    view()->touchMovedAt(2, p + Vec2(0, -20));
    view()->touchEndedAt(2, p + Vec2(0, -20));
    EXPECT_EQ(heard, (std::vector<std::pair<long, int>>{{1, 0}, {1, 1}, {1, 0}, {1, 2}}));
    EXPECT_EQ(cell(1)->getOpacity(), 255);
}

// Two ways of counting meet here: getItem starts at 0, while getIndexByNode, getItemWorldPos and
// the choice start at 1. A miss gives nullptr, -1 or the zero vector and does not fail.
TEST_F(IRCAdapterTest, Lookups) {
    fill("hair", 3);
    EXPECT_EQ(adapter->getItem(0), cell(1));
    EXPECT_EQ(adapter->getItem(2), cell(3));
    EXPECT_EQ(adapter->getItem(3), nullptr);
    EXPECT_EQ(adapter->getItem(-1), nullptr);
    EXPECT_EQ(adapter->getIndexByNode(cell(1)), 1);
    EXPECT_EQ(adapter->getIndexByNode(grid), -1);
    EXPECT_EQ(adapter->getIndexByNode(nullptr), -1);
    EXPECT_EQ(adapter->getItems().size(), 3u);
    // No frame is drawn in this test, so the cells are placed by hand before their positions are
    // compared.
    grid->doLayout();
    Vec2 centre = adapter->getItemWorldPos(2);
    EXPECT_EQ(centre, cell(2)->convertToWorldSpace(Vec2(50, 100)));
    EXPECT_EQ(adapter->getItemWorldPos(9), Vec2::ZERO);
    EXPECT_EQ(adapter->getChooseIndex(), 1);
    adapter->setChoose(3);
    EXPECT_EQ(adapter->getChooseIndex(), 3);
    // 0 is no cell's number, so it stands for nothing selected yet.
    EXPECT_EQ(adapter->getLastSelected(), 0);
    adapter->setLastSelected(2);
    EXPECT_EQ(adapter->getLastSelected(), 2);
}

} // namespace
