// Page bases: layout binding, widget sounds, lookups and the back-key walk.
#include "ShellTest.h"

#include "pages/StudioLayer.h"

#include "engine/platform/UserDefault.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <new>

namespace {

using shelltest::ShellTest;
using TouchType = StudioLayer::TouchType;
using CheckBoxType = StudioLayer::CheckBoxType;

// Drives StudioLayer pages with taps and key events and compares what they did with a shared event
// list. The layout below is written out as page.csb; TestPage adds an entry for each handler call,
// and widget sounds land in the same list, so the order of handler and sound can be checked.
// stagePage() writes the layout, creates the page, shows it and steps a frame, which has to happen
// before a tap. The back-key tests send events through the dispatcher and watch the delegate count
// of KeypadDispatchCenter, which pages join and leave with the stage.
const char* kPage = R"({"root": {"kind": "Panel", "name": "root", "size": [640, 960], "children": [
  {"kind": "Panel", "name": "p1", "size": [640, 960], "children": [
    {"kind": "Panel", "name": "p2", "size": [640, 960], "children": [
      {"kind": "Panel", "name": "p3", "size": [640, 960], "children": [
        {"kind": "Button", "name": "btn_deep", "position": [100, 100], "size": [80, 80],
         "audio": {"file": "deep.mp3"}}]}]}]},
  {"kind": "Button", "name": "btn_top", "position": [300, 500], "size": [80, 80], "audio": {"file": "top.mp3"}},
  {"kind": "Button", "name": "btn_quiet", "position": [300, 300], "size": [80, 80]},
  {"kind": "CheckBox", "name": "cb_music", "position": [500, 800], "size": [80, 80], "audio": {"file": "box.mp3"}},
  {"kind": "Text", "name": "title", "position": [320, 900], "text": "hi"}]}})";

// Records its handlers' calls into the shared event list.
class TestPage : public StudioLayer {
public:
    // The list is borrowed and has to outlive the page. The page returned is autoreleased, so a
    // caller that steps frames must have put it on the stage first.
    static TestPage* create(const std::string& file, std::vector<std::string>* events,
                            const std::string& id = "page", bool handlesBack = false) {
        auto* page = new (std::nothrow) TestPage();
        // Filled in before the layout is bound, because the handlers use this pointer without a
        // check and it is null until now.
        page->_events = events;
        page->_id = id;
        page->_handlesBack = handlesBack;
        // On failure the page is not in the autorelease pool yet, so it is deleted directly.
        if (!page->initWithCSBFile(file)) {
            delete page;
            return nullptr;
        }
        page->autorelease();
        return page;
    }
    // The number is the touch type: the tests below show 0 for began, 1 for moved, 2 for ended and
    // 3 for cancelled.
    void onButtonClick(engine::Ref* sender, TouchType type) override {
        _events->push_back("click:" + dynamic_cast<engine::Node*>(sender)->getName() + ":" +
                           std::to_string(static_cast<int>(type)));
    }
    // Here 0 stands for the first change of a box and 1 for the change back.
    void onCheckBoxClick(engine::Ref* sender, CheckBoxType type) override {
        _events->push_back("check:" + dynamic_cast<engine::Node*>(sender)->getName() + ":" +
                           std::to_string(static_cast<int>(type)));
    }
    // Notes the call before running the hook, so the entry is in the list even when the hook takes
    // pages off the stage. The result tells the walk whether to stop: true ends it, false passes
    // the key to the next older page.
    bool onBackKeyDown() override {
        _events->push_back("back:" + _id);
        if (onBack) onBack();
        return _handlesBack;
    }
    // Optional work during the key walk; empty unless a test sets it.
    std::function<void()> onBack;

private:
    std::vector<std::string>* _events = nullptr;
    std::string _id;
    bool _handlesBack = false;
};

class PagesTest : public ShellTest {
protected:
    TestPage* stagePage(const std::string& file = "page.csb", const std::string& id = "page",
                        bool handlesBack = false) {
        // Only the default layout is written here. A test that passes another name writes that
        // file itself beforehand.
        if (file == "page.csb") writeText("page.csb", kPage);
        TestPage* page = TestPage::create(file, &events(), id, handlesBack);
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value; the null check below covers the failing case.
        EXPECT_NE(page, nullptr);
        if (page) show(page);
        steps(1);
        return page;
    }
    using Events = std::vector<std::string>;
};

TEST_F(PagesTest, EveryButtonAndCheckBoxOfTheLayoutIsBoundAtInitOnly) {
    TestPage* page = stagePage();
    auto* late = engine::ui::Button::create();
    late->setName("btn_late");
    late->setContentSize(engine::Size(80, 80));
    late->setPosition(engine::Vec2(500, 300));
    // Joins the page after its init has bound the widgets, so no page handler is attached to it.
    page->getRootNode()->addChild(late);
    steps(1);
    tap(100, 100); // three panels deep
    tap(500, 300); // added by code
    // The tap at (500, 300) leaves no entry, while the button three panels down gives began, ended
    // and its sound.
    EXPECT_EQ(events(), (Events{"click:btn_deep:0", "click:btn_deep:2", "sound:deep.mp3"}));
}

TEST_F(PagesTest, ALayoutWhoseRootIsAButtonBindsTheRoot) {
    writeText(
        "root_button.csb",
        R"({"root": {"kind": "Button", "name": "btn_root", "position": [320, 480], "size": [100, 100]}})");
    TestPage* page = stagePage("root_button.csb");
    ASSERT_NE(page->getRootNode(), nullptr);
    page->getRootNode()->setContentSize(engine::Size(100, 100));
    // Lets a frame pass with the new size before the position is converted.
    steps(1);
    auto* root = dynamic_cast<engine::ui::Button*>(page->getRootNode());
    ASSERT_NE(root, nullptr);
    // (50, 50) is the middle of the 100 x 100 button in its own space. Converting it gives the tap
    // point without relying on the button's anchor.
    engine::Vec2 centre = root->convertToWorldSpace(engine::Vec2(50, 50));
    tap(centre.x, centre.y);
    EXPECT_EQ(events(), (Events{"click:btn_root:0", "click:btn_root:2"}));
}

TEST_F(PagesTest, OnlyTheEndedTouchPlaysTheButtonsSoundAndAfterTheHandler) {
    stagePage();
    glView()->touchBeganAt(1, engine::Vec2(300, 500));
    // A move of 5 units stays inside the 80 x 80 button, so the release counts as ended and not as
    // cancelled.
    glView()->touchMovedAt(1, engine::Vec2(305, 505));
    glView()->touchEndedAt(1, engine::Vec2(305, 505));
    glView()->touchBeganAt(2, engine::Vec2(300, 500));
    // The second touch begins but is cancelled, which must reach the handler as 3 and play
    // nothing.
    glView()->touchCancelledAt(2, engine::Vec2(300, 500));
    tap(300, 300); // a button without a sound of its own
    EXPECT_EQ(events(),
              (Events{"click:btn_top:0", "click:btn_top:1", "click:btn_top:2", "sound:top.mp3",
                      "click:btn_top:0", "click:btn_top:3", "click:btn_quiet:0", "click:btn_quiet:2"}));
}

TEST_F(PagesTest, ACheckBoxPlaysItsSoundAfterTheHandlerOnEveryChange) {
    stagePage();
    // Two taps switch the box on and off again; each change calls the handler first and plays the
    // sound after it.
    tap(500, 800);
    tap(500, 800);
    EXPECT_EQ(events(), (Events{"check:cb_music:0", "sound:box.mp3", "check:cb_music:1", "sound:box.mp3"}));
}

TEST_F(PagesTest, WithSoundOffTheHandlersRunSilently) {
    // Written before the audio helper is dropped, because the next instance reads the switch when
    // it is made.
    engine::UserDefault::getInstance()->setBoolForKey("AllAudio", false);
    XNAudioUtil::destroyInstance(); // reads the switch again
    stagePage();
    tap(300, 500);
    tap(500, 800);
    EXPECT_EQ(events(), (Events{"click:btn_top:0", "click:btn_top:2", "check:cb_music:0"}));
}

TEST_F(PagesTest, ALookupWithACallbackTakesTheButtonFromThePage) {
    TestPage* page = stagePage();
    int own = 0;
    // The callback replaces the page's binding on this button, so neither onButtonClick nor the
    // layout's sound follows a tap. It counts ended touches only, which makes one tap count once
    // although began arrives too.
    auto* button = page->findViewByName<engine::ui::Button>(page->getRootNode(), "btn_top",
                                                            [&](engine::Ref*, TouchType type) {
                                                                if (type == TouchType::ENDED) ++own;
                                                            });
    ASSERT_NE(button, nullptr);
    tap(300, 500);
    EXPECT_EQ(own, 1);
    EXPECT_TRUE(events().empty()) << "neither the page's handler nor the widget sound";
}

TEST_F(PagesTest, LookupsByKind) {
    TestPage* page = stagePage();
    engine::Node* root = page->getRootNode();
    // The name exists but belongs to a Text, so asking for a Button gives null instead of a
    // wrongly typed pointer.
    EXPECT_EQ(page->findViewByName<engine::ui::Button>(root, "title"), nullptr);
    EXPECT_NE(page->findViewByName<engine::ui::Text>(root, "title"), nullptr);
    EXPECT_EQ(page->findViewByName<engine::Node>(root, "title"), root->findNodeByName("title"));
    EXPECT_EQ(page->findViewByName<engine::Node>(root, "root"), root) << "the root itself first";
    EXPECT_EQ(page->findViewByName<engine::Node>(root, "missing"), nullptr);
    EXPECT_EQ(page->findViewByName<engine::Node>(nullptr, "title"), nullptr);
}

TEST_F(PagesTest, AMissingLayoutGivesAnEmptyPage) {
    TestPage* page = TestPage::create("no_such.csb", &events());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getRootNode(), nullptr);
    EXPECT_EQ(page->getActionTimeLine(), nullptr);
    // The three layers come from the page itself, so code that adds to them works without a
    // layout.
    EXPECT_EQ(page->getChildrenCount(), 3) << "background, content and UI layers";
}

TEST_F(PagesTest, SetBackgroundKeepsOneSpriteAndChangesItsImage) {
    TestPage* page = stagePage();
    page->setBackground("bg/home.jpg");
    // The second call must reuse the sprite made by the first; a sprite per call would leave two
    // children.
    page->setBackground("bg/spa.png");
    ASSERT_EQ(page->getBgLayer()->getChildrenCount(), 1);
    auto* sprite = dynamic_cast<engine::Sprite*>(page->getBgLayer()->getChildren().at(0));
    ASSERT_NE(sprite, nullptr);
    // The middle of the 640 x 960 design area.
    EXPECT_EQ(sprite->getPosition(), engine::Vec2(320, 480));
    auto* cache = engine::Director::getInstance()->getTextureCache();
    // Compares texture pointers, looked up by the full path, which is the key the cache files the
    // picture under.
    EXPECT_EQ(sprite->getTexture(),
              cache->getTextureForKey(engine::FileUtils::getInstance()->fullPathForFilename("bg/spa.png")));
}

struct BackCase {
    bool popupHandles;
    // The entries expected in the order the pages are asked. A popup that handles the key keeps
    // the scene page from being asked.
    std::vector<std::string> asked;
};

TEST_F(PagesTest, TheBackKeyAsksTheNewestPageFirstOnRelease) {
    const BackCase cases[] = {{false, {"back:popup", "back:scene"}}, {true, {"back:popup"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.popupHandles);
        events().clear();
        // The order of staging matters: the page shown last is the newest and is asked first.
        TestPage* scenePage = stagePage("page.csb", "scene");
        TestPage* popup = stagePage("page.csb", "popup", c.popupHandles);
        // Starts the count after both pages are staged, so the next checks see the key events
        // alone.
        events().clear();
        engine::EventKeyboard press(static_cast<int>(engine::EventKeyboard::KeyCode::KEY_BACK), true);
        engine::Director::getInstance()->getEventDispatcher()->dispatchEvent(&press);
        EXPECT_TRUE(events().empty()) << "nothing on press";
        engine::EventKeyboard release(static_cast<int>(engine::EventKeyboard::KeyCode::KEY_BACK), false);
        engine::Director::getInstance()->getEventDispatcher()->dispatchEvent(&release);
        EXPECT_EQ(events(), c.asked);
        events().clear();
        engine::EventKeyboard menu(static_cast<int>(engine::EventKeyboard::KeyCode::KEY_MENU), false);
        engine::Director::getInstance()->getEventDispatcher()->dispatchEvent(&menu);
        EXPECT_TRUE(events().empty()) << "the menu key does nothing";
        // Both pages go before the next row; left on the stage, they would be asked too and add
        // entries.
        popup->removeFromParent();
        scenePage->removeFromParent();
    }
    EXPECT_EQ(KeypadDispatchCenter::getInstance()->getDelegateCount(), 0u) << "pages leave when they exit";
}

TEST_F(PagesTest, APageWithoutAHandlerPassesTheKeyOnAndHandlersMayRemovePages) {
    TestPage* bottom = stagePage("page.csb", "bottom");
    TestPage* middle = stagePage("page.csb", "middle");
    TestPage* top = stagePage("page.csb", "top");
    // A plain StudioLayer on top, with no handler of its own, has to let the key through to the
    // pages below.
    auto* plain = StudioLayer::createWithCSB("page.csb");
    show(plain);
    steps(1);
    events().clear();
    // Removes a page that has not been asked yet and the page being asked, in the middle of the
    // walk. The walk must skip middle and still reach bottom.
    top->onBack = [&] {
        middle->removeFromParent();
        top->removeFromParent();
    };
    backKey();
    EXPECT_EQ(events(), (Events{"back:top", "back:bottom"}));
    (void)bottom;
}

TEST_F(PagesTest, APageRaisesTheBannerRequestWhileOnTheStage) {
    auto* ads = XNAdsManager::getInstance();
    TestPage* first = stagePage();
    TestPage* second = stagePage();
    // Each page on the stage holds one request, so two pages give 2 and each removal takes one
    // back.
    EXPECT_EQ(ads->getBannerRequestCount(), 2);
    EXPECT_EQ(KeypadDispatchCenter::getInstance()->getDelegateCount(), 2u);
    first->removeFromParent();
    EXPECT_EQ(ads->getBannerRequestCount(), 1);
    second->removeFromParent();
    EXPECT_EQ(ads->getBannerRequestCount(), 0);
    EXPECT_EQ(KeypadDispatchCenter::getInstance()->getDelegateCount(), 0u);
}

} // namespace
