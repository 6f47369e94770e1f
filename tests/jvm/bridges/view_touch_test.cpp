// The Java part's multi-touch switch reaches the game's view: while it is off a second finger is not
// delivered; the view and the Java part start out agreeing.
#include "jvm/bridges/JvmFixture.h"

#include "AppFramework/TomzelLibrary/systemfunction/android/XNSystemFunction.h"

#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Scene.h"

namespace {

class ViewTouchJava : public jvmtest::JvmPageTest {
protected:
    void SetUp() override {
        JvmPageTest::SetUp();
        auto* director = engine::Director::getInstance();
        director->runWithScene(engine::Scene::create());
        step(1);
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++_began;
            return true;
        };
        director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    }
    // Two fingers down, then both up; the number of fingers the game saw begin.
    int twoFingers() {
        _began = 0;
        view()->touchBeganAt(1, engine::Vec2(200, 400));
        view()->touchBeganAt(2, engine::Vec2(400, 600));
        view()->touchEndedAt(1, engine::Vec2(200, 400));
        view()->touchEndedAt(2, engine::Vec2(400, 600));
        step(1);
        return _began;
    }
    int _began = 0;
};

TEST_F(ViewTouchJava, TheSwitchDecidesWhetherASecondFingerReachesTheGame) {
    XNSystemFunction system;
    EXPECT_EQ(system.isMultipleTouchEnabled(), view()->isMultipleTouchEnabled()) << "the defaults agree";
    EXPECT_EQ(twoFingers(), 2);

    system.setMultipleTouchEnabled(false);
    step(1);
    EXPECT_FALSE(view()->isMultipleTouchEnabled());
    EXPECT_EQ(twoFingers(), 1) << "one finger only while the switch is off";

    system.setMultipleTouchEnabled(true);
    step(1);
    EXPECT_TRUE(view()->isMultipleTouchEnabled());
    EXPECT_EQ(twoFingers(), 2);
    EXPECT_EQ(callsOf("XNSystemFunction.setMultipleTouchEnabled"),
              (std::vector<std::string>{"false", "true"}));
}

} // namespace
