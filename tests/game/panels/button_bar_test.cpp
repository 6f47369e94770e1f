// The play-scene button bar: dispatch order, the lock, the gate, fold-out, preview and the photo.
#include "PanelsTest.h"

#include "Scene/SpaScene.h"
#include "home/HomeScene.h"
#include "home/MapScene.h"
#include "home/PhotoPreviewLayer.h"
#include "home/SettingLayer.h"
#include "home/UIButtonLayer.h"
#include "home/VirtualCurrencyLayer.h"

#include "engine/renderer/Image.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"

#include <vector>

namespace {

using panelstest::PanelsTest;
using TouchType = engine::ui::Widget::TouchEventType;

// Puts one bar on screen, played in to its resting state, with a delegate that logs what reaches
// it.
class ButtonBarTest : public PanelsTest {
protected:
    void SetUp() override {
        PanelsTest::SetUp();
        bar = UIButtonLayer::create(UIButtonLayer::kLayout, true);
        ASSERT_NE(bar, nullptr);
        show(bar);
        bar->setDelegate([this](engine::Ref* sender, TouchType type) {
            auto* node = dynamic_cast<engine::Node*>(sender);
            record.push_back("delegate:" + node->getName() +
                             (type == TouchType::ENDED ? ":ended" : ":other"));
            // Sampled inside the callback, so it tells whether the settings layer was already
            // there when the delegate was called.
            settingsOpenAtDelegate = findSettings() != nullptr;
        });
        bar->playUIAction("default", false);
        steps(1);
        bar->playEnterAction();
        // These steps let the entry animation run, so that taps aim at buttons in their final
        // places.
        steps(13);
    }
    engine::ui::Button* button(const std::string& name) {
        return AppHelper::findViewByName<engine::ui::Button>(bar->getRootNode(), name);
    }
    SettingLayer* findSettings() {
        // Looks only among the bar's direct children, whereas photoPage() looks among the scene's.
        for (engine::Node* child : bar->getChildren())
            if (auto* s = dynamic_cast<SettingLayer*>(child)) return s;
        return nullptr;
    }
    PhotoPreviewLayer* photoPage() {
        for (engine::Node* child : scene()->getChildren())
            if (auto* p = dynamic_cast<PhotoPreviewLayer*>(child)) return p;
        return nullptr;
    }
    // The name must be one that a button bears at that moment: the preview renames buttons, and
    // tapNode() reads the node without a null check.
    void press(const std::string& name) {
        tapNode(button(name));
        steps(1);
    }
    UIButtonLayer* bar = nullptr;
    // Delegate calls in order of arrival, as "delegate:", the sender's name, then ":ended" or
    // ":other".
    std::vector<std::string> record;
    bool settingsOpenAtDelegate = false;
};

TEST_F(ButtonBarTest, OwnActionThenDelegateThenAHalfSecondLock) {
    // The fold-out menu holds the settings button.
    tapNode(bar->getRootNode()->findNodeByName("fold"));
    // The menu needs these steps to fold out before the settings button can be tapped.
    steps(12);
    press("btn_setting");
    ASSERT_EQ(record.size(), 1u);
    EXPECT_EQ(record[0], "delegate:btn_setting:ended");
    EXPECT_TRUE(settingsOpenAtDelegate);
    EXPECT_EQ(played("sounds/ui/bt_common.mp3"), 1u);
    EXPECT_TRUE(locked());

    // Presses within the lock reach nothing.
    findSettings()->removeFromParent();
    press("btn_map");
    // Still the one entry from btn_setting, so the press on btn_map was swallowed and not queued
    // for later.
    EXPECT_EQ(record.size(), 1u);
    seconds(0.5);
    EXPECT_FALSE(locked());
    press("btn_map");
    EXPECT_EQ(record.size(), 2u);
    EXPECT_EQ(record[1], "delegate:btn_map:ended");
}

TEST_F(ButtonBarTest, OnlyATouchEndCountsAndOnlyWhileEventsAreOn) {
    // A touch that begins, moves 2 points and is cancelled sends the button events other than an
    // end; neither the delegate nor the lock may react.
    engine::Vec2 p = centreOf(button("btn_map"));
    glView()->touchBeganAt(1, p);
    steps(1);
    glView()->touchMovedAt(1, p + engine::Vec2(2, 0));
    steps(1);
    glView()->touchCancelledAt(1, p);
    steps(1);
    EXPECT_TRUE(record.empty());
    EXPECT_FALSE(locked());

    bar->setEventEnable(false);
    press("btn_done");
    EXPECT_TRUE(record.empty());
    EXPECT_FALSE(locked());
    EXPECT_EQ(played("sounds/ui/bt_common.mp3"), 0u);
    // Long enough for a preview swap to show. Since btn_done becomes btn_next in the preview,
    // finding no btn_next proves that the button's own action was held back as well as the
    // delegate call.
    steps(30);
    EXPECT_EQ(button("btn_next"), nullptr);

    bar->setEventEnable(true);
    // The same press now gets through, which shows that the event switch alone had stopped it.
    press("btn_done");
    EXPECT_EQ(record, std::vector<std::string>{"delegate:btn_done:ended"});
}

TEST_F(ButtonBarTest, AButtonTheBarDoesNotKnowOnlyReachesTheDelegate) {
    engine::ui::Button* extra = engine::ui::Button::create(UIButtonLayer::kNextImage);
    extra->setName("btn_next");
    extra->setPosition(engine::Vec2(320, 480));
    bar->getRootNode()->addChild(extra);
    bar->setClickForBtns(extra, nullptr);
    steps(1);
    // Cleared just before the press because the count below takes in effects of every file name,
    // not one sound.
    engine::AudioEngine::getInstance()->clearRecords();
    press("btn_next");
    EXPECT_EQ(record, std::vector<std::string>{"delegate:btn_next:ended"});
    EXPECT_EQ(engine::AudioEngine::getInstance()->countRecords(engine::AudioOp::PlayEffect), 0u);
    // The lock follows the press even though the bar has no action of its own for this name.
    EXPECT_TRUE(locked());
}

TEST_F(ButtonBarTest, FoldPlaysOpenThenUnfoldAndTheHiddenButtonsStayHidden) {
    EXPECT_FALSE(bar->getRootNode()->findNodeByName("btn_music")->isVisible());
    EXPECT_FALSE(bar->getRootNode()->findNodeByName("btn_forparrents")->isVisible());
    auto* fold = bar->getRootNode()->findNodeByName("fold");
    tapNode(fold);
    steps(1);
    EXPECT_EQ(playing(bar->getActionTimeLine()), "btn_fold_open");
    // Lets the opening run on before the second tap asks for the reverse.
    steps(12);
    tapNode(fold);
    steps(1);
    EXPECT_EQ(playing(bar->getActionTimeLine()), "btn_fold_unfold");
    // One sound for each of the two taps, whichever way the menu moves.
    EXPECT_EQ(played("sounds/ui/bt_folder.mp3"), 2u);
    EXPECT_TRUE(record.empty()); // check boxes never reach the delegate
    EXPECT_FALSE(bar->onBackKeyDown());
}

// One combination of route flags with the name and image that the left button must get back when
// the preview ends.
struct RouteCase {
    bool match, map;
    const char* normalName; // the back-type button outside the preview
    const char* normalImage;
};

TEST_F(ButtonBarTest, PreviewSwapsTheButtonsBetweenSlideOutAndSlideIn) {
    // With neither flag set the button leads to the map; either flag alone gives the home image,
    // but under a different name for each.
    const RouteCase cases[] = {
        {false, false, "btn_map", UIButtonLayer::kMapImage},
        {true, false, "btn_back_guide_match", UIButtonLayer::kHomeImage},
        {false, true, "btn_back_guide_map", UIButtonLayer::kHomeImage},
    };
    std::vector<std::string> calls;
    bar->setPreviewActionCallBack([&](bool on) {
        // Logs the animation playing at the moment of the call, so an entry such as "on:btn_in"
        // fixes the order of callback and timeline.
        calls.push_back(std::string(on ? "on:" : "off:") + playing(bar->getActionTimeLine()));
    });
    // Both pointers are fetched once, since the names they were found by change during the swap.
    engine::ui::Button* back = button("btn_map");
    engine::ui::Button* done = button("btn_done");
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(c.normalName);
        // The case is captured by copy, so the source holds its own flags and does not depend on
        // the loop variable. It stays set until the next case or the tear-down.
        panels::setRouteSource([c] { return panels::RouteFlags{c.match, c.map}; });
        // The bar was built in the set-up, before any route source was set, so the test gives the
        // button its starting name by hand.
        back->setName(c.normalName);
        calls.clear();
        bar->showPreview();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0], "on:btn_in"); // told before the slide-out starts
        // One step in, the old name is still there: the swap waits for the slide-out, and is done
        // after the 13 further steps.
        steps(1);
        EXPECT_EQ(back->getName(), c.normalName);
        steps(13);
        EXPECT_EQ(back->getName(), "btn_back");
        EXPECT_NE(back->getNormalFile().find("btn_back.png"), std::string::npos);
        EXPECT_EQ(done->getName(), "btn_next");
        EXPECT_NE(done->getNormalFile().find("btn_next.png"), std::string::npos);
        EXPECT_EQ(playing(bar->getActionTimeLine()), "btn_in");

        bar->hidePreview();
        steps(14);
        EXPECT_EQ(back->getName(), c.normalName);
        // Adding the folder's length to the constant moves the pointer past its first 24
        // characters, so only the bare file name is searched for. This relies on the image
        // constants starting with that folder.
        EXPECT_NE(back->getNormalFile().find(c.normalImage + std::string("ui_public/public/button/").size()),
                  std::string::npos);
        EXPECT_EQ(done->getName(), "btn_done");
        EXPECT_NE(done->getNormalFile().find("btn_done.png"), std::string::npos);
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[1], "off:btn_in"); // told after the slide-in started
        // Lets the slide-in finish, so that the next case starts from a resting bar with btn_in as
        // its last animation.
        steps(13);
    }
}

TEST_F(ButtonBarTest, BackInThePreviewLeavesItAndRemovesTheBanner) {
    press("btn_done");
    // Outlasts the half-second lock set by the press as well as the swap; any sooner, the press on
    // btn_back could be swallowed.
    seconds(0.6);
    ASSERT_NE(button("btn_back"), nullptr);
    // A bare node is enough, as the banner is looked up by its name in the background layer.
    auto* banner = engine::Node::create();
    banner->setName("remove_banner");
    bar->addToBgLayer(banner);
    press("btn_back");
    seconds(0.3);
    // No route source is set here, so the button returns to its map name.
    EXPECT_NE(button("btn_map"), nullptr);
    EXPECT_EQ(bar->getBgLayer()->getChildByName("remove_banner"), nullptr);
}

TEST_F(ButtonBarTest, PhotoRendersTheCaptureLayersWithTheLogoAndOpensThePhotoPage) {
    drawToScreen();
    auto* layer = engine::LayerColor::create(engine::Color4B(220, 40, 40, 255), 640, 960);
    auto* mark = engine::LayerColor::create(engine::Color4B(40, 200, 40, 255), 100, 100);
    // The green square covers x 100..200 and y 700..800 on a red ground, so the sample at (150,
    // 750) hits its middle and (400, 400) hits plain red.
    mark->setPosition(100, 700);
    layer->addChild(mark);
    scene()->addChild(layer, -1);
    auto* logo = engine::Sprite::createWithTexture(solidTexture(engine::Color4B(30, 60, 230, 255), 40, 30));
    // Only layers in this list are drawn into the photo; being in the scene is not enough, as the
    // blank-photo test below shows.
    bar->setCaptureLayers({layer});
    bar->setLogo(logo);
    steps(1);

    bar->startCapture();
    steps(10);
    EXPECT_EQ(photoPage(), nullptr); // the flash still blinks
    steps(15);
    ASSERT_NE(bar->getLastCapture(), nullptr);
    ASSERT_NE(photoPage(), nullptr);
    EXPECT_EQ(photoPage()->getLocalZOrder(), PhotoPreviewLayer::kZOrder);

    engine::Image* image = bar->getLastCapture()->newImage(true);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 640);
    EXPECT_EQ(image->getHeight(), 960);
    EXPECT_TRUE(enginetest::colorNear(imagePixel(image, 150, 750), engine::Color4B(40, 200, 40, 255), 8));
    EXPECT_TRUE(enginetest::colorNear(imagePixel(image, 400, 400), engine::Color4B(220, 40, 40, 255), 8));
    // The logo, twice its size, 20 from the right and bottom edges: x 540..620, y 20..80.
    EXPECT_TRUE(enginetest::colorNear(imagePixel(image, 580, 50), engine::Color4B(30, 60, 230, 255), 8));
    // Two samples 10 points outside the logo, left of 540 and above 80, must be red; a logo drawn
    // too large or shifted that way would colour them blue.
    EXPECT_TRUE(enginetest::colorNear(imagePixel(image, 530, 50), engine::Color4B(220, 40, 40, 255), 8));
    EXPECT_TRUE(enginetest::colorNear(imagePixel(image, 580, 90), engine::Color4B(220, 40, 40, 255), 8));
    // The test owns the image that newImage() hands out and must release it.
    image->release();
    steps(2);
    // The logo is attached to a parent only for the capture and is detached again afterwards,
    // ready for the next photo.
    EXPECT_EQ(logo->getParent(), nullptr);

    // The page shows the photo in its frame.
    seconds(0.4);
    engine::Node* photos = photoPage()->getRootNode()->findNodeByName("photos");
    // The middle of the captured picture is red, so the middle of the framed photo must be red
    // too.
    EXPECT_TRUE(enginetest::colorNear(pixelAt(centreOf(photos)), engine::Color4B(220, 40, 40, 255), 10));
}

TEST_F(ButtonBarTest, TwoPhotoPressesWithinTheLockGiveOnePhotoAndABackgroundTapClosesIt) {
    engine::ui::Button* photo = bar->getPhotoBtn();
    ASSERT_NE(photo, nullptr);
    EXPECT_FALSE(photo->isVisible());
    // The button starts hidden, so the test shows it and sets its height before tapping.
    photo->setVisible(true);
    photo->setPositionY(30);
    tapNode(photo);
    steps(1);
    EXPECT_EQ(played("sounds/ui/bt_camera.mp3"), 1u);
    EXPECT_TRUE(locked());
    steps(10);
    // Only about 11 steps after the first press, so the lock is still on.
    tapNode(photo);
    steps(1);
    // Waits past the lock and the capture, so that a second photo would have had time to appear.
    seconds(0.6);
    // Counted by hand because photoPage() stops at the first match and would hide a second page.
    int pages = 0;
    for (engine::Node* child : scene()->getChildren())
        if (dynamic_cast<PhotoPreviewLayer*>(child)) ++pages;
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(played("sounds/ui/bt_camera.mp3"), 1u);
    EXPECT_EQ(record, std::vector<std::string>{"delegate:btn_photos:ended"});

    // A tap on the background (away from the buttons) closes the page and unlocks the screen.
    PhotoPreviewLayer* page = photoPage();
    ASSERT_NE(page, nullptr);
    // Keeps the page alive after the scene drops it, so that its parent can still be read below.
    engine::RefPtr<PhotoPreviewLayer> keep(page);
    tap(320, 930);
    steps(1);
    // The lock lasts through the closing animation and lifts only once the page has gone.
    EXPECT_TRUE(locked());
    EXPECT_EQ(playing(page->getActionTimeLine()), "photos_out");
    seconds(0.3);
    EXPECT_EQ(page->getParent(), nullptr);
    EXPECT_FALSE(locked());
}

TEST_F(ButtonBarTest, WithoutCaptureLayersThePhotoIsBlank) {
    bar->startCapture();
    seconds(0.5);
    ASSERT_NE(bar->getLastCapture(), nullptr);
    engine::Image* image = bar->getLastCapture()->newImage(true);
    // An alpha of 0 in the middle means that nothing was drawn there; the photo page opens all the
    // same.
    EXPECT_EQ(imagePixel(image, 320, 480).a, 0);
    image->release();
    EXPECT_NE(photoPage(), nullptr);
}

TEST_F(ButtonBarTest, CloseWithoutAFrameStillWorksAndTheBarNeverTakesTheBackKey) {
    auto* frame = engine::Node::create();
    frame->setName("name_frame");
    bar->addToUILayer(frame);
    bar->hidePhotoFrame();
    EXPECT_EQ(bar->getUILayer()->getChildByName("name_frame"), nullptr);
    // The second call finds no frame and must simply do nothing.
    bar->hidePhotoFrame();
    EXPECT_FALSE(bar->onBackKeyDown());
}

TEST_F(ButtonBarTest, TheLogoIsRetainedUntilReplaced) {
    auto* first = engine::Sprite::create();
    auto* second = engine::Sprite::create();
    unsigned before = first->getReferenceCount();
    bar->setLogo(first);
    EXPECT_EQ(first->getReferenceCount(), before + 1);
    // Setting the same logo again must leave the count at before + 1: a second retain would leak
    // it, and an unmatched release could free it while in use.
    bar->setLogo(first);
    EXPECT_EQ(first->getReferenceCount(), before + 1);
    bar->setLogo(second);
    // Replacing the logo gives back the one reference the bar held, so the count returns to its
    // starting value.
    EXPECT_EQ(first->getReferenceCount(), before);
    EXPECT_EQ(bar->getLogo(), second);
}

} // namespace

namespace {

// Has no bar of its own, so the one found in the test below can only come from the scene under
// test.
class PlayScenePanelsTest : public panelstest::PanelsTest {};

TEST_F(PlayScenePanelsTest, PlayScenesShowTheBarAndTheCounterAndTheMapShowsTheCounter) {
    engine::RefPtr<engine::Scene> spa(SpaScene::createScene(0, nullptr));
    ASSERT_NE(spa.get(), nullptr);
    EXPECT_NE(AppHelper::findViewByName<VirtualCurrencyLayer>(spa.get(), kVirtualCurrencyLayerCommonName),
              nullptr);
    UIButtonLayer* bar = nullptr;
    SpaScene* page = nullptr;
    // Visits the whole tree by type, not by name. It needs std::function because the lambda calls
    // itself, and since it does not stop at a match, the last one found is kept.
    std::function<void(engine::Node*)> walk = [&](engine::Node* node) {
        if (auto* b = dynamic_cast<UIButtonLayer*>(node)) bar = b;
        if (auto* p = dynamic_cast<SpaScene*>(node)) page = p;
        for (engine::Node* child : node->getChildren())
            walk(child);
    };
    walk(spa.get());
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(page, nullptr);
    // The bar in the tree and the one the page hands out must be the same object, or callers would
    // be working on a bar nobody sees.
    EXPECT_EQ(bar, page->getButtonLayer());
    EXPECT_NE(bar->getPhotoBtn(), nullptr);
    // Vector equality also checks the order: the background layer first, then the content layer.
    EXPECT_EQ(bar->getCaptureLayers(),
              (std::vector<engine::Node*>{page->getBgLayer(), page->getContentLayer()}));

    engine::RefPtr<engine::Scene> map(MapScene::createScene());
    ASSERT_NE(map.get(), nullptr);
    EXPECT_NE(AppHelper::findViewByName<VirtualCurrencyLayer>(map.get(), kVirtualCurrencyLayerCommonName),
              nullptr);
}

} // namespace
