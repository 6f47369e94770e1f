#pragma once

#include "engine/base/Vector.h"
#include "engine/events/Event.h"
#include "engine/scene/Sprite.h"

#include <functional>
#include <string>

namespace engine {
class EventListenerTouchOneByOne;
}

// An image the player picks up with one finger and drags, and with a second finger scales and rotates around
// the point where the first finger took it. While held, a faint copy of the image lies over it. When the last
// finger lifts and the decoration no longer overlaps its active rectangle, `outsideCallBack` is told. Only
// one decoration of a class is held at a time (the class-wide hold flag of each subclass).
class DecoSpriteBase : public engine::Sprite {
public:
    using Callback = std::function<void(engine::Ref*)>;

    ~DecoSpriteBase() override;

    using engine::Sprite::init;
    virtual bool init(const std::string& path);
    virtual float getMinScale() const { return _minScale; }
    virtual void setMinScale(float scale) { _minScale = scale; }
    virtual float getMaxScale() const { return _maxScale; }
    virtual void setMaxScale(float scale) { _maxScale = scale; }
    virtual bool touchBegan(engine::Touch* touch, engine::Event* event);
    virtual void touchMoved(engine::Touch* touch, engine::Event* event);
    virtual void touchEnded(engine::Touch* touch, engine::Event* event);
    virtual void touchcancel(engine::Touch* touch, engine::Event* event);
    // Off removes every listener of this node; disabling a held decoration lets go of it.
    virtual void setTouchEnable(bool enable);

    // Leaving the stage lets go of a held decoration (its fingers can no longer end here).
    void onExit() override;

    void initData(const std::string& path);
    // Axis-aligned rectangle on screen (rotation ignored).
    engine::Rect getViewRect();
    // Moves the anchor under a world point without moving the decoration on screen.
    void achorMagic(engine::Vec2 worldPoint);
    void setactiveRect(const engine::Rect& rect) { _activeRect = rect; }
    const engine::Rect& getActiveRect() const { return _activeRect; }
    const std::string& getImagePath() const { return _imagePath; }
    engine::Sprite* getHighlight() const { return _highlight; }
    size_t getHeldTouchCount() const { return _heldTouches.size(); }
    bool isHeld() const { return !_heldTouches.empty(); }

    // Called with the decoration when it is released outside the active rectangle.
    Callback outsideCallBack;

protected:
    // Where a subclass keeps its class-wide hold flag and the decoration that holds it.
    struct HoldState {
        bool* flag;
        DecoSpriteBase** holder;
    };
    explicit DecoSpriteBase(HoldState hold) : _hold(hold) {}

    template <class T> static T* createDeco(const std::string& path) {
        T* sprite = new (std::nothrow) T();
        if (sprite && sprite->init(path)) {
            sprite->autorelease();
            return sprite;
        }
        delete sprite;
        return nullptr;
    }

    // Told when a first finger picks the decoration up.
    virtual void onPicked() = 0;
    // Bounding box tested against the active rectangle on release.
    virtual engine::Rect dropBox() const = 0;
    // Told at every move before the decoration follows it.
    virtual void onMove() {}

    // Bounding box with its origin in world coordinates (its size in the parent's units).
    engine::Rect worldOriginBoundingBox() const;
    void logLine(const char* function, const char* fmt, ...) const __attribute__((format(printf, 3, 4)));

private:
    void recordPinchStart();
    void clearHoldFlag();
    // Lets go of the decoration when it holds the class-wide flag.
    void releaseHold();

    HoldState _hold;
    float _minScale = 0.3f;
    float _maxScale = 1.2f;
    engine::EventListenerTouchOneByOne* _touchListener = nullptr;
    engine::Vector<engine::Touch*> _heldTouches;
    float _startDistance = 0;
    float _startScale = 1;
    float _startAngle = 0;
    float _startRotation = 0;
    engine::Sprite* _highlight = nullptr;
    std::string _imagePath;
    engine::Rect _activeRect;
};
