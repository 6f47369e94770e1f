/*
 * Runs one page through its whole life on the plain engine fixture: it is built from the layout
 * file, put into a running scene, touched through the view and then animated. The timeline is
 * attached to the root as an action before the first step, so that later steps can advance it.
 */
#include "support/EngineTest.h"

#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/studio/LayoutReader.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/Button.h"

using namespace engine;

namespace {

const std::string kPage = std::string(RINK_SOURCE_DIR) + "/tests/engine/studio/fixtures/page.csb";

// Pages also work on a view without GL (game logic tests): they build, take touches and animate.
class HeadlessPageTest : public enginetest::EngineTest {};

TEST_F(HeadlessPageTest, PageWorksWithoutAGLContext) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Node* root = studio::LayoutReader::getInstance()->createNode(kPage);
    ASSERT_NE(root, nullptr);
    auto* timeline = studio::LayoutReader::getInstance()->createTimeline(kPage);
    root->runAction(timeline);
    scene->addChild(root);
    Director::getInstance()->step(1);
    auto* play = dynamic_cast<ui::Button*>(root->findNodeByName("btn_play"));
    ASSERT_NE(play, nullptr);
    int ended = 0;
    play->addTouchEventListener([&](Ref*, ui::Widget::TouchEventType t) {
        if (t == ui::Widget::TouchEventType::ENDED) ++ended;
    });
    // btn_play: 120 x 60 scaled (1.5, 2), rotated 10 degrees, centred at (300, 300) on the screen.
    GLView* view = Director::getInstance()->getOpenGLView();
    // Both calls use touch id 1 and the same point, so they form one press and release on the
    // button.
    view->touchBeganAt(1, Vec2(300, 300));
    view->touchEndedAt(1, Vec2(300, 300));
    EXPECT_EQ(ended, 1);
    timeline->play("in", false);
    Director::getInstance()->step(30);
    // The layout file gives the button an opacity of 200, so 255 shows that the animation moved
    // it.
    EXPECT_EQ(play->getOpacity(), 255);
    EXPECT_FALSE(logs().contains("Assert failed"));
}

} // namespace
