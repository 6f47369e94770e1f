// The yes/no dialog and the pop-up base.
#include "ShellTest.h"

#include "pages/PopLayerBase.h"

#include "engine/audio/AudioEngine.h"
#include "engine/scene/Scene.h"

#include <cstdlib>
#include <new>

namespace {

using shelltest::ShellTest;

// Opens PopDialog over a page, taps its buttons and checks which callback runs and when the dialog
// is gone. A dialog is opened by the static showInNode() and reached through getOpenDialog(),
// which is null when none is open. open() counts the answers through the caller's integers,
// press() finds a button of the open dialog and taps its centre, and clicks() reads the audio
// record that SetUp() empties. The last test turns to PopLayerBase, whose open count decides when
// the native icon returns.
class PopupTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        engine::AudioEngine::getInstance()->clearRecords();
        // The page is shown in the same statement as it is created, before a frame can release it.
        show(below = BackPage::create(&events()));
        steps(1);
    }
    // The page under the dialog; it handles the back key.
    class BackPage : public StudioLayer {
    public:
        static BackPage* create(std::vector<std::string>* events) {
            auto* page = new (std::nothrow) BackPage();
            // Set before the layout is loaded, since the key handler uses the pointer without a
            // check.
            page->_events = events;
            page->initWithCSBFile("scene_home.csb");
            page->autorelease();
            return page;
        }
        bool onBackKeyDown() override {
            _events->push_back("back:below");
            return true;
        }
        std::vector<std::string>* _events = nullptr;
    };
    // The callbacks keep the two pointers, so the integers must live at least as long as the
    // dialog.
    void open(int* yes, int* no, const std::string& layout = "rateus.csb", engine::Node* origin = nullptr) {
        PopDialog::showInNode(
            scene(), "rateus_in", [yes] { ++*yes; }, origin, [no] { ++*no; }, layout);
    }
    // Centre of a dialog button in world space.
    engine::Vec2 buttonAt(const char* name) {
        engine::Node* button = PopDialog::getOpenDialog()->getRootNode()->findNodeByName(name);
        const engine::Size& size = button->getContentSize();
        // The conversion goes through the box's present scale and position, so the point is right
        // only for the moment of the call. Tests therefore let the opening run before they press.
        return button->convertToWorldSpace(engine::Vec2(size.width * 0.5f, size.height * 0.5f));
    }
    void press(const char* name) {
        engine::Vec2 p = buttonAt(name);
        tap(p.x, p.y);
    }
    // Counts since SetUp(), across all dialogs of the test.
    static size_t clicks() {
        return engine::AudioEngine::getInstance()->countRecords(engine::AudioOp::PlayEffect,
                                                                PopDialog::kClickSound);
    }
    BackPage* below = nullptr;
};

TEST_F(PopupTest, OnlyOneDialogIsOpenAndItKeepsTheFirstCallbacks) {
    int yes1 = 0, no1 = 0, yes2 = 0, no2 = 0;
    open(&yes1, &no1);
    PopDialog* first = PopDialog::getOpenDialog();
    ASSERT_NE(first, nullptr);
    // A second request while one is open is dropped together with its callbacks.
    open(&yes2, &no2);
    EXPECT_EQ(PopDialog::getOpenDialog(), first);
    steps(1);
    press("btn_rateit");
    // Longer than the closing flight, which ends between 0.4 and 0.55 s after the press; the
    // callback runs only then.
    seconds(0.6);
    EXPECT_EQ(yes1, 1);
    // The counters only go up, so a sum of 0 means that none of the three ran.
    EXPECT_EQ(yes2 + no1 + no2, 0);
}

TEST_F(PopupTest, TheBoxSpringsOpenAndFliesBackToItsOriginBeforeTheYesCallback) {
    int yes = 0, no = 0;
    auto* origin = engine::Node::create();
    origin->setContentSize(engine::Size(100, 60));
    // The origin point is the node's centre: 50 + 100 / 2 and 70 + 60 / 2 give (100, 100).
    origin->setPosition(engine::Vec2(50, 70));
    scene()->addChild(origin);
    open(&yes, &no, "rateus.csb", origin);
    PopDialog* dialog = PopDialog::getOpenDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getOriginPoint(), engine::Vec2(100, 100));
    engine::Node* box = dialog->getBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getName(), "rate_abs");
    // The box overshoots to 1.2 at about 0.2 s and is back at 1.0 by 0.35 s, hence the two waits.
    seconds(0.2);
    EXPECT_NEAR(box->getScale(), 1.2f, 0.02);
    seconds(0.15);
    EXPECT_FLOAT_EQ(box->getScale(), 1.0f);

    press("btn_rateit");
    EXPECT_EQ(clicks(), 1u);
    // 0.4 s after the press the box is still shrinking and no answer may have been given; at 0.55
    // s the callback has run and the slot is free.
    seconds(0.4);
    EXPECT_EQ(yes, 0) << "the box is still flying";
    EXPECT_LT(box->getScale(), 1.0f);
    seconds(0.15);
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 0);
    EXPECT_EQ(PopDialog::getOpenDialog(), nullptr);
    // One more frame before the children are counted, so that the dialog's node has left the
    // scene.
    steps(1);
    EXPECT_EQ(scene()->getChildrenCount(), 2) << "the page below and the origin node";

    open(&yes, &no);
    EXPECT_NE(PopDialog::getOpenDialog(), nullptr) << "a later dialog opens again";
}

TEST_F(PopupTest, NoAndCloseRunTheNoCallbackOrNothing) {
    int yes = 0, no = 0;
    open(&yes, &no);
    // About a third of a second at 60 frames per second, which brings the opening close to its
    // end.
    steps(20);
    press("btn_rateit_0");
    seconds(0.6);
    EXPECT_EQ(no, 1);
    EXPECT_EQ(PopDialog::getOpenDialog(), nullptr);

    // Opened without a no callback and without an origin: closing must cope with the missing
    // callback, and the box starts from the middle of the 640 x 960 area.
    PopDialog::showInNode(
        scene(), "rateus_in", [&] { ++yes; }, nullptr, nullptr, "rateus.csb");
    steps(20);
    EXPECT_EQ(PopDialog::getOpenDialog()->getOriginPoint(), engine::Vec2(320, 480));
    press("btn_cloes");
    seconds(0.6);
    EXPECT_EQ(PopDialog::getOpenDialog(), nullptr);
    EXPECT_EQ(yes, 0);
    EXPECT_EQ(no, 1);
    // One click for each of the two presses; the second dialog clicks although it has no callback
    // to run.
    EXPECT_EQ(clicks(), 2u);
}

TEST_F(PopupTest, OtherButtonsClickButLeaveTheDialogOpen) {
    int yes = 0, no = 0;
    open(&yes, &no);
    steps(20);
    PopDialog* dialog = PopDialog::getOpenDialog();
    // Calls the handler directly with a sender that is none of the answer buttons. It clicks but
    // closes nothing.
    dialog->onButtonClick(dialog->getRootNode(), StudioLayer::TouchType::ENDED);
    // The yes button, but only at the start of a touch, which neither clicks nor answers.
    dialog->onButtonClick(dialog->getRootNode()->findNodeByName("btn_rateit"), StudioLayer::TouchType::BEGAN);
    // Well beyond the closing time, so a close started by mistake would have finished by now.
    seconds(1);
    EXPECT_EQ(PopDialog::getOpenDialog(), dialog);
    EXPECT_EQ(clicks(), 1u) << "only the ended touch clicks";
    EXPECT_EQ(yes + no, 0);
}

TEST_F(PopupTest, TheBackKeyPassesThroughTheDialog) {
    int yes = 0, no = 0;
    open(&yes, &no);
    steps(1);
    // The dialog does not take the key: the page below gets it and the dialog stays open.
    backKey();
    EXPECT_EQ(events(), (std::vector<std::string>{"back:below"}));
    EXPECT_NE(PopDialog::getOpenDialog(), nullptr);
}

TEST_F(PopupTest, ADialogThatCouldNotBeClosedIsNotShown) {
    // Has a yes button but no box node, which the dialog needs for its flight.
    writeText("no_box.csb", R"({"root": {"kind": "Panel", "name": "root", "children": [
        {"kind": "Button", "name": "btn_rateit", "size": [50, 50]}]}})");
    int yes = 0, no = 0;
    // Three ways to fail: no layout name, a file that does not exist, and a layout without the
    // box. Each must leave the slot empty, or the open() after the loop would be refused.
    for (const char* layout : {"", "no_such.csb", "no_box.csb"}) {
        open(&yes, &no, layout);
        EXPECT_EQ(PopDialog::getOpenDialog(), nullptr) << layout;
    }
    EXPECT_EQ(scene()->getChildrenCount(), 1) << "only the page below";
    open(&yes, &no);
    EXPECT_NE(PopDialog::getOpenDialog(), nullptr);
}

TEST_F(PopupTest, ADialogGoneWithItsSceneFreesTheSlot) {
    int yes = 0, no = 0;
    auto* own = engine::Scene::create();
    engine::Director::getInstance()->replaceScene(own);
    steps(1);
    PopDialog::showInNode(
        own, "rateus_in", [&] { ++yes; }, nullptr, [&] { ++no; }, "rateus.csb");
    ASSERT_NE(PopDialog::getOpenDialog(), nullptr);
    // The dialog goes with its scene and not through a button, so the slot must be freed without
    // an answer being given.
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    steps(2);
    EXPECT_EQ(PopDialog::getOpenDialog(), nullptr);
    EXPECT_EQ(yes + no, 0);
}

// The smallest concrete pop-up: it adds only a layout, so the counting and hiding seen below come
// from the base.
class CountedPopup : public PopLayerBase {
public:
    static CountedPopup* create() {
        auto* page = new (std::nothrow) CountedPopup();
        page->initWithCSBFile("rateus.csb");
        page->autorelease();
        return page;
    }
};

TEST_F(PopupTest, TheNativeIconStaysHiddenUntilTheLastPopupCloses) {
    auto* data = GameData::getInstance();
    auto* icons = IRCManager::getInstance();
    // A plain node with the icon's tag plays the icon, so hiding shows as the tagged child being
    // gone.
    auto iconOn = [](engine::Node* container) {
        auto* icon = engine::Node::create();
        container->addChild(icon, 0, IRCManager::kNativeIconTag);
        return icon;
    };
    auto* shownIn = engine::Node::create();  // where the icon shows now
    auto* storedIn = engine::Node::create(); // the parent the scene stored for it
    scene()->addChild(shownIn);
    scene()->addChild(storedIn);
    // Makes shownIn the container that the next hide acts on.
    icons->showNativeIconAdWithContainer(shownIn, 0, 0, 90, 90);
    iconOn(shownIn);
    data->setCurSceneShowNativeIcon(true);
    data->setCurSceneShowNativeIconPos(engine::Vec2(12.7f, -3.9f));
    data->setShowNativeIconParent(storedIn);

    auto* a = CountedPopup::create();
    auto* b = CountedPopup::create();
    scene()->addChild(a);
    EXPECT_EQ(shownIn->getChildByTag(IRCManager::kNativeIconTag), nullptr) << "hidden while a pop-up is open";
    // The first pop-up has removed the icon, so another is put there to see that the second one
    // hides it as well.
    iconOn(shownIn);
    scene()->addChild(b);
    EXPECT_EQ(PopLayerBase::getOpenCount(), 2);
    EXPECT_EQ(shownIn->getChildByTag(IRCManager::kNativeIconTag), nullptr) << "hidden at every enter";
    // One pop-up is still open, so the count falls to 1 and not to 0.
    a->removeFromParent();
    EXPECT_EQ(PopLayerBase::getOpenCount(), 1);
    b->removeFromParent();
    EXPECT_EQ(PopLayerBase::getOpenCount(), 0);
    // Shown again in the stored parent: that is now the container the next hide acts on.
    iconOn(storedIn);
    icons->hideNativeIconAdWithContainer();
    EXPECT_EQ(storedIn->getChildByTag(IRCManager::kNativeIconTag), nullptr);
    // The singletons outlive the test, so the flag and the node pointers are taken out of them
    // again.
    data->setCurSceneShowNativeIcon(false);
    data->setShowNativeIconParent(nullptr);
    icons->showNativeIconAdWithContainer(nullptr, 0, 0, 0, 0);
}

} // namespace
