/*
 * Renders a node tree off screen at once and hands back the pixels as an image. Both public
 * functions work out a pixel size and the transforms that place the content, then share one helper
 * that draws into a render texture and reads it back. A node capture moves the node by its parent
 * transform, while a screen capture leaves the scene in place and changes the projection instead.
 */
#include "engine/scene/Capture.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"

#include <cmath>

namespace engine {
namespace utils {

namespace {
Image* drawInto(int width, int height, const Mat4* projection, const Color4F& clear, Node* node,
                const Mat4& parentTransform) {
    // The stencil part of the depth format gives clipping nodes inside the captured tree a buffer
    // to work with.
    RenderTexture* rt =
        RenderTexture::create(width, height, Texture2D::PixelFormat::RGBA8888, gl::DEPTH24_STENCIL8);
    if (!rt) return nullptr;
    if (projection) rt->setProjection(*projection);
    rt->beginWithClear(clear.r, clear.g, clear.b, clear.a, 1, 0);
    // The dirty flag makes the node recompute its transform from the parent transform given here,
    // which is not its usual parent's.
    node->visit(Director::getInstance()->getRenderer(), parentTransform, FLAGS_TRANSFORM_DIRTY);
    rt->end();
    Image* image = rt->newImage(true); // renders first
    if (image) image->autorelease();
    return image;
}
} // namespace

Image* captureNode(Node* node, float scale) {
    if (!node) return nullptr;
    Size s = node->getContentSize();
    // Fractions are cut off: a width of 33 at scale 0.5 gives 16 pixels.
    int w = static_cast<int>(s.width * scale), h = static_cast<int>(s.height * scale);
    if (w <= 0 || h <= 0) {
        logMessage(LogLevel::Warn, "capture", "captureNode: empty size %dx%d", w, h);
        return nullptr;
    }
    // Undo the node's own placement so its content box lands on the image.
    Mat4 parent = Mat4::scaling(scale, scale) * node->getNodeToParentTransform().getInversed();
    return drawInto(w, h, nullptr, Color4F(0, 0, 0, 0), node, parent);
}

Image* captureScreen() {
    Director* d = Director::getInstance();
    GLView* view = d->getOpenGLView();
    Scene* scene = d->getRunningScene();
    if (!view || !view->isOpenGLReady()) return nullptr;
    Size frame = view->getFrameSize();
    int w = static_cast<int>(frame.width), h = static_cast<int>(frame.height);
    // The screen's fit: design point p lands on frame pixel p * scale + viewport origin.
    const Rect& vp = view->getViewPortRect();
    float sx = view->getScaleX(), sy = view->getScaleY();
    // Solves the fit for the frame's edges. With frame width 1000, viewport x 100 and scale 2, the
    // range is -50 to 450, so design x 0 lands on pixel 100.
    Mat4 projection = Mat4::orthographic(-vp.origin.x / sx, (frame.width - vp.origin.x) / sx,
                                         -vp.origin.y / sy, (frame.height - vp.origin.y) / sy, -1024, 1024);
    if (!scene) scene = Scene::create();
    return drawInto(w, h, &projection, d->getRenderer()->getClearColor(), scene, Mat4::IDENTITY);
}

} // namespace utils
} // namespace engine
