/*
 * Adds real drawing and pixel reading to the engine fixture. SetUp swaps the base's view for a
 * headless one that discards its frames, so a test must turn discarding off, for one frame or for
 * good, before it reads pixels. Positions are given in design coordinates and converted to frame
 * pixels by the view. The fixture holds its own references to the view and the scene, which lets
 * TearDown choose when each one goes.
 */
#include "support/GLTest.h"

#include "engine/director/Director.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Scene.h"

#include <cmath>
#include <cstdlib>

namespace enginetest {

void GLTest::SetUp() {
    EngineTest::SetUp();
    engine::Size frame = frameSize();
    _view = engine::HeadlessGLView::create(frame);
    ASSERT_NE(_view, nullptr) << "no headless GL context";
    // The director's reference ends in the base TearDown; this one keeps the view alive past that
    // point.
    _view->retain();
    _view->setDesignResolutionSize(640, 960, engine::ResolutionPolicy::NoBorder);
    _view->setFramesDiscarded(true);
    engine::Director::getInstance()->setOpenGLView(_view);
}

void GLTest::TearDown() {
    auto* director = engine::Director::getInstance();
    director->reset(); // purges the caches while the context is still current
    if (_scene) _scene->release();
    _scene = nullptr;
    EngineTest::TearDown();
    // Released last, because the base TearDown still resets the director and empties the
    // autorelease pool, and textures freed there need the context.
    if (_view) _view->release();
    _view = nullptr;
}

// Later calls return the same scene, so nodes shown one after another gather in it.
engine::Scene* GLTest::scene() {
    if (!_scene) {
        _scene = engine::Scene::create();
        _scene->retain();
        engine::Director::getInstance()->runWithScene(_scene);
    }
    return _scene;
}

void GLTest::show(engine::Node* node) {
    scene()->addChild(node);
}

void GLTest::drawFrame() {
    engine::Director::getInstance()->step(1);
}

void GLTest::drawScreenFrame() {
    // The old setting is put back rather than forced to true, so a call after drawToScreen()
    // leaves discarding off.
    const bool discarding = _view->areFramesDiscarded();
    _view->setFramesDiscarded(false);
    drawFrame();
    _view->setFramesDiscarded(discarding);
}

void GLTest::drawToScreen() {
    _view->setFramesDiscarded(false);
}

void ScreenTest::SetUp() {
    GLTest::SetUp();
    // A failed assertion in GLTest::SetUp() returns only from that function, so the view can still
    // be null here.
    if (view()) drawToScreen();
}

engine::Color4B GLTest::pixelAt(const engine::Vec2& p) const {
    engine::Vec2 f = _view->designToFrame(p);
    return _view->readPixel(static_cast<int>(std::floor(f.x)), static_cast<int>(std::floor(f.y)));
}

std::vector<uint8_t> GLTest::region(const engine::Rect& r, int* width, int* height) const {
    // Frame rows count downwards, so the rectangle's largest y gives the top row. Rounding
    // outwards keeps partly covered pixels: at one frame pixel per design unit, x from 10.5 to
    // 20.2 becomes 10 to 21, a width of 11.
    engine::Vec2 topLeft = _view->designToFrame(engine::Vec2(r.getMinX(), r.getMaxY()));
    engine::Vec2 bottomRight = _view->designToFrame(engine::Vec2(r.getMaxX(), r.getMinY()));
    int x0 = static_cast<int>(std::floor(topLeft.x)), y0 = static_cast<int>(std::floor(topLeft.y));
    int x1 = static_cast<int>(std::ceil(bottomRight.x)), y1 = static_cast<int>(std::ceil(bottomRight.y));
    *width = x1 - x0;
    *height = y1 - y0;
    return _view->readPixels(x0, y0, *width, *height);
}

std::string GLTest::writeImage(const std::string& name, int w, int h, const engine::Color4B& c,
                               bool withAlpha) const {
    std::vector<uint8_t> px;
    px.reserve(static_cast<size_t>(w) * h * 4);
    for (int i = 0; i < w * h; ++i)
        px.insert(px.end(), {c.r, c.g, c.b, c.a});
    auto* img = new engine::Image();
    std::string path = tempDir() + "/" + name;
    bool ok = img->initWithRawData(px.data(), px.size(), w, h) && img->saveToFile(path, !withAlpha);
    img->release();
    // An ASSERT cannot be used in a function that returns a value, so the path is returned even
    // when writing failed.
    EXPECT_TRUE(ok) << "cannot write " << path;
    return path;
}

engine::Color4B GLTest::imagePixelFromTop(const engine::Image* img, int x, int y) {
    // Expects four bytes per pixel and no row padding: with width 4, the pixel at (1, 2) starts at
    // byte (2 * 4 + 1) * 4 = 36. Coordinates are not range-checked.
    const unsigned char* p = img->getData() + (static_cast<size_t>(y) * img->getWidth() + x) * 4;
    return engine::Color4B(p[0], p[1], p[2], p[3]);
}

engine::Color4B GLTest::imagePixel(const engine::Image* img, int x, int y) {
    // Flips the row: with height 10, y = 0 reads row 9 from the top.
    return imagePixelFromTop(img, x, img->getHeight() - 1 - y);
}

engine::Texture2D* GLTest::solidTexture(const engine::Color4B& c, int w, int h) {
    std::vector<uint8_t> px;
    px.reserve(static_cast<size_t>(w) * h * 4);
    for (int i = 0; i < w * h; ++i)
        px.insert(px.end(), {c.r, c.g, c.b, c.a});
    auto* t = new engine::Texture2D();
    t->initWithData(px.data(), px.size(), engine::Texture2D::PixelFormat::RGBA8888, w, h,
                    engine::Size(static_cast<float>(w), static_cast<float>(h)));
    // A caller that needs the texture after the pool is next cleared must retain it.
    t->autorelease();
    return t;
}

::testing::AssertionResult colorNear(const engine::Color4B& a, const engine::Color4B& e, int tol) {
    // The channels widen to int before subtracting, so the order does not matter. With a tolerance
    // of 2, 253 against 255 passes and 252 fails.
    if (std::abs(a.r - e.r) <= tol && std::abs(a.g - e.g) <= tol && std::abs(a.b - e.b) <= tol &&
        std::abs(a.a - e.a) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << int(a.r) << "," << int(a.g) << "," << int(a.b) << "," << int(a.a) << ") expected ("
           << int(e.r) << "," << int(e.g) << "," << int(e.b) << "," << int(e.a) << ") within " << tol;
}

} // namespace enginetest
