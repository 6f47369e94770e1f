/*
 * Checks the two guides that lie over a page. The masked guide darkens everything but a hole, lets
 * touches through that hole and ends when it is tapped or when its words time out. The
 * walk-through instead swallows all the tested taps and uses them to move from word to word until
 * it calls back. A button in the middle of a white page counts its presses, which shows whether a
 * touch got through.
 */
#include "RewardsTest.h"

#include "guide/GuideLayer.h"

#include "engine/events/EventDispatcher.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace {

using rewardstest::RewardsTest;

class MaskedGuideTest : public RewardsTest {
protected:
    void SetUp() override {
        RewardsTest::SetUp();
        // A white page with a button in the middle.
        auto* page = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255));
        scene()->addChild(page);
        _button = engine::ui::Button::create("ui_public/kit/btn_ok.png");
        _button->setPosition(engine::Vec2(320, 480));
        _button->addTouchEventListener([this](engine::Ref*, engine::ui::Widget::TouchEventType type) {
            if (type == engine::ui::Widget::TouchEventType::ENDED) ++_pressed;
        });
        page->addChild(_button);
        // Not added to the page: the guide uses it as a stencil, and until then only the fixture's
        // reference keeps it alive.
        _hole = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), 160, 160);
        // The hole spans 240 to 400 across and 400 to 560 up, with the button's centre at (320,
        // 480).
        _hole->setPosition(engine::Vec2(240, 400)); // around the button
        _page = page;
        steps(1);
    }
    engine::Node* _page = nullptr;
    engine::ui::Button* _button = nullptr;
    engine::RefPtr<engine::LayerColor> _hole; // kept until the guide takes it as its stencil
    int _pressed = 0;
};

TEST_F(MaskedGuideTest, TheHoleLetsTouchesThroughAndEndsTheGuide) {
    drawToScreen();
    engine::ClippingNode* clipping =
        GuideLayer::showGuideWithMaskNodeWithTipWords(_page, _hole.get(), {}, 0, 0);
    ASSERT_NE(clipping, nullptr);
    EXPECT_EQ(clipping->getName(), "clipping");
    EXPECT_EQ(clipping->getLocalZOrder(), 32767);
    steps(1);
    // Dark around the hole, the page's white inside it.
    EXPECT_LT(pixelAt(100, 100).r, 120);
    // These two points lie 5 units inside and 5 units outside the hole's corner at (240, 400), so
    // they pin down its edge.
    EXPECT_GT(pixelAt(245, 405).r, 200);
    EXPECT_LT(pixelAt(235, 395).r, 120);
    // No words were passed, so the guide shows no hand.
    EXPECT_EQ(_page->getChildByName("hand"), nullptr);
    tap(50, 50); // outside: swallowed, the guide stays
    steps(1);
    EXPECT_EQ(clipping->getParent(), _page);
    tap(320, 480); // inside: the button gets it and the guide ends
    steps(1);
    EXPECT_EQ(_pressed, 1);
    EXPECT_EQ(_page->getChildByName("clipping"), nullptr);
    // A second press reaches the button too, so the ended guide leaves no touch blocker behind.
    tap(320, 480);
    steps(1);
    EXPECT_EQ(_pressed, 2);
}

TEST_F(MaskedGuideTest, TipWordsCloseAfterTheirDelay) {
    int closed = 0;
    engine::NotificationCenter::getInstance()->addObserver(
        _page, [&](engine::Ref*) { ++closed; }, "GuideLayer Close");
    GuideLayer::showGuideWithMaskNodeWithTipWords(_page, _hole.get(), {"Tap the button", "Well done"}, 1,
                                                  2.0f);
    steps(1);
    engine::Node* tip = _page->findNodeByName("Text");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(tip)->getString(), "Tap the button");
    EXPECT_NE(_page->getChildByName("hand"), nullptr);
    EXPECT_NE(_page->getChildByName("mask_box"), nullptr);
    // Just past the delay of 2.0 seconds that was passed in. The guide closes without a tap and
    // posts its notification once.
    seconds(2.1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(_page->getChildByName("clipping"), nullptr);
    EXPECT_EQ(_page->findNodeByName("Text"), nullptr);
    EXPECT_NE(_page->getChildByName("hand"), nullptr); // the hand stays
    // The observer captured a local counter, so it must be gone before the test returns.
    engine::NotificationCenter::getInstance()->removeAllObservers(_page);
}

TEST_F(MaskedGuideTest, AMissingNodeShowsNothing) {
    // The first call lacks the hole and the second lacks the page; either one is enough for a null
    // result.
    EXPECT_EQ(GuideLayer::showGuideWithMaskNodeWithTipWords(_page, nullptr, {"x"}, 1, 0), nullptr);
    EXPECT_EQ(GuideLayer::showGuideWithMaskNodeWithTipConfig(nullptr, _hole.get(), "", 1, 0), nullptr);
    EXPECT_TRUE(GuideLayer::readConfigValues("").empty());
}

TEST_F(MaskedGuideTest, TheWalkThroughStepsItsWordsAndPointsAndCallsBack) {
    int finished = 0;
    // Three words for two points, so the last word has to reuse a point.
    engine::RefPtr<NoEventGuideLayer> layer(NoEventGuideLayer::showGuideWithMaskNodeWithTipWords(
        _page, {engine::Vec2(100, 100), engine::Vec2(500, 800)}, {"one", "two", "three"},
        [&] { ++finished; }));
    ASSERT_NE(layer.get(), nullptr);
    tap(320, 480); // during the first "in": ignored
    steps(1);
    EXPECT_EQ(layer->getTipIndex(), 0);
    EXPECT_EQ(_pressed, 0); // swallowed
    steps(20);
    // Only the first word waits for this state. During a later "in" a tap already advances, as the
    // tap on the second word shows.
    ASSERT_TRUE(layer->isTipReady());
    tap(320, 480);
    steps(1);
    tap(320, 480); // during "out": ignored
    steps(20);
    EXPECT_EQ(layer->getTipIndex(), 1);
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(layer->getTipNode()->findNodeByName("Text_1"))->getString(),
              "two");
    tap(320, 480); // during the next "in": advances
    steps(40);
    EXPECT_EQ(layer->getTipIndex(), 2); // the third word uses the last point
    // A tap on the last word finds no next one, so it runs the callback and removes the layer.
    tap(320, 480);
    steps(40);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(layer->getParent(), nullptr);
    EXPECT_EQ(_pressed, 0);
}

TEST_F(MaskedGuideTest, AWalkThroughWithoutPointsIsRefused) {
    // Without a point there is no place for the word, so nothing is created.
    EXPECT_EQ(NoEventGuideLayer::showGuideWithMaskNodeWithTipWords(_page, {}, {"one"}, nullptr), nullptr);
}

} // namespace
