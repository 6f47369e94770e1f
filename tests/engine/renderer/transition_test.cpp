#include "support/GLTest.h"

#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Transition.h"

#include <string>
#include <vector>

using namespace engine;
using enginetest::colorNear;

namespace {

// A scene of one colour that records its lifecycle calls.
class ColorScene : public Scene {
public:
    static ColorScene* create(const Color4B& c, std::vector<std::string>* log, const char* name) {
        auto* s = new ColorScene();
        s->init();
        s->_log = log;
        s->_name = name;
        s->addChild(LayerColor::create(c));
        s->autorelease();
        return s;
    }
    void onEnter() override {
        Scene::onEnter();
        _log->push_back(_name + " enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        _log->push_back(_name + " enterDidFinish");
    }
    void onExitTransitionDidStart() override {
        Scene::onExitTransitionDidStart();
        _log->push_back(_name + " exitDidStart");
    }
    void onExit() override {
        Scene::onExit();
        _log->push_back(_name + " exit");
    }

private:
    std::vector<std::string>* _log = nullptr;
    std::string _name;
};

class TransitionTest : public enginetest::ScreenTest {
protected:
    Director* director() { return Director::getInstance(); }
    std::vector<std::string> calls;
};

TEST_F(TransitionTest, FadeThroughBlackTakesOneSecondAndHandsOver) {
    ColorScene* a = ColorScene::create(Color4B(255, 0, 0, 255), &calls, "a");
    director()->runWithScene(a);
    drawFrame();
    ColorScene* b = ColorScene::create(Color4B(0, 255, 0, 255), &calls, "b");
    TransitionFade* fade = TransitionFade::create(1.0f, b);
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(fade->isTransition());
    calls.clear();
    director()->replaceScene(fade);
    EXPECT_TRUE(director()->isRunningSceneTransition());
    drawFrame(); // the fade starts
    EXPECT_EQ(calls, (std::vector<std::string>{"a exitDidStart", "b enter"}));
    EXPECT_TRUE(colorNear(pixelAt(320, 480), Color4B(255, 0, 0, 255), 10));
    director()->step(15); // a quarter: red half covered
    EXPECT_TRUE(colorNear(pixelAt(320, 480), Color4B(128, 0, 0, 255), 12));
    director()->step(15); // half way: all black
    EXPECT_TRUE(colorNear(pixelAt(320, 480), Color4B(0, 0, 0, 255), 12));
    director()->step(15); // three quarters: green coming back
    EXPECT_TRUE(colorNear(pixelAt(320, 480), Color4B(0, 128, 0, 255), 12));
    EXPECT_TRUE(director()->isRunningSceneTransition());
    EXPECT_EQ(director()->getRunningScene(), fade);
    int frames = 0;
    while (director()->isRunningSceneTransition() && frames < 30) {
        drawFrame();
        ++frames;
    }
    // 60 frames of 1/60 s after the start, then the hand-over.
    EXPECT_GE(frames, 15);
    EXPECT_LE(frames, 17);
    EXPECT_EQ(director()->getRunningScene(), b);
    EXPECT_EQ(calls, (std::vector<std::string>{"a exitDidStart", "b enter", "a exit", "b enterDidFinish"}));
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(320, 480), Color4B(0, 255, 0, 255), 2));
    EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
}

TEST_F(TransitionTest, FadeThroughWhite) {
    director()->runWithScene(ColorScene::create(Color4B(255, 0, 0, 255), &calls, "a"));
    drawFrame();
    director()->replaceScene(TransitionFade::create(
        0.5f, ColorScene::create(Color4B(0, 0, 255, 255), &calls, "b"), Color3B::WHITE));
    director()->step(16); // half of 0.5 s
    EXPECT_TRUE(colorNear(pixelAt(320, 480), Color4B(255, 255, 255, 255), 12));
    EXPECT_FALSE(director()->getEventDispatcher()->isEnabled()); // no touches during the fade
}

TEST_F(TransitionTest, FirstSceneCanFadeInAndPushKeepsTheOldScene) {
    ColorScene* a = ColorScene::create(Color4B(255, 0, 0, 255), &calls, "a");
    director()->runWithScene(TransitionFade::create(1.0f, a));
    director()->step(70);
    EXPECT_EQ(director()->getRunningScene(), a);
    ColorScene* b = ColorScene::create(Color4B(0, 255, 0, 255), &calls, "b");
    director()->pushScene(TransitionFade::create(1.0f, b));
    director()->step(70);
    EXPECT_EQ(director()->getRunningScene(), b);
    EXPECT_EQ(director()->getSceneCount(), 2u);
    calls.clear();
    director()->popScene();
    drawFrame();
    EXPECT_EQ(director()->getRunningScene(), a);
    EXPECT_EQ(calls, (std::vector<std::string>{"b exitDidStart", "b exit", "a enter", "a enterDidFinish"}));
}

} // namespace
