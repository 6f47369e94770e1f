#pragma once

#include "engine/scene/Sprite.h"

#include <functional>
#include <string>

namespace engine {
class Event;
class Touch;
} // namespace engine

// How a cheer icon enters: popping in at a random height, rising along a zigzag from the bottom, or
// descending along one from the top.
enum CheerShowType : int { CHEER_POP = 0, CHEER_RISE = 1, CHEER_FALL = 2 };

// One tappable icon of the live show's cheering game. A tap counts once, as a good or a bad cheer: the icon
// shrinks away, "+5" or "-3" rises, and the result goes to the click-result callback.
class CheerSprite : public engine::Sprite {
public:
    using ClickResult = std::function<void(bool good)>;
    static constexpr const char* kMissSound = "sounds/ui/wrong.mp3";

    // None when the image cannot be loaded.
    static CheerSprite* create(const std::string& image, bool good, CheerShowType show, bool stay);
    bool init(const std::string& image, bool good, CheerShowType show, bool stay);
    using engine::Sprite::init;

    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);

    void initCheerSprite(const std::string& image, bool good, CheerShowType show);
    void cheerSpriteRunAction(engine::Sprite* target, CheerShowType show);
    void setClickResult(const ClickResult& callback) { _clickResult = callback; }
    void calculateScore(bool good);
    static void removeCurrentCheerSprite(engine::Node* node);

    bool isGood() const { return _good; }
    engine::Vec2 getStartPosition() const { return engine::Vec2(_startX, _startY); }

protected:
    CheerSprite() = default;

private:
    bool _moved = false;
    float _startX = 0, _startY = 0;
    ClickResult _clickResult;
    bool _good = false;
    bool _stay = false;
};
