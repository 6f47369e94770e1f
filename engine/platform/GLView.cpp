/*
 * Maps between the window's frame pixels and the design coordinates the game works in, and feeds
 * touches to the event dispatcher. Frame size, design size and policy go into
 * updateDesignResolution, which works out the scales and viewport rectangle that the viewport,
 * scissor and touch conversions then share. Touches arrive in frame coordinates, are tracked by
 * platform id in _touches, and leave as one event per call. The methods that issue GL calls do
 * nothing until the context is ready.
 */
#include "engine/platform/GLView.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"

#include <GLES2/gl2.h>
#include <algorithm>
#include <cmath>

namespace engine {

namespace {
GLContextAttrs g_attrs;
}

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) {
    g_attrs = attrs;
}
GLContextAttrs GLView::getGLContextAttrs() {
    return g_attrs;
}

GLView::GLView() = default;

// The view comes back autoreleased, so a caller that wants to keep it has to retain it.
GLView* GLView::createWithoutContext(const Size& frameSize) {
    struct ContextlessView : GLView {};
    auto* v = new ContextlessView();
    v->setFrameSize(frameSize.width, frameSize.height);
    v->autorelease();
    return v;
}

GLView::~GLView() {
    // Gives back the reference dispatchTouches took for each touch still down.
    for (auto& kv : _touches)
        kv.second->release();
    _touches.clear();
}

void GLView::setFrameSize(float width, float height) {
    _frameSize = Size(width, height);
    // Before a design size is set there is nothing to scale to; setDesignResolutionSize does the
    // work later.
    if (_designSize.width > 0 && _designSize.height > 0) updateDesignResolution();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0) return;
    _designSize = Size(width, height);
    _policy = policy;
    updateDesignResolution();
}

// Example with a frame of 1920x1080 and a design of 960x640, so raw scales 2 and 1.6875. NoBorder
// takes 2 and a viewport of 1920x1280 at y -100, cropping top and bottom. ShowAll takes 1.6875 and
// 1620x1080 at x 150, leaving side bars. FixedHeight widens the design to 1138, and FixedWidth
// sets its height to 540.
void GLView::updateDesignResolution() {
    if (_frameSize.width <= 0 || _frameSize.height <= 0 || _designSize.width <= 0 || _designSize.height <= 0)
        return;
    _scaleX = _frameSize.width / _designSize.width;
    _scaleY = _frameSize.height / _designSize.height;
    switch (_policy) {
    case ResolutionPolicy::NoBorder:
        _scaleX = _scaleY = std::max(_scaleX, _scaleY);
        break;
    case ResolutionPolicy::ShowAll:
        _scaleX = _scaleY = std::min(_scaleX, _scaleY);
        break;
    case ResolutionPolicy::FixedHeight:
        _scaleX = _scaleY;
        // Overwrites the design width, yet a later frame change still works out right, because
        // this policy takes its scale from the height alone.
        _designSize.width = std::ceil(_frameSize.width / _scaleX);
        break;
    case ResolutionPolicy::FixedWidth:
        _scaleY = _scaleX;
        _designSize.height = std::ceil(_frameSize.height / _scaleY);
        break;
    case ResolutionPolicy::ExactFit:
        break;
    }
    float vpW = _designSize.width * _scaleX;
    float vpH = _designSize.height * _scaleY;
    _viewPortRect = Rect((_frameSize.width - vpW) / 2, (_frameSize.height - vpH) / 2, vpW, vpH);
    Director* d = Director::getInstance();
    // Only the view the director is using may change its viewport and projection.
    if (d->getOpenGLView() == this) {
        d->setViewport();
        d->setProjection();
    }
}

Size GLView::getVisibleSize() const {
    // Only NoBorder pushes part of the design area off the frame. In the 1920x1080 example the
    // visible part is 960x540.
    if (_policy == ResolutionPolicy::NoBorder && _scaleX > 0 && _scaleY > 0)
        return Size(_frameSize.width / _scaleX, _frameSize.height / _scaleY);
    return _designSize;
}

Vec2 GLView::getVisibleOrigin() const {
    if (_policy == ResolutionPolicy::NoBorder && _scaleX > 0 && _scaleY > 0) {
        Size v = getVisibleSize();
        // The crop is even on both sides: with a design of 960x640 and 960x540 visible, the origin
        // is (0, 50).
        return Vec2((_designSize.width - v.width) / 2, (_designSize.height - v.height) / 2);
    }
    return Vec2::ZERO;
}

void GLView::setViewPortInPoints(float x, float y, float w, float h) {
    if (!isOpenGLReady()) return;
    glViewport(static_cast<GLint>(x * _scaleX + _viewPortRect.origin.x),
               static_cast<GLint>(y * _scaleY + _viewPortRect.origin.y), static_cast<GLsizei>(w * _scaleX),
               static_cast<GLsizei>(h * _scaleY));
}

// The innermost pushed mapping wins; without one, the scale and offset of the screen viewport
// apply.
GLView::ScissorMapping GLView::scissorMapping() const {
    if (!_scissorMappings.empty()) return _scissorMappings.back();
    return {_scaleX, _scaleY, _viewPortRect.origin.x, _viewPortRect.origin.y};
}

// Pair each push with a popScissorMapping, or later scissor boxes keep using this scale and
// origin.
void GLView::pushScissorMapping(float scaleX, float scaleY, float originX, float originY) {
    _scissorMappings.push_back({scaleX, scaleY, originX, originY});
}

void GLView::popScissorMapping() {
    if (!_scissorMappings.empty()) _scissorMappings.pop_back();
}

void GLView::bindDefaultFramebuffer() {
    if (!isOpenGLReady()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebuffer());
    // The GL viewport is not part of the framebuffer binding, so it has to be set again after the
    // switch.
    applyViewport();
}

void GLView::setScissorInPoints(float x, float y, float w, float h) {
    if (!isOpenGLReady()) return;
    ScissorMapping m = scissorMapping();
    // The origin is rounded down and the size up to whole pixels.
    glScissor(static_cast<GLint>(std::floor(x * m.scaleX + m.originX)),
              static_cast<GLint>(std::floor(y * m.scaleY + m.originY)),
              static_cast<GLsizei>(std::ceil(w * m.scaleX)), static_cast<GLsizei>(std::ceil(h * m.scaleY)));
}

bool GLView::isScissorEnabled() const {
    if (!const_cast<GLView*>(this)->isOpenGLReady()) return false;
    return glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
}

// Narrows the clip area to the part of rect inside the current one. An outer span of 0 to 100 with
// an inner one of 80 to 150 leaves 80 to 100. The result must go to endNestedScissor under the
// same scissor mapping, as the saved box is in points.
GLView::ScissorState GLView::beginNestedScissor(const Rect& rect) {
    ScissorState saved;
    if (!isOpenGLReady()) return saved;
    saved.enabled = isScissorEnabled();
    Rect r = rect;
    if (saved.enabled) {
        saved.box = getScissorRect();
        float x0 = std::max(r.getMinX(), saved.box.getMinX());
        float y0 = std::max(r.getMinY(), saved.box.getMinY());
        float x1 = std::min(r.getMaxX(), saved.box.getMaxX());
        float y1 = std::min(r.getMaxY(), saved.box.getMaxY());
        // Areas that do not meet would give a negative size, which glScissor rejects; zero clips
        // everything instead.
        r = Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
    } else {
        glEnable(GL_SCISSOR_TEST);
    }
    setScissorInPoints(r.origin.x, r.origin.y, r.size.width, r.size.height);
    return saved;
}

void GLView::endNestedScissor(const ScissorState& saved) {
    if (!isOpenGLReady()) return;
    if (saved.enabled)
        setScissorInPoints(saved.box.origin.x, saved.box.origin.y, saved.box.size.width,
                           saved.box.size.height);
    else
        glDisable(GL_SCISSOR_TEST);
}

// Undoes the mapping of setScissorInPoints, turning the pixel box GL holds back into points.
Rect GLView::getScissorRect() const {
    if (!const_cast<GLView*>(this)->isOpenGLReady()) return Rect::ZERO;
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    ScissorMapping m = scissorMapping();
    float x = (box[0] - m.originX) / m.scaleX;
    float y = (box[1] - m.originY) / m.scaleY;
    return Rect(x, y, box[2] / m.scaleX, box[3] / m.scaleY);
}

void GLView::applyViewport() {
    if (_designSize.width > 0) setViewPortInPoints(0, 0, _designSize.width, _designSize.height);
}

// Frame y runs down from the top and design y runs up from the bottom, hence the flip. With a
// scale of 1.6875, an x offset of 150 and a design height of 640, the frame point (150, 0) becomes
// (0, 640).
Vec2 GLView::frameToDesign(const Vec2& p) const {
    float x = (p.x - _viewPortRect.origin.x) / _scaleX;
    float yFromTop = (p.y - _viewPortRect.origin.y) / _scaleY;
    return Vec2(x, _designSize.height - yFromTop);
}

Vec2 GLView::designToFrame(const Vec2& p) const {
    return Vec2(p.x * _scaleX + _viewPortRect.origin.x,
                (_designSize.height - p.y) * _scaleY + _viewPortRect.origin.y);
}

// Began creates a Touch for each new id; the other phases update the stored one and skip ids that
// are not down. The touches that remain go out in a single event, and none is sent when nothing
// remains.
void GLView::dispatchTouches(Phase phase, int num, const intptr_t ids[], const float xs[], const float ys[]) {
    std::vector<Touch*> touches;
    for (int i = 0; i < num; ++i) {
        Vec2 view(xs[i], ys[i]);
        Vec2 gl = frameToDesign(view);
        auto it = _touches.find(ids[i]);
        if (phase == Phase::Began) {
            if (it != _touches.end()) continue; // already down
            // With multi-touch off a second finger is not stored, so its moves and its end are
            // skipped as well.
            if (!_multipleTouch && !_touches.empty()) continue;
            auto* t = Touch::create(_nextTouchId++, gl, view);
            // This reference belongs to _touches and is released when the touch ends or is
            // cancelled.
            t->retain();
            _touches[ids[i]] = t;
            touches.push_back(t);
        } else {
            if (it == _touches.end()) continue;
            it->second->setTouchInfo(it->second->getID(), gl, view);
            touches.push_back(it->second);
        }
    }
    if (touches.empty()) return;
    EventTouch event;
    switch (phase) {
    case Phase::Began:
        event.setEventCode(EventTouch::EventCode::Began);
        break;
    case Phase::Moved:
        event.setEventCode(EventTouch::EventCode::Moved);
        break;
    case Phase::Ended:
        event.setEventCode(EventTouch::EventCode::Ended);
        break;
    case Phase::Cancelled:
        event.setEventCode(EventTouch::EventCode::Cancelled);
        break;
    }
    event.setTouches(touches);
    // A listener may call cancelAllTouches, which releases touches held in the map; this extra
    // reference keeps them alive until the dispatch is over.
    for (Touch* t : touches)
        t->retain();
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
    if (phase == Phase::Ended || phase == Phase::Cancelled) {
        for (int i = 0; i < num; ++i) {
            // Looked up again, because a listener may have removed the entry during the dispatch.
            auto it = _touches.find(ids[i]);
            if (it == _touches.end()) continue;
            it->second->release();
            _touches.erase(it);
        }
    }
    for (Touch* t : touches)
        t->release();
}

void GLView::handleTouchesBegin(int num, const intptr_t ids[], const float xs[], const float ys[]) {
    dispatchTouches(Phase::Began, num, ids, xs, ys);
}
void GLView::handleTouchesMove(int num, const intptr_t ids[], const float xs[], const float ys[]) {
    dispatchTouches(Phase::Moved, num, ids, xs, ys);
}
void GLView::handleTouchesEnd(int num, const intptr_t ids[], const float xs[], const float ys[]) {
    dispatchTouches(Phase::Ended, num, ids, xs, ys);
}
void GLView::handleTouchesCancel(int num, const intptr_t ids[], const float xs[], const float ys[]) {
    dispatchTouches(Phase::Cancelled, num, ids, xs, ys);
}

// Takes design coordinates and converts them to frame coordinates, so the touch follows the same
// path as one from the platform.
void GLView::touchBeganAt(intptr_t id, const Vec2& p) {
    Vec2 f = designToFrame(p);
    handleTouchesBegin(1, &id, &f.x, &f.y);
}
void GLView::touchMovedAt(intptr_t id, const Vec2& p) {
    Vec2 f = designToFrame(p);
    handleTouchesMove(1, &id, &f.x, &f.y);
}
void GLView::touchEndedAt(intptr_t id, const Vec2& p) {
    Vec2 f = designToFrame(p);
    handleTouchesEnd(1, &id, &f.x, &f.y);
}
void GLView::touchCancelledAt(intptr_t id, const Vec2& p) {
    Vec2 f = designToFrame(p);
    handleTouchesCancel(1, &id, &f.x, &f.y);
}

// Ids and positions are copied out first, because cancelling erases entries from _touches. The
// positions are already in frame coordinates, as handleTouchesCancel expects.
void GLView::cancelAllTouches() {
    std::vector<intptr_t> ids;
    std::vector<float> xs, ys;
    for (auto& kv : _touches) {
        ids.push_back(kv.first);
        xs.push_back(kv.second->getLocationInView().x);
        ys.push_back(kv.second->getLocationInView().y);
    }
    if (!ids.empty()) handleTouchesCancel(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
}

} // namespace engine
