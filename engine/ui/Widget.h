#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Vector.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Node.h"

#include <functional>
#include <string>

namespace engine {
class Event;
class Touch;
} // namespace engine

namespace engine::ui {

// Space kept around a widget by a relative layout: left, top, right, bottom.
struct Margin {
    float left = 0, top = 0, right = 0, bottom = 0;
    constexpr Margin() = default;
    constexpr Margin(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
    bool operator==(const Margin& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const Margin& o) const { return !(*this == o); }
};

// How a panel places a widget. Only relative panels read it; in an absolute panel it is kept but unused.
class LayoutParameter : public Ref {
public:
    enum class Type { NONE, RELATIVE };
    static LayoutParameter* create();
    Type getLayoutType() const { return _type; }
    void setMargin(const Margin& margin) { _margin = margin; }
    const Margin& getMargin() const { return _margin; }

protected:
    LayoutParameter() = default;
    Type _type = Type::NONE;
    Margin _margin;
};

// Placement inside a relative panel: one of nine spots of the parent, pushed in by the margin.
class RelativeLayoutParameter : public LayoutParameter {
public:
    enum class RelativeAlign {
        NONE,
        PARENT_TOP_LEFT,
        PARENT_TOP_CENTER_HORIZONTAL,
        PARENT_TOP_RIGHT,
        PARENT_LEFT_CENTER_VERTICAL,
        CENTER_IN_PARENT,
        PARENT_RIGHT_CENTER_VERTICAL,
        PARENT_LEFT_BOTTOM,
        PARENT_BOTTOM_CENTER_HORIZONTAL,
        PARENT_RIGHT_BOTTOM,
    };
    static RelativeLayoutParameter* create();
    void setAlign(RelativeAlign align) { _align = align; }
    RelativeAlign getAlign() const { return _align; }

protected:
    RelativeLayoutParameter() { _type = Type::RELATIVE; }
    RelativeAlign _align = RelativeAlign::NONE;
};

// Base of every UI widget: enabled state with a disabled look, touch handling in its own rectangle, a touch
// listener with began / moved / ended / cancelled, highlight while pressed, size adaptation to its image, a
// vertical or horizontal flip and a layout parameter.
//
// Touches: a widget with touch enabled claims a touch that begins inside its rectangle while it and every
// ancestor are visible and enabled, and no clipping panel above it cuts the point away. It swallows claimed
// touches unless told otherwise. While pressed it is highlighted when the finger is inside; a release inside
// reports ENDED (then the click listener), a release outside or a system cancel reports CANCELLED.
// A widget follows one finger at a time; another finger that lands on it while it is pressed passes on.
// Each phase is first offered to the enclosing widgets (interceptTouchEvent), so a scroll view can take over
// a drag that began on a button inside it.
class Widget : public Node {
public:
    enum class TouchEventType { BEGAN = 0, MOVED = 1, ENDED = 2, CANCELLED = 3 };
    enum class TextureResType { LOCAL = 0, PLIST = 1 };
    enum class BrightStyle { NONE, NORMAL, HIGHLIGHT };
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;
    using ClickCallback = std::function<void(Ref* sender)>;

    ENGINE_CREATE_FUNC(Widget)
    ~Widget() override;
    bool init() override;

    // Enabled: a disabled widget ignores touches and shows its disabled look.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    // The look without changing the enabled state: false shows the disabled look.
    void setBright(bool bright);
    bool isBright() const { return _bright; }
    void setBrightStyle(BrightStyle style);
    BrightStyle getBrightStyle() const { return _brightStyle; }
    bool isHighlighted() const { return _highlight; }
    void setHighlighted(bool highlight);

    // Touches
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return _swallowTouches; }
    void setPropagateTouchEvents(bool propagate) { _propagateTouchEvents = propagate; }
    bool isPropagateTouchEvents() const { return _propagateTouchEvents; }
    // Replaces the earlier listener; an empty function removes it.
    void addTouchEventListener(const TouchCallback& callback) { _touchCallback = callback; }
    const TouchCallback& getTouchEventListener() const { return _touchCallback; }
    // Called after ENDED.
    void addClickEventListener(const ClickCallback& callback) { _clickCallback = callback; }
    // The world point lies in the widget's rectangle (0, 0, content size).
    virtual bool hitTest(const Vec2& worldPoint) const;
    // No clipping panel among the ancestors cuts the point away.
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
    // The widget and every ancestor are visible.
    static bool isAncestorsVisible(const Node* node);
    const Vec2& getTouchBeganPosition() const { return _touchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return _touchMovePosition; }
    const Vec2& getTouchEndPosition() const { return _touchEndPosition; }
    EventListenerTouchOneByOne* getTouchListener() const { return _touchListener; }

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // A phase of a touch on a descendant (sender); the default does nothing.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);

    // Size: by default a widget with an image takes the image's size (ignore = true); false keeps the size
    // given by setContentSize and stretches the image to it.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return _ignoreSize; }
    void setContentSize(const Size& size) override;
    // The natural size of the widget's image or text.
    virtual Size getVirtualRendererSize() const { return _contentSize; }
    virtual Node* getVirtualRenderer() { return this; }
    // The size last asked for with setContentSize (the content size follows the image while ignoring).
    const Size& getCustomSize() const { return _customSize; }
    // The size a widget that adapts to its picture takes: the picture's, or the given size when there is
    // no picture to show.
    Size adaptedSize(const Size& rendered) const;
    Vec2 getWorldPosition() const;

    // Mirrored drawing (and hit testing) of the widget's content about its centre.
    virtual void setFlippedX(bool flipped);
    virtual void setFlippedY(bool flipped);
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    // Never null: a widget without one gets an empty relative parameter on first request.
    void setLayoutParameter(LayoutParameter* parameter);
    LayoutParameter* getLayoutParameter();

    // Protected children: parts of the widget's look (images, texts). They are drawn, entered and coloured
    // with the widget but are not among its children.
    void addProtectedChild(Node* child, int localZOrder = 0);
    void removeProtectedChild(Node* child);
    const Vector<Node*>& getProtectedChildren() const { return _protectedChildren; }

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;

protected:
    Widget() = default;
    // The state the widget shows; each change calls onLookChanged().
    enum class Look { Normal, Pressed, Disabled };
    virtual void onPressStateChangedToNormal() { setLook(Look::Normal); }
    virtual void onPressStateChangedToPressed() { setLook(Look::Pressed); }
    virtual void onPressStateChangedToDisabled() { setLook(Look::Disabled); }
    void setLook(Look look) {
        _look = look;
        onLookChanged();
    }
    virtual void onLookChanged() {}
    virtual void onSizeChanged();
    // Fits the look to the content size.
    virtual void adaptRenderers() {}
    // Sets a node-only flip of the widget's content.
    void updateFlip();
    void propagateTouchEvent(TouchEventType type, Touch* touch);
    void fireTouchEvent(TouchEventType type);
    void visitChildrenAndProtected(Renderer* renderer, uint32_t flags);
    // After an image change: with ignore on, the widget takes the image's size.
    void updateContentSizeWithTextureSize(const Size& size);
    bool isAncestorsEnabled() const;

    bool _enabled = true;
    bool _bright = true;
    bool _touchEnabled = false;
    bool _swallowTouches = true;
    bool _propagateTouchEvents = true;
    bool _highlight = false;
    bool _hit = false;            // a finger is pressing the widget
    bool _releasedInside = false; // the last release counted as ENDED
    bool _ignoreSize = false;
    bool _flippedX = false, _flippedY = false;
    BrightStyle _brightStyle = BrightStyle::NONE;
    Look _look = Look::Normal;
    Size _customSize;
    Vec2 _touchBeganPosition, _touchMovePosition, _touchEndPosition;
    TouchCallback _touchCallback;
    ClickCallback _clickCallback;
    RefPtr<EventListenerTouchOneByOne> _touchListener;
    RefPtr<LayoutParameter> _layoutParameter;
    Vector<Node*> _protectedChildren;
};

} // namespace engine::ui
