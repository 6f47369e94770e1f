// The photo page and the rating prompt with the Java part: album files, shares, store results and rewards.
#include "jvm/bridges/JvmFixture.h"

#include "AppFramework/Localization.h"
#include "AppFramework/ScreenFit.h"
#include "AppFramework/TomzelLibrary/systemfunction/android/XNSystemFunction.h"
#include "Component/controller/SceneManager.h"
#include "Component/helper/AppHelper.h"
#include "data/Coin.h"
#include "depends/component/data/GameData.h"
#include "home/GotCSBLayer.h"
#include "home/PanelServices.h"
#include "home/PhotoPreviewLayer.h"
#include "home/RatingGuideLayer.h"
#include "home/VirtualCurrencyLayer.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/platform/UserDefault.h"
#include "engine/renderer/Image.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"

#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

namespace {

using jvmtest::JniHelper;
using jvmtest::kControl;

// Runs the pages in a bare scene against the Java part. Pages and pop-ups are found as direct
// children of that scene, so a null lookup is how the tests see that one has closed. The share
// wait, the rating prompt's run state and the mission sink live outside the fixture and are put
// back around each test.
class PanelsJava : public jvmtest::JvmPageTest {
protected:
    void SetUp() override {
        // Must be set before the base SetUp brings up anything that opens audio, because SDL reads
        // the variable when it picks its driver. The dummy driver needs no sound device.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        JvmPageTest::SetUp();
        RatingGuideLayer::resetRun();
        GameData::getInstance()->shareReady = true;
        // The lambda holds this fixture's address. TearDown has to take the sink away again, or a
        // mission reported later would write into a destroyed object.
        panels::setMissionSink([this](int condition, int value) { missions.emplace_back(condition, value); });
        _scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(_scene);
        step(1);
        // Comes after the scene has run its first step, so calls made while starting up do not
        // count in the tests.
        resetCalls();
    }
    void TearDown() override {
        panels::setMissionSink(nullptr);
        RatingGuideLayer::resetRun();
        GameData::getInstance()->shareReady = true;
        JvmPageTest::TearDown();
    }
    static void methodAnswer(const char* method, const std::string& answer) {
        JniHelper::callStaticVoidMethod(kControl, "setMethodAnswer", std::string(method), answer);
    }
    engine::Scene* scene() const { return _scene; }
    static std::string sd() { return engine::FileUtils::getInstance()->getWritablePath() + "sdcard"; }
    static engine::UserDefault* store() { return engine::UserDefault::getInstance(); }
    // Writes the stored balance directly instead of adding through Coin, so no reward path is
    // involved in the starting amount. The flush puts it on file, where it outlasts a reload of
    // the store.
    static void setBalance(int coins) {
        store()->setIntegerForKey("KEY_COIN", coins);
        store()->flush();
    }
    // Sixty steps make a second. Adding 0.5 rounds to the nearest step, so 2.1 gives 126 even if
    // the product comes out a hair below it.
    static void seconds(double s) { step(static_cast<int>(s * 60 + 0.5)); }
    // Presses and lifts at the node's centre in world coordinates, then runs a single step. What
    // the button does at once can be checked right after it; answers from the Java part need
    // awaitJava and further steps.
    void tapNode(engine::Node* node) {
        const engine::Size& size = node->getContentSize();
        engine::Vec2 p = node->convertToWorldSpace(engine::Vec2(size.width * 0.5f, size.height * 0.5f));
        view()->touchBeganAt(1, p);
        view()->touchEndedAt(1, p);
        step(1);
    }
    // A photo of one colour, as the bar hands it over.
    PhotoPreviewLayer* openPhoto(const engine::Color4B& colour) {
        // Fills 640 x 960 pixels of four bytes each, 2,457,600 bytes in all. The reference from
        // new is not released here but goes along with the image into the call.
        std::vector<unsigned char> pixels;
        for (int i = 0; i < 640 * 960; ++i)
            pixels.insert(pixels.end(), {colour.r, colour.g, colour.b, colour.a});
        auto* image = new engine::Image();
        image->initWithRawData(pixels.data(), pixels.size(), 640, 960);
        PhotoPreviewLayer::showPhotoPreviewLayer(_scene, image);
        // Gives the page time to open before a button is tapped. The lookup can return null, so
        // tests check the page before using it.
        step(20);
        return photoPage();
    }
    PhotoPreviewLayer* photoPage() const {
        for (engine::Node* child : _scene->getChildren())
            if (auto* p = dynamic_cast<PhotoPreviewLayer*>(child)) return p;
        return nullptr;
    }
    GotCSBLayer* rewardPopup() const {
        for (engine::Node* child : _scene->getChildren())
            if (auto* p = dynamic_cast<GotCSBLayer*>(child)) return p;
        return nullptr;
    }
    engine::ui::Button* pageButton(StudioLayer* page, const char* name) {
        return AppHelper::findViewByName<engine::ui::Button>(page->getRootNode(), name);
    }
    // Pixel of a picture whose rows are top first, counted from its bottom left.
    static engine::Color4B pixel(const engine::Image* image, int x, int y) {
        // Turns the row over: y 0 is the last row in memory. In a picture 960 high, y 700 is row
        // 259, so the pixel at x 320 starts at byte (259 * 640 + 320) * 4 = 664320. The picture
        // must have four bytes per pixel.
        const unsigned char* p =
            image->getData() + ((image->getHeight() - 1 - y) * image->getWidth() + x) * 4;
        return engine::Color4B(p[0], p[1], p[2], p[3]);
    }
    // Needs an open photo page, since the button is looked up in it. Once the Java part has
    // answered, two more steps let the result reach the page on the engine thread.
    void share() {
        tapNode(pageButton(photoPage(), "btn_share"));
        ASSERT_TRUE(awaitJava());
        step(2);
    }

    // Condition and value of each mission report, in the order they came in.
    std::vector<std::pair<int, int>> missions;

private:
    engine::Scene* _scene = nullptr;
};

TEST_F(PanelsJava, SaveWritesAPngWithTheLogoAndTwoSavesKeepBoth) {
    PhotoPreviewLayer* page = openPhoto(engine::Color4B(200, 30, 30, 255));
    ASSERT_NE(page, nullptr);
    engine::ui::Button* save = pageButton(page, "btn_save");
    tapNode(save);
    // The file is named after the clock in milliseconds at the tap. One step in SetUp and twenty
    // in openPhoto make 21 steps of 1/60 s, which is 350 ms after the start time. Adding a step
    // before the tap changes the expected name.
    const std::string first = sd() + "/default/" + std::to_string(kStartTime * 1000 + 350) + ".png";
    ASSERT_TRUE(std::filesystem::is_regular_file(first)) << first;
    EXPECT_EQ(store()->getStringForKey("ShareAndroid"), first);
    EXPECT_TRUE(save->isTouchEnabled());
    EXPECT_EQ(callsOf("XNSystemFunction.popAlertDialog"), std::vector<std::string>{"Save Successfully!|"});

    // Reads the written file back, so size and colours are checked on what reached the disk and
    // not on the picture in memory.
    auto* back = new engine::Image();
    ASSERT_TRUE(back->initWithImageFile(first));
    EXPECT_EQ(back->getWidth(), 640);
    EXPECT_EQ(back->getHeight(), 960);
    engine::Color4B photo = pixel(back, 320, 700);
    EXPECT_NEAR(photo.r, 200, 3);
    EXPECT_NEAR(photo.g, 30, 3);
    // The logo (200 x 125) stands with its bottom right corner 20 from the right and 50 from the bottom: x
    // 420 to 620, y 50 to 175; the photo shows below, right and left of it.
    engine::Color4B logo = pixel(back, 520, 112);
    // The point is the middle of the logo. One channel more than 30 away from the photo's red is
    // enough to show that something is drawn over it; the plain areas around it may differ by 3 at
    // most.
    EXPECT_TRUE(std::abs(logo.r - 200) > 30 || std::abs(logo.g - 30) > 30 || std::abs(logo.b - 30) > 30);
    engine::Color4B below = pixel(back, 520, 30);
    EXPECT_NEAR(below.r, 200, 3);
    engine::Color4B right = pixel(back, 630, 112);
    EXPECT_NEAR(right.r, 200, 3);
    engine::Color4B left = pixel(back, 380, 112);
    EXPECT_NEAR(left.r, 200, 3) << "the stamp keeps to its corner";
    back->release();

    // Two saves within one millisecond keep both pictures.
    std::vector<bool> results;
    // This picture belongs to the test and is released after both saves. The clock has moved one
    // step since the button's save, so the names here do not meet the first file.
    engine::Image* picture = photoPage()->getComposedPicture()->newImage(true);
    for (int i = 0; i < 2; ++i)
        XNSystemFunction().saveToAlbum(
            picture, [&](bool ok) { results.push_back(ok); }, "default");
    picture->release();
    const std::string stem = sd() + "/default/" + std::to_string(engine::Clock::getInstance()->nowMillis());
    // Both answers are already there without a step in between. The clock stands still too, so the
    // second save finds its name taken and adds _1.
    EXPECT_EQ(results, (std::vector<bool>{true, true}));
    EXPECT_TRUE(std::filesystem::is_regular_file(stem + ".png"));
    EXPECT_TRUE(std::filesystem::is_regular_file(stem + "_1.png"));
    // Nothing is shared by saving.
    EXPECT_TRUE(callsOf("SocialNetworkCenter.shareWithImage").empty());
}

TEST_F(PanelsJava, AFailedSaveGivesTheButtonBackWithAMessage) {
    // An empty card path leaves the save without a folder to write to. The button must still come
    // back, or the player could not try again.
    methodAnswer("XNSystemFunction.getSdCardPath", "");
    PhotoPreviewLayer* page = openPhoto(engine::Color4B(30, 30, 200, 255));
    ASSERT_NE(page, nullptr);
    engine::ui::Button* save = pageButton(page, "btn_save");
    tapNode(save);
    EXPECT_TRUE(save->isTouchEnabled());
    EXPECT_EQ(callsOf("XNSystemFunction.popAlertDialog"), std::vector<std::string>{"Save Failed!|"});
}

TEST_F(PanelsJava, TheFirstShareReportedPaysFiftyOnceAcrossRestarts) {
    setBalance(0);
    PhotoPreviewLayer* page = openPhoto(engine::Color4B(30, 160, 60, 255));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->getRootNode()->findNodeByName("share_award")->isVisible());
    share();
    // The mission report comes with the share's result, before any reward is taken.
    EXPECT_EQ(missions, (std::vector<std::pair<int, int>>{{3, 1}}));
    ASSERT_EQ(callsOf("SocialNetworkCenter.shareWithImage").size(), 1u);
    EXPECT_FALSE(GameData::getInstance()->shareReady);
    // The page closes and the reward pop-up shows 50 coins.
    seconds(0.4);
    EXPECT_EQ(photoPage(), nullptr);
    GotCSBLayer* popup = rewardPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getAmount(), 50);
    EXPECT_TRUE(store()->getBoolForKey(PhotoPreviewLayer::kShareRewardKey, true)); // paid at the take
    tapNode(pageButton(popup, "btn_get_1"));
    EXPECT_EQ(Coin::getInstance()->getCoin(), 50);
    // The default passed here is true, so a false answer can only come from a stored value: the
    // take wrote it.
    EXPECT_FALSE(store()->getBoolForKey(PhotoPreviewLayer::kShareRewardKey, true));
    seconds(0.5);

    // The next run: the marker is gone and a share pays nothing.
    engine::UserDefault::destroyInstance();
    // This flag lives in memory and is still false from the first share. Inside that wait the page
    // would stay open after sharing, so the check below that it closed needs the flag set as in a
    // fresh run.
    GameData::getInstance()->shareReady = true;
    page = openPhoto(engine::Color4B(30, 160, 60, 255));
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->getRootNode()->findNodeByName("share_award")->isVisible());
    share();
    seconds(0.4);
    EXPECT_EQ(photoPage(), nullptr);
    EXPECT_EQ(rewardPopup(), nullptr);
    // The balance is read through the reloaded store, so this also shows that the 50 coins were
    // written to file.
    EXPECT_EQ(Coin::getInstance()->getCoin(), 50);
}

// The reward counts as paid only when it is taken, not when it is shown. Closing the pop-up leaves
// both the balance and the stored flag as they were, so the offer can come again.
TEST_F(PanelsJava, AShareRewardLeftUntakenIsOfferedByTheNextShare) {
    setBalance(0);
    openPhoto(engine::Color4B(30, 160, 60, 255));
    share();
    seconds(0.4);
    GotCSBLayer* popup = rewardPopup();
    ASSERT_NE(popup, nullptr);
    // The pop-up goes without a take, as with its scene on the back key.
    popup->removeFromParent();
    step(1);
    EXPECT_EQ(Coin::getInstance()->getCoin(), 0);
    EXPECT_TRUE(store()->getBoolForKey(PhotoPreviewLayer::kShareRewardKey, true)) << "still to be paid";

    seconds(31); // the share is ready again
    openPhoto(engine::Color4B(30, 160, 60, 255));
    share();
    seconds(0.4);
    popup = rewardPopup();
    ASSERT_NE(popup, nullptr) << "the next share offers the reward again";
    EXPECT_EQ(popup->getAmount(), 50);
    tapNode(pageButton(popup, "btn_get_1"));
    EXPECT_EQ(Coin::getInstance()->getCoin(), 50);
    EXPECT_FALSE(store()->getBoolForKey(PhotoPreviewLayer::kShareRewardKey, true));
}

TEST_F(PanelsJava, WithinThirtySecondsOfAShareThePageStaysAndSharesWithoutReward) {
    // Marks the reward as already paid, which keeps the pop-up out of the way and leaves only the
    // wait to be tested.
    store()->setBoolForKey(PhotoPreviewLayer::kShareRewardKey, false);
    openPhoto(engine::Color4B(30, 160, 60, 255));
    share();
    seconds(0.4);
    ASSERT_EQ(photoPage(), nullptr);
    seconds(10);
    openPhoto(engine::Color4B(30, 160, 60, 255));
    EXPECT_FALSE(photoPage()->getRootNode()->findNodeByName("share_award")->isVisible());
    share();
    seconds(0.5);
    // The share is still carried out and still reported as a mission; only the closing of the page
    // is left out during the wait.
    EXPECT_NE(photoPage(), nullptr);
    EXPECT_EQ(callsOf("SocialNetworkCenter.shareWithImage").size(), 2u);
    EXPECT_EQ(missions.size(), 2u);
    // Since the first share roughly 0.4 + 10 + 0.3 + 0.5 + 21 = 32 s have passed, but only about
    // 21.5 s since the second. The flag being back shows that the second share did not start the
    // wait afresh.
    seconds(21); // 30 s after the reported share
    EXPECT_TRUE(GameData::getInstance()->shareReady);
}

TEST_F(PanelsJava, AShareTheServiceReportsAsNotDoneClosesNothingAndPaysNothing) {
    setBalance(0);
    // The service answers, but with a result that is not a success. The page, the share wait and
    // the unpaid reward must all stay as before.
    methodAnswer("SocialNetworkCenter.result", "0");
    openPhoto(engine::Color4B(30, 160, 60, 255));
    share();
    seconds(0.5);
    EXPECT_NE(photoPage(), nullptr);
    EXPECT_EQ(rewardPopup(), nullptr);
    EXPECT_TRUE(GameData::getInstance()->shareReady);
    EXPECT_TRUE(store()->getBoolForKey(PhotoPreviewLayer::kShareRewardKey, true));
}

TEST_F(PanelsJava, AShareResultAfterThePageIsGoneReachesNothing) {
    setBalance(0);
    openPhoto(engine::Color4B(30, 160, 60, 255));
    // With the delay on, the answer is still under way when the page is removed. The result then
    // finds no page, so no pop-up opens and no wait begins.
    JniHelper::callStaticVoidMethod(kControl, "setDelayScale", 1.0);
    tapNode(pageButton(photoPage(), "btn_share"));
    photoPage()->removeFromParent();
    step(1);
    ASSERT_TRUE(awaitJava());
    seconds(1);
    EXPECT_EQ(rewardPopup(), nullptr);
    EXPECT_TRUE(GameData::getInstance()->shareReady);
}

TEST_F(PanelsJava, TheStoreResultPaysFiftyThroughTheCounterOnceAndClosesThePrompt) {
    setBalance(0);
    VirtualCurrencyLayer* counter = VirtualCurrencyLayer::create();
    scene()->addChild(counter);
    RatingGuideLayer* prompt = RatingGuideLayer::showInNode(scene(), 0);
    ASSERT_NE(prompt, nullptr);
    step(20);
    // The prompt leaves the scene during the test. This reference keeps the object alive, so its
    // parent can still be asked for afterwards.
    engine::RefPtr<RatingGuideLayer> keep(prompt);
    tapNode(pageButton(prompt, "btn_reputation"));
    EXPECT_EQ(callsOf("XNSystemFunction.go2MarketDetail").size(), 1u);
    ASSERT_TRUE(awaitJava());
    step(2);
    EXPECT_FALSE(store()->getBoolForKey(RatingGuideLayer::kRatedKey, true));
    // With a counter in the scene the coins are first held there as pending and reach the balance
    // while the steps below run. The rated flag is already stored by then.
    EXPECT_EQ(counter->getPendingAmount(), 50);
    seconds(2.1);
    EXPECT_EQ(Coin::getInstance()->getCoin(), 50);
    EXPECT_EQ(prompt->getParent(), nullptr);
    // Once the flag is stored the prompt is not made again, and the call returns null.
    EXPECT_EQ(RatingGuideLayer::showInNode(scene(), 0), nullptr);

    // A later rating flow (the settings' rate button) reports too: nothing more is paid.
    tapNode(counter); // nothing
    XNSystemFunction().rateUs();
    ASSERT_TRUE(awaitJava());
    seconds(2.1);
    EXPECT_EQ(Coin::getInstance()->getCoin(), 50);
}

// No counter is in the scene to collect the coins, so 5 + 50 = 55 stands on the balance as soon as
// the result is in, without the wait for pending coins.
TEST_F(PanelsJava, WithoutACounterTheStoreRewardGoesStraightOntoTheBalance) {
    setBalance(5);
    RatingGuideLayer* prompt = RatingGuideLayer::showInNode(scene(), 0);
    ASSERT_NE(prompt, nullptr);
    step(20);
    engine::RefPtr<RatingGuideLayer> keep(prompt);
    tapNode(pageButton(prompt, "btn_reputation"));
    ASSERT_TRUE(awaitJava());
    step(2);
    EXPECT_EQ(Coin::getInstance()->getCoin(), 55);
    seconds(0.5);
    EXPECT_EQ(prompt->getParent(), nullptr);
}

TEST_F(PanelsJava, TheRatingButtonPaysNothingAndStopsNoOffer) {
    setBalance(0);
    RatingGuideLayer* prompt = RatingGuideLayer::showInNode(scene(), 0);
    ASSERT_NE(prompt, nullptr);
    step(20);
    tapNode(pageButton(prompt, "btn_rateit"));
    // Either of the two Java methods may serve the button, but together they must be called
    // exactly once.
    EXPECT_EQ(callsOf("XNSystemFunction.rating").size() + callsOf("XNSystemFunction.rateUs").size(), 1u);
    ASSERT_TRUE(awaitJava());
    seconds(1);
    EXPECT_EQ(Coin::getInstance()->getCoin(), 0);
    EXPECT_NE(prompt->getParent(), nullptr);
    // The stored flag is not set to false by this button, so the prompt may be offered again.
    EXPECT_TRUE(store()->getBoolForKey(RatingGuideLayer::kRatedKey, true));
}

TEST_F(PanelsJava, AWatchedVideoDoublesACoinRewardAndClosesThePopUp) {
    setBalance(0);
    GotCSBLayer::showGotCSBLayer(scene(), GIFT_COIN, "ui_public/public/currency/coin.png", 20, true, nullptr);
    GotCSBLayer* popup = rewardPopup();
    ASSERT_NE(popup, nullptr);
    // The pop-up removes itself after the video, and its amount is read after that, so the test
    // holds a reference of its own.
    engine::RefPtr<GotCSBLayer> keep(popup);
    engine::ui::Button* video = pageButton(popup, "btn_getfree");
    EXPECT_TRUE(video->isEnabled());
    step(20);
    tapNode(video);
    // Touch is off as soon as the video is asked for, so a second tap cannot ask for another one
    // while the first is playing.
    EXPECT_FALSE(video->isTouchEnabled());
    ASSERT_TRUE(awaitJava());
    step(8);
    EXPECT_EQ(engine::AudioEngine::getInstance()->countRecords(engine::AudioOp::PlayEffect, "sounds/got.mp3"),
              1u);
    seconds(0.4);
    EXPECT_EQ(popup->getParent(), nullptr);
    // The offered 20 becomes 40 in the pop-up, and the balance rises from 0 by that doubled amount
    // once, not by 20 and then 40.
    EXPECT_EQ(popup->getAmount(), 40);
    EXPECT_EQ(Coin::getInstance()->getCoin(), 40);
}

} // namespace
