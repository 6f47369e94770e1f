/*
 * Checks the UI widgets from the outside: fingers are simulated with down, move, up and cancel,
 * and the outcome is read back as recorded touch events, listener calls, node geometry or pixels
 * of the drawn frame. The touch tests give buttons names and let their events gather in one list,
 * so the order across overlapping widgets is compared too. Where two widgets overlap, the lower
 * goes on screen with show before the upper with stage. Pixels can be read straight after stage,
 * but a later change needs drawFrame first. The layout tests skip the screen and run
 * Helper::doLayout by hand.
 */
#include "UiTest.h"

#include "engine/audio/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/AudioComponent.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Slider.h"

using namespace engine;
using namespace engine::ui;
using enginetest::colorNear;
using uitest::Seen;
using T = Widget::TouchEventType;

namespace {

class WidgetTest : public uitest::UiTest {
protected:
    // A button of a fixed size with no images, its lower-left corner at (x, y).
    Button* button(const std::string& name, float x, float y, float w = 100, float h = 100) {
        Button* b = Button::create();
        b->setName(name);
        // With no image to take a size from, the button has to stop adapting to its content so
        // that the explicit size counts. With the zero anchor, a button at (100, 100) of the
        // default size covers 100 to 200 on both axes, which the touch points in the tests rely
        // on.
        b->ignoreContentAdaptWithSize(false);
        b->setContentSize(Size(w, h));
        b->setAnchorPoint(Vec2::ZERO);
        b->setPosition(x, y);
        record(b);
        return b;
    }
};

// The buttons cover 100 to 200 and 150 to 250, so (170, 170) lies in the overlap. Three presses
// are made but one click is counted, since a click needs a release inside.
TEST_F(WidgetTest, TouchPhasesReachTheTopmostWidgetOnlyInOrder) {
    Button* below = button("below", 100, 100);
    Button* above = button("above", 150, 150);
    int clicks = 0;
    above->addClickEventListener([&](Ref*) { ++clicks; });
    show(below);
    stage(above);

    // Inside both: only the one drawn on top hears it; a release inside ends it.
    down(170, 170);
    EXPECT_TRUE(above->isHighlighted());
    move(180, 175);
    up(180, 175);
    // Moving out and releasing outside cancels it.
    down(170, 170);
    move(400, 400);
    EXPECT_FALSE(above->isHighlighted());
    up(400, 400);
    // A cancelled finger cancels it.
    down(170, 170);
    cancel(170, 170);

    std::vector<Seen> expected = {{"above", T::BEGAN}, {"above", T::MOVED},    {"above", T::ENDED},
                                  {"above", T::BEGAN}, {"above", T::MOVED},    {"above", T::CANCELLED},
                                  {"above", T::BEGAN}, {"above", T::CANCELLED}};
    EXPECT_EQ(seen(), expected);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(above->isHighlighted());

    // Where only the lower one is, it hears the touch.
    seen().clear();
    down(110, 110);
    up(110, 110);
    EXPECT_EQ(seen(), (std::vector<Seen>{{"below", T::BEGAN}, {"below", T::ENDED}}));
}

TEST_F(WidgetTest, TouchesOutsideTheRectangleAreNotClaimed) {
    Button* b = button("b", 100, 100);
    b->setScale(2); // the rectangle grows about the lower-left anchor: 100..300
    stage(b);
    down(99, 150);
    up(99, 150);
    down(299, 299);
    up(299, 299);
    EXPECT_EQ(seen(), (std::vector<Seen>{{"b", T::BEGAN}, {"b", T::ENDED}}));
}

// Each way a widget over another can refuse a touch: the touch then reaches the widget below.
struct Refusal {
    const char* what;
    void (*apply)(Layout* parent, Layout* grandparent, Button* top);
};
inline void PrintTo(const Refusal& c, std::ostream* os) {
    *os << c.what;
}

class RefusalTest : public WidgetTest, public ::testing::WithParamInterface<Refusal> {};

// Both buttons cover the same rectangle and the two layouts stay where they were created, so (150,
// 150) would reach the top button if the refusal did not apply.
TEST_P(RefusalTest, TouchPassesToTheWidgetBelow) {
    Button* below = button("below", 100, 100);
    Layout* grandparent = Layout::create();
    Layout* parent = Layout::create();
    Button* top = button("top", 100, 100);
    grandparent->addChild(parent);
    parent->addChild(top);
    show(below);
    stage(grandparent);
    GetParam().apply(parent, grandparent, top);

    down(150, 150);
    up(150, 150);
    EXPECT_EQ(seen(), (std::vector<Seen>{{"below", T::BEGAN}, {"below", T::ENDED}})) << GetParam().what;
}

// The hidden and disabled cases change an ancestor as well as the button itself, because a child
// whose own flags are untouched must still refuse when a parent is hidden or disabled.
INSTANTIATE_TEST_SUITE_P(
    Ways, RefusalTest,
    ::testing::Values(Refusal{"hidden parent", [](Layout* p, Layout*, Button*) { p->setVisible(false); }},
                      Refusal{"hidden grandparent",
                              [](Layout*, Layout* g, Button*) { g->setVisible(false); }},
                      Refusal{"hidden itself", [](Layout*, Layout*, Button* b) { b->setVisible(false); }},
                      Refusal{"disabled", [](Layout*, Layout*, Button* b) { b->setEnabled(false); }},
                      Refusal{"disabled panel", [](Layout* p, Layout*, Button*) { p->setEnabled(false); }},
                      Refusal{"touch off", [](Layout*, Layout*, Button* b) { b->setTouchEnabled(false); }},
                      Refusal{"clipped away",
                              [](Layout* p, Layout*, Button*) {
                                  // The panel keeps 20 by 20 points at its own corner while the
                                  // button starts at (100, 100) inside it, so clipping leaves none
                                  // of the button to touch.
                                  p->setContentSize(Size(20, 20));
                                  p->setClippingEnabled(true);
                              }}),
    enginetest::ByWhat());

// The second finger lands inside both buttons, but the upper one is already held by finger 1 and
// does not take it, so the lower one does. Each release then goes to the widget that claimed that
// finger, whatever lies on top.
TEST_F(WidgetTest, SecondFingerOnAPressedWidgetPassesOn) {
    Button* below = button("below", 100, 100, 300, 300);
    Button* above = button("above", 150, 150);
    show(below);
    stage(above);
    down(170, 170, 1);
    down(180, 180, 2);
    up(180, 180, 2);
    up(170, 170, 1);
    EXPECT_EQ(seen(),
              (std::vector<Seen>{
                  {"above", T::BEGAN}, {"below", T::BEGAN}, {"below", T::ENDED}, {"above", T::ENDED}}));
}

// The rectangles are identical. Each phase runs from top to bottom through the widgets that
// claimed the finger, so both BEGAN events come before the first ENDED.
TEST_F(WidgetTest, NotSwallowingLetsTheWidgetBelowHearTheTouchToo) {
    Button* below = button("below", 100, 100);
    Button* above = button("above", 100, 100);
    above->setSwallowTouches(false);
    show(below);
    stage(above);
    down(150, 150);
    up(150, 150);
    EXPECT_EQ(seen(),
              (std::vector<Seen>{
                  {"above", T::BEGAN}, {"below", T::BEGAN}, {"above", T::ENDED}, {"below", T::ENDED}}));
}

TEST_F(WidgetTest, ButtonLooksFollowTheState) {
    std::string normal = writeImage("n.png", 40, 20, Color4B::RED);
    std::string pressed = writeImage("p.png", 40, 20, Color4B::GREEN);
    std::string disabled = writeImage("d.png", 40, 20, Color4B::BLUE);
    Button* b = Button::create(normal, pressed, disabled);
    b->setPressedActionEnabled(true);
    b->setPosition(320, 480);
    stage(b);
    EXPECT_EQ(b->getContentSize(), Size(40, 20));
    EXPECT_TRUE(colorNear(pixelAt(320, 480), Color4B::RED));

    down(320, 480);
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(320, 480), Color4B::GREEN));
    // The press zoom is applied to the renderer of the pressed image, so it is read there and not
    // from the button's own scale.
    EXPECT_FLOAT_EQ(b->getRendererClicked()->getScaleX(), 1.1f);
    up(320, 480);
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(320, 480), Color4B::RED));

    b->setEnabled(false);
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(320, 480), Color4B::BLUE));
    // Without a disabled image the normal one shows greyed.
    b->loadTextures(normal, "", "");
    drawFrame();
    // The greyed look halves the red channel, 255 to about 128, and the extra argument widens the
    // colour tolerance.
    EXPECT_TRUE(colorNear(pixelAt(320, 480), Color4B(128, 0, 0, 255), 3));
    EXPECT_TRUE(b->getPressedFile().empty());
    b->setEnabled(true);
    // Without a pressed image the normal one shows while pressed.
    down(320, 480);
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(320, 480), Color4B::RED));
    up(320, 480);
}

TEST_F(WidgetTest, ReskinnedButtonTakesTheNewImageSize) {
    Button* b = Button::create(writeImage("a.png", 40, 20, Color4B::RED));
    b->loadTextures(writeImage("b.png", 60, 30, Color4B::GREEN), "", "");
    b->setName("btn_next");
    EXPECT_EQ(b->getContentSize(), Size(60, 30));
    EXPECT_EQ(b->getName(), "btn_next");
    // A missing image leaves the state without one and logs.
    b->loadTextureNormal(tempDir() + "/none.png");
    EXPECT_TRUE(logs().contains("none.png"));
    EXPECT_FALSE(b->getRendererNormal()->isVisible());
}

TEST_F(WidgetTest, CheckBoxReportsAfterToggling) {
    CheckBox* box = CheckBox::create();
    box->ignoreContentAdaptWithSize(false);
    box->setContentSize(Size(100, 100));
    box->setPosition(200, 200);
    std::vector<std::pair<CheckBox::EventType, bool>> events;
    box->addEventListener([&](Ref* sender, CheckBox::EventType type) {
        // The state is read inside the callback, so each pair shows that the box had already
        // toggled when it reported.
        events.emplace_back(type, static_cast<CheckBox*>(sender)->isSelected());
    });
    stage(box);

    box->setSelected(true);
    box->setSelected(false);
    EXPECT_TRUE(events.empty());

    down(200, 200);
    up(200, 200);
    down(200, 200);
    up(200, 200);
    // A release outside does not toggle.
    down(200, 200);
    up(500, 500);
    using E = CheckBox::EventType;
    EXPECT_EQ(events, (std::vector<std::pair<E, bool>>{{E::SELECTED, true}, {E::UNSELECTED, false}}));
    EXPECT_FALSE(box->isSelected());
}

TEST_F(WidgetTest, SliderReportsKnobAndPercent) {
    Slider* s = Slider::create();
    s->ignoreContentAdaptWithSize(false);
    s->setContentSize(Size(200, 20));
    s->setAnchorPoint(Vec2::ZERO);
    s->setPosition(100, 100);
    s->setMaxPercent(100);
    std::vector<std::pair<Slider::EventType, int>> events;
    s->addEventListener([&](Ref*, Slider::EventType t) { events.emplace_back(t, s->getPercent()); });
    stage(s);

    // The listener is already attached, yet the clamped value set from code sends it nothing: the
    // expected list starts with the press.
    s->setPercent(150);
    EXPECT_EQ(s->getPercent(), 100);
    // The track starts at x 100 and is 200 wide, so x 150 is (150 - 100) / 200 = 25 percent and x
    // 250 is 75. The press moves the knob before it reports, hence 25 already in the DOWN event,
    // and a release where the finger already was adds no further change.
    down(150, 110);
    move(250, 110);
    up(250, 110);
    using E = Slider::EventType;
    EXPECT_EQ(events, (std::vector<std::pair<E, int>>{{E::ON_SLIDEBALL_DOWN, 25},
                                                      {E::ON_PERCENTAGE_CHANGED, 25},
                                                      {E::ON_PERCENTAGE_CHANGED, 75},
                                                      {E::ON_SLIDEBALL_UP, 75}}));
}

TEST_F(WidgetTest, LoadingBarShowsItsShareFromEitherEnd) {
    LoadingBar* bar = LoadingBar::create(writeImage("bar.png", 200, 20, Color4B::GREEN), 150);
    EXPECT_EQ(bar->getPercent(), 100);
    bar->setPercent(-3);
    EXPECT_EQ(bar->getPercent(), 0);
    bar->setPercent(25);
    bar->setAnchorPoint(Vec2::ZERO);
    bar->setPosition(100, 100);
    stage(bar);
    // The content size stays that of the whole image even at 25 percent; just the visible part
    // shrinks. That part is 50 points wide, so it spans x 100 to 150 from the left, and 250 to 300
    // once the direction is RIGHT.
    EXPECT_EQ(bar->getContentSize(), Size(200, 20));
    EXPECT_TRUE(colorNear(pixelAt(120, 110), Color4B::GREEN));
    EXPECT_TRUE(colorNear(pixelAt(200, 110), Color4B::BLACK));
    bar->setDirection(LoadingBar::Direction::RIGHT);
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(120, 110), Color4B::BLACK));
    EXPECT_TRUE(colorNear(pixelAt(280, 110), Color4B::GREEN));
}

TEST_F(WidgetTest, ClippingPanelHidesWhatLiesOutside) {
    Layout* panel = Layout::create();
    panel->setContentSize(Size(100, 100));
    panel->setPosition(100, 100);
    panel->setBackGroundColor(Color3B::BLUE);
    panel->setClippingEnabled(true);
    auto* sprite = Sprite::createWithTexture(solidTexture(Color4B::RED, 200, 40));
    sprite->setPosition(50, 50); // sticks out 50 points on each side
    panel->addChild(sprite);
    stage(panel);
    // The sprite is centred at (150, 150) on screen and spans x 50 to 250 and y 130 to 170. The
    // point at y 180 is thus above it and shows the panel's background, while x 90 and 210 are on
    // the sprite but outside the panel.
    EXPECT_TRUE(colorNear(pixelAt(150, 150), Color4B::RED));
    EXPECT_TRUE(colorNear(pixelAt(150, 180), Color4B::BLUE));
    EXPECT_TRUE(colorNear(pixelAt(90, 150), Color4B::BLACK));
    EXPECT_TRUE(colorNear(pixelAt(210, 150), Color4B::BLACK));
    panel->setClippingEnabled(false);
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(90, 150), Color4B::RED));
}

TEST_F(WidgetTest, RelativePanelPlacesChildrenByAlignmentAndMargin) {
    Layout* panel = Layout::create();
    panel->setLayoutType(Layout::Type::RELATIVE);
    panel->setContentSize(Size(400, 300));
    Button* b = button("b", 0, 0, 100, 50);
    auto* p = RelativeLayoutParameter::create();
    p->setAlign(RelativeLayoutParameter::RelativeAlign::PARENT_TOP_RIGHT);
    p->setMargin(Margin(0, 10, 20, 0));
    b->setLayoutParameter(p);
    panel->addChild(b);
    Helper::doLayout(panel);
    EXPECT_EQ(b->getPosition(), Vec2(280, 240)); // anchor (0, 0): right edge 20 in, top edge 10 down

    // Editing the margin in place and storing it back moves the widget at the next pass.
    Margin m = b->getLayoutParameter()->getMargin();
    m.top = 60;
    b->getLayoutParameter()->setMargin(m);
    b->setLayoutParameter(b->getLayoutParameter());
    Helper::doLayout(panel);
    EXPECT_EQ(b->getPosition(), Vec2(280, 190));
    // A widget never given a parameter still has an empty one.
    EXPECT_EQ(Button::create()->getLayoutParameter()->getMargin(), Margin());
}

TEST_F(WidgetTest, LayoutPassPinsAndStretchesToTheParent) {
    Node* root = Node::create();
    root->setContentSize(Size(640, 960));
    Node* top = Node::create();
    top->setContentSize(Size(100, 50));
    top->setAnchorPoint(Vec2(0.5f, 0.5f));
    LayoutRule pin;
    pin.top = 10;
    pin.percentX = 0.5f;
    top->addComponent(LayoutRuleComponent::create(pin));
    Node* bar = Node::create();
    bar->setContentSize(Size(10, 40));
    // Opposite sides set together stretch: the width becomes 640 - 20 - 20 = 600 whatever it was
    // before. Just one vertical side is set, so the height of 40 stays.
    LayoutRule stretch;
    stretch.left = 20;
    stretch.right = 20;
    stretch.bottom = 0;
    bar->addComponent(LayoutRuleComponent::create(stretch));
    root->addChild(top);
    root->addChild(bar);

    // The page is sized to a taller screen, then laid out.
    root->setContentSize(Size(640, 1136));
    Helper::doLayout(root);
    // The y is 1101: the new height less the 10 point gap less half the node's height, since its
    // anchor is the centre. The old height of 960 would have given 925.
    EXPECT_EQ(top->getPosition(), Vec2(320, 1136 - 10 - 25));
    EXPECT_EQ(bar->getContentSize(), Size(600, 40));
    EXPECT_EQ(bar->getPosition(), Vec2(20, 0));
}

TEST_F(WidgetTest, FlippedWidgetMirrorsItsContentAndHits) {
    Layout* panel = Layout::create();
    panel->setContentSize(Size(100, 100));
    panel->setPosition(100, 100);
    auto* sprite = Sprite::createWithTexture(solidTexture(Color4B::RED, 100, 20));
    sprite->setPosition(50, 10); // bottom strip
    panel->addChild(sprite);
    // The strip at local y 0 to 20 lands at 80 to 100, which is 180 to 200 on screen. The panel
    // has no background, so the strip's old place shows black.
    panel->setFlippedY(true);
    stage(panel);
    EXPECT_TRUE(colorNear(pixelAt(150, 190), Color4B::RED));
    EXPECT_TRUE(colorNear(pixelAt(150, 110), Color4B::BLACK));
    EXPECT_TRUE(panel->hitTest(Vec2(150, 190)));
}

TEST_F(WidgetTest, AWidgetScaledToNothingIsNeverHit) {
    Layout* panel = Layout::create();
    panel->setContentSize(Size(100, 100));
    Layout* inner = Layout::create();
    inner->setContentSize(Size(100, 100));
    panel->addChild(inner);
    stage(panel);
    EXPECT_TRUE(inner->hitTest(Vec2(50, 50)));
    // A zero on either axis leaves the parent with a transform that has no inverse, so a screen
    // point cannot be mapped back into the inner panel. The origin is tried as well because the
    // flattened panel still collapses onto it.
    for (Vec2 scale : {Vec2(1, 0), Vec2(0, 1), Vec2(0, 0)}) {
        panel->setScale(scale.x, scale.y);
        EXPECT_FALSE(inner->hitTest(Vec2(50, 50)));
        EXPECT_FALSE(inner->hitTest(Vec2(0, 0)));
    }
}

TEST_F(WidgetTest, AudioComponentPlaysOnTheAudioEngine) {
    std::string wav = writeWav("sounds/click.wav");
    AudioEngine::getInstance()->clearRecords();
    auto* audio = AudioComponent::create("btn_play_Audio");
    audio->setFile(wav);
    audio->setLoop(true);
    Node* holder = Node::create();
    holder->addComponent(audio);
    unsigned id = audio->playEffect();
    EXPECT_NE(id, 0u);
    EXPECT_EQ(AudioEngine::getInstance()->countRecords(AudioOp::PlayEffect, wav), 1u);
    bool looped = false;
    for (const AudioRecord& r : AudioEngine::getInstance()->records())
        if (r.op == AudioOp::PlayEffect) looped = r.loop;
    EXPECT_TRUE(looped);
    audio->stopEffect();
    EXPECT_EQ(AudioEngine::getInstance()->countRecords(AudioOp::StopEffect), 1u);
    // Ends the shared engine here, so that neither its records nor its sounds carry over into the
    // next test.
    AudioEngine::destroyInstance();
}

} // namespace
