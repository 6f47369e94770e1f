/*
 * Runs a container panel: it keeps an optional colour sprite and background image behind its
 * children, places child widgets by alignment, and can clip what they draw. Changes to the child
 * list, size or layout type just set a dirty flag; the next visit of a visible panel runs doLayout
 * before the children are visited, so several changes cost one pass. Both backgrounds are
 * protected children, kept apart from the list that doLayout walks. With clipping on, visit
 * brackets the children's render commands between two callbacks that narrow and then restore the
 * scissor.
 */
#include "engine/ui/Layout.h"

#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Sprite.h"

#include <GLES2/gl2.h>
#include <algorithm>
#include <cmath>
#include <memory>

namespace engine::ui {

Layout::~Layout() = default;

// The colour sprite goes in at order -2 and the image at -1, so the image covers the colour and
// both lie behind children of order 0. The sprite starts hidden because the colour type starts as
// NONE. The anchor and _ignoreSize are set after Widget::init, so the panel's values are the ones
// that stand.
bool Layout::init() {
    _colorRenderer = Sprite::create();
    if (!_colorRenderer) return false;
    _colorRenderer->setAnchorPoint(Vec2::ZERO);
    _colorRenderer->setVisible(false);
    addProtectedChild(_colorRenderer, -2);
    _backgroundImage.create(this, -1);
    if (!Widget::init()) return false;
    setAnchorPoint(Vec2::ZERO);
    _ignoreSize = false;
    return true;
}

// Nothing moves here; the children are placed on the next visit, or earlier if doLayout is called
// directly.
void Layout::setLayoutType(Type type) {
    _layoutType = type;
    requestDoLayout();
}

// ---- background ----

void Layout::setBackGroundColorType(BackGroundColorType type) {
    _colorType = type;
    updateBackgroundColorRenderer();
}

void Layout::setBackGroundColor(const Color3B& color) {
    _backgroundColor = color;
    // Choosing a colour is enough to show it: NONE turns into SOLID here. To hide the colour
    // again, call setBackGroundColorType with NONE after this, not before.
    if (_colorType == BackGroundColorType::NONE) _colorType = BackGroundColorType::SOLID;
    updateBackgroundColorRenderer();
}

void Layout::setBackGroundColorOpacity(uint8_t opacity) {
    _backgroundOpacity = opacity;
    updateBackgroundColorRenderer();
}

// Pushes the whole colour state into the sprite at once, so the setters can be called in any
// order. The panel's displayed opacity and colour are handed down last, after the sprite's own
// values are in place.
void Layout::updateBackgroundColorRenderer() {
    if (!_colorRenderer) return;
    _colorRenderer->setVisible(_colorType == BackGroundColorType::SOLID);
    _colorRenderer->setColor(_backgroundColor);
    _colorRenderer->setOpacity(_backgroundOpacity);
    _colorRenderer->updateDisplayedOpacity(_displayedOpacity);
    _colorRenderer->updateDisplayedColor(_displayedColor);
}

// The new sprite knows nothing of the panel's size, so adaptRenderers follows the load to stretch
// it over the panel.
void Layout::setBackGroundImage(const std::string& file, TextureResType type) {
    _backgroundImage.load(file, type);
    adaptRenderers();
}

void Layout::removeBackGroundImage() {
    _backgroundImage.load("", TextureResType::LOCAL);
}

// Brings both backgrounds to the current content size and asks for a new layout, since positions
// measured from the right, the top or the middle depend on that size.
void Layout::adaptRenderers() {
    if (_colorRenderer) _colorRenderer->setTextureRect(Rect(Vec2::ZERO, _contentSize));
    if (_backgroundImage.getSprite()) _backgroundImage.fit(_contentSize, true);
    requestDoLayout();
}

// ---- children ----

void Layout::addChild(Node* child, int localZOrder) {
    Widget::addChild(child, localZOrder);
    requestDoLayout();
}

void Layout::addChild(Node* child, int localZOrder, int tag) {
    Widget::addChild(child, localZOrder, tag);
    requestDoLayout();
}

void Layout::addChild(Node* child, int localZOrder, const std::string& name) {
    Widget::addChild(child, localZOrder, name);
    requestDoLayout();
}

void Layout::removeChild(Node* child, bool cleanup) {
    Widget::removeChild(child, cleanup);
    requestDoLayout();
}

// ---- relative layout ----

void Layout::doLayout() {
    // Cleared before the type check, so an absolute panel does not stay dirty and come back here
    // on every visit.
    _doLayoutDirty = false;
    if (_layoutType != Type::RELATIVE) return;
    const float W = _contentSize.width, H = _contentSize.height;
    for (Node* child : _children) {
        auto* w = dynamic_cast<Widget*>(child);
        if (!w) continue;
        auto* p = dynamic_cast<RelativeLayoutParameter*>(w->getLayoutParameter());
        // Widgets without a relative parameter, or with alignment NONE, keep the position they
        // have, as do children that are not widgets.
        if (!p || p->getAlign() == RelativeLayoutParameter::RelativeAlign::NONE) continue;
        const Margin& m = p->getMargin();
        // The size as drawn, scale included. The absolute value keeps a mirrored widget (negative
        // scale) from getting a negative width.
        float cw = w->getContentSize().width * std::fabs(w->getScaleX());
        float ch = w->getContentSize().height * std::fabs(w->getScaleY());
        Vec2 ap = w->isIgnoreAnchorPointForPosition() ? Vec2::ZERO : w->getAnchorPoint();
        // Each value is where the anchor must go for the widget's edge or middle to land in place.
        // With W 400, a widget 100 wide, anchor x 0.5 and a right margin of 10, right is 400 - 10
        // - 50 = 340, so the widget spans 290 to 390. The centred values take no account of
        // margins.
        float left = m.left + ap.x * cw;
        float right = W - m.right - (1 - ap.x) * cw;
        float midX = W / 2 + (ap.x - 0.5f) * cw;
        float top = H - m.top - (1 - ap.y) * ch;
        float bottom = m.bottom + ap.y * ch;
        float midY = H / 2 + (ap.y - 0.5f) * ch;
        using A = RelativeLayoutParameter::RelativeAlign;
        Vec2 pos = w->getPosition();
        switch (p->getAlign()) {
        case A::PARENT_TOP_LEFT:
            pos = {left, top};
            break;
        case A::PARENT_TOP_CENTER_HORIZONTAL:
            pos = {midX, top};
            break;
        case A::PARENT_TOP_RIGHT:
            pos = {right, top};
            break;
        case A::PARENT_LEFT_CENTER_VERTICAL:
            pos = {left, midY};
            break;
        case A::CENTER_IN_PARENT:
            pos = {midX, midY};
            break;
        case A::PARENT_RIGHT_CENTER_VERTICAL:
            pos = {right, midY};
            break;
        case A::PARENT_LEFT_BOTTOM:
            pos = {left, bottom};
            break;
        case A::PARENT_BOTTOM_CENTER_HORIZONTAL:
            pos = {midX, bottom};
            break;
        case A::PARENT_RIGHT_BOTTOM:
            pos = {right, bottom};
            break;
        case A::NONE:
            break;
        }
        w->setPosition(pos);
    }
}

// ---- drawing and clipping ----

Rect Layout::getWorldRect() const {
    // All four corners are needed because a rotation can make any of them the outermost: a 100 by
    // 50 panel turned by 90 degrees gives bounds of 50 by 100.
    Mat4 t = getNodeToWorldTransform();
    Vec2 c[4] = {t.transformPoint(Vec2(0, 0)), t.transformPoint(Vec2(_contentSize.width, 0)),
                 t.transformPoint(Vec2(0, _contentSize.height)),
                 t.transformPoint(Vec2(_contentSize.width, _contentSize.height))};
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (const Vec2& p : c) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// The panel has nothing of its own to draw; its backgrounds are nodes that draw themselves.
void Layout::draw(Renderer*, const Mat4&, uint32_t) {}

void Layout::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    // Runs before the children are visited, so they are drawn at their new places in this same
    // frame. A hidden panel returns above and stays dirty until it is shown.
    if (_doLayoutDirty) doLayout();
    if (!_clippingEnabled) {
        Widget::visit(renderer, parentTransform, parentFlags);
        return;
    }
    uint32_t flags = processParentFlags(parentTransform, parentFlags);
    Vec2 c0 = _modelViewTransform.transformPoint(Vec2(0, 0));
    Vec2 c1 = _modelViewTransform.transformPoint(Vec2(_contentSize.width, _contentSize.height));
    Rect clip(std::min(c0.x, c1.x), std::min(c0.y, c1.y), std::fabs(c1.x - c0.x), std::fabs(c1.y - c0.y));
    // What the scissor was before this panel, restored after its children.
    auto saved = std::make_shared<GLView::ScissorState>();
    // The scissor must change when the queued commands run, not during this visit. The rectangle
    // is captured by value, and the shared state carries the old scissor from this callback to the
    // closing one, outliving the visit itself.
    renderer->addCallback(
        [clip, saved] {
            GLView* view = Director::getInstance()->getOpenGLView();
            if (view) *saved = view->beginNestedScissor(clip);
        },
        _globalZOrder, ClipEffect::Opens, true);
    Director* director = Director::getInstance();
    director->pushMatrix(MatrixStackType::ModelView);
    director->loadMatrix(MatrixStackType::ModelView, _modelViewTransform);
    visitChildrenAndProtected(renderer, flags);
    director->popMatrix(MatrixStackType::ModelView);
    renderer->addCallback(
        [saved] {
            GLView* view = Director::getInstance()->getOpenGLView();
            if (view) view->endNestedScissor(*saved);
        },
        _globalZOrder, ClipEffect::Closes, true);
}

} // namespace engine::ui
