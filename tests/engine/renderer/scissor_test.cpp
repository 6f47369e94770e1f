/*
 * Checks clipping by scissor box, on the screen, inside a render texture, and in the renderer's
 * skipping of draws that cannot show. A small node brackets its children with two custom commands
 * that change the scissor state when the queue runs, not when the node is visited. Nesting works
 * because an inner node's first command then finds the outer box already set. What the box means
 * in pixels depends on the target being drawn to.
 */
#include "support/GLTest.h"

#include "engine/director/Director.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

#include <GLES2/gl2.h>

using namespace engine;
using enginetest::colorNear;

namespace {

const Color4B kRed(255, 0, 0, 255);
const Color4B kBlack(0, 0, 0, 255);

// Clips its children to a rectangle in points the way a scrolling grid does: a command before the children
// saves the parent box and intersects with it, one after restores it.
class ScissorNode : public Node {
public:
    static ScissorNode* create(const Rect& rect) {
        auto* n = new ScissorNode();
        n->init();
        n->_rect = rect;
        n->autorelease();
        return n;
    }
    using Node::visit;
    // Queues the opening command, the children, then the closing command. The bracket relies on
    // queue order, so it holds for children with this node's global z; another value would sort
    // their draws out of it.
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override {
        if (!_visible) return;
        uint32_t flags = processParentFlags(parentTransform, parentFlags);
        Director* d = Director::getInstance();
        // Children may read the model-view matrix from the director's stack, so this node's
        // transform has to be on it during their visits and off again before returning.
        d->pushMatrix(MatrixStackType::ModelView);
        d->loadMatrix(MatrixStackType::ModelView, _modelViewTransform);
        _before.init(_globalZOrder);
        // The commands are members and capture this, so the node must outlive the render that runs
        // them. They are also reused by each visit, which allows one visit per render.
        _before.func = [this] { onBefore(); };
        renderer->addCommand(&_before);
        for (Node* c : _children)
            c->visit(renderer, _modelViewTransform, flags);
        _after.init(_globalZOrder);
        _after.func = [this] { onAfter(); };
        renderer->addCommand(&_after);
        d->popMatrix(MatrixStackType::ModelView);
    }

private:
    void onBefore() {
        GLView* v = Director::getInstance()->getOpenGLView();
        // Remembers whether a box was active, which decides how the closing command undoes this
        // one.
        _restore = v->isScissorEnabled();
        if (!_restore) {
            glEnable(GL_SCISSOR_TEST);
            v->setScissorInPoints(_rect.origin.x, _rect.origin.y, _rect.size.width, _rect.size.height);
            return;
        }
        _parent = v->getScissorRect();
        if (_rect.intersectsRect(_parent)) {
            // For an outer box of 100 to 300 and an inner one of 250 to 450 on both axes, this
            // gives 250 to 300: a 50 by 50 box at (250, 250).
            float x = std::max(_rect.getMinX(), _parent.getMinX()),
                  y = std::max(_rect.getMinY(), _parent.getMinY());
            float x2 = std::min(_rect.getMaxX(), _parent.getMaxX()),
                  y2 = std::min(_rect.getMaxY(), _parent.getMaxY());
            v->setScissorInPoints(x, y, x2 - x, y2 - y);
        }
    }
    // Leaves the scissor state as the opening command found it: the parent's box inside a nested
    // clip, otherwise no test at all, so that later draws are not cut.
    void onAfter() {
        GLView* v = Director::getInstance()->getOpenGLView();
        if (_restore)
            v->setScissorInPoints(_parent.origin.x, _parent.origin.y, _parent.size.width,
                                  _parent.size.height);
        else
            glDisable(GL_SCISSOR_TEST);
    }
    Rect _rect, _parent;
    bool _restore = false;
    CustomCommand _before, _after;
};

class ScissorTest : public enginetest::ScreenTest {
protected:
    // The larger of 1080/640 and 1920/960 is 2. The 640-point design is then 1280 pixels wide, 200
    // more than the frame, and half of that hangs off each side.
    Size frameSize() const override { return {1080, 1920}; } // scale 2, viewport origin x -100
};

TEST_F(ScissorTest, ChildrenDrawOnlyInsideTheBoxAndNestedBoxesIntersect) {
    ScissorNode* outer = ScissorNode::create(Rect(100, 100, 200, 200));
    // The layer fills the whole design area, so the edges seen below come from the clip and not
    // from the layer.
    outer->addChild(LayerColor::create(kRed, 640, 960));
    ScissorNode* inner = ScissorNode::create(Rect(250, 250, 200, 200)); // overlaps (250..300, 250..300)
    inner->addChild(LayerColor::create(Color4B(0, 0, 255, 255), 640, 960));
    outer->addChild(inner);
    show(outer);
    LayerColor* after = LayerColor::create(Color4B(0, 255, 0, 255), 20, 20); // drawn after: unclipped
    after->setPosition(500, 800);
    show(after);
    drawFrame();
    EXPECT_TRUE(colorNear(pixelAt(150, 150), kRed));
    EXPECT_TRUE(colorNear(pixelAt(101, 101), kRed));
    EXPECT_TRUE(colorNear(pixelAt(98, 150), kBlack));
    EXPECT_TRUE(colorNear(pixelAt(150, 302), kBlack));
    EXPECT_TRUE(colorNear(pixelAt(275, 275), Color4B(0, 0, 255, 255)));
    EXPECT_TRUE(colorNear(pixelAt(320, 320), kBlack)); // inner box outside the outer one
    EXPECT_TRUE(colorNear(pixelAt(510, 810), Color4B(0, 255, 0, 255)));
    EXPECT_FALSE(view()->isScissorEnabled());
}

// A render texture has neither the screen's scale of 2 nor its offset of -100. With the screen's
// mapping the box would start at pixel row 200, and the point (150, 150) would stay empty.
TEST_F(ScissorTest, TheBoxIsInTheRenderTexturesPixelsWhenDrawnIntoOne) {
    RenderTexture* rt = RenderTexture::create(400, 400);
    ScissorNode* clip = ScissorNode::create(Rect(100, 100, 200, 200));
    clip->addChild(LayerColor::create(kRed, 640, 960));
    // Visiting queues commands that point into this node, and newImage runs them later, so the
    // node is held until the image has been read.
    clip->retain();
    rt->beginWithClear(0, 0, 0, 0);
    clip->visit();
    rt->end();
    Image* img = rt->newImage();
    EXPECT_TRUE(colorNear(imagePixel(img, 150, 150), kRed));
    EXPECT_TRUE(colorNear(imagePixel(img, 101, 298), kRed));
    EXPECT_TRUE(colorNear(imagePixel(img, 98, 150), Color4B(0, 0, 0, 0)));
    EXPECT_TRUE(colorNear(imagePixel(img, 150, 302), Color4B(0, 0, 0, 0)));
    img->release();
    clip->release();
}

TEST_F(ScissorTest, DrawsWhollyOutsideTheBoxAreLeftOutAndTheFrameIsTheSame) {
    // Box (100, 100)-(300, 300) in points: frame pixels x 100..500, y 200..600. Each sprite (10 x 10
    // points, a texture of its own) is one draw call.
    struct Case {
        Vec2 centre;
        bool drawn;
    };
    const Case cases[] = {
        {{150, 150}, true},  // inside
        {{304, 150}, true},  // one point inside the right edge
        {{305, 150}, false}, // ends on the right edge
        {{150, 400}, false}, // above
        {{50, 50}, false},   // below and to the left
        {{200, 95}, false},  // ends on the bottom edge
        {{200, 96}, true},   // one point over the bottom edge
    };
    ScissorNode* clip = ScissorNode::create(Rect(100, 100, 200, 200));
    int k = 0;
    for (const Case& c : cases) {
        // Each sprite gets its own red value, 40 + 30 * k: the second is 70 and the seventh 220,
        // which the last checks use to tell them apart. Separate textures also keep the draws from
        // merging, so batches can be counted per sprite.
        Sprite* s =
            Sprite::createWithTexture(solidTexture(Color4B(uint8_t(40 + 30 * k++), 200, 50, 255), 10, 10));
        ASSERT_NE(s, nullptr);
        s->setPosition(c.centre);
        clip->addChild(s);
    }
    show(clip);
    Renderer* renderer = Director::getInstance()->getRenderer();
    std::vector<uint8_t> frames[2];
    // The same scene is drawn with skipping off and then on. Seven draws become three plus four
    // skipped, and the bool also picks the slot in frames.
    for (bool savings : {false, true}) {
        renderer->setDrawOnlyVisible(savings);
        drawFrame();
        frames[savings] = view()->readPixels(0, 0, 1080, 1920);
        EXPECT_EQ(renderer->getDrawnBatches(), savings ? 3u : 7u) << savings;
        EXPECT_EQ(renderer->getSkippedDraws(), savings ? 4u : 0u) << savings;
    }
    renderer->setDrawOnlyVisible(true);
    // Compares whole frames byte by byte, so a wrongly skipped sprite would show even if it had
    // just a few visible pixels.
    EXPECT_TRUE(frames[0] == frames[1]);
    // x = 299.5 is frame pixel 299.5 * 2 - 100 = 499, the last column inside the box, where the
    // sprite reaches in by a single point.
    EXPECT_TRUE(colorNear(pixelAt(299.5f, 150), Color4B(70, 200, 50, 255)));
    EXPECT_TRUE(colorNear(pixelAt(200, 100.5f), Color4B(220, 200, 50, 255)));
    EXPECT_TRUE(colorNear(pixelAt(150, 150), Color4B(40, 200, 50, 255)));
}

} // namespace
