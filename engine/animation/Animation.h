#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"
#include "engine/base/Map.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"
#include "engine/base/Vector.h"

#include <string>

namespace engine {

class Sprite;
class SpriteFrame;
class Texture2D;

// One frame of a frame animation: a sprite frame shown for a number of delay units.
class AnimationFrame : public Ref {
public:
    static AnimationFrame* create(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo = {});
    ~AnimationFrame() override;
    SpriteFrame* getSpriteFrame() const { return _spriteFrame; }
    void setSpriteFrame(SpriteFrame* frame);
    float getDelayUnits() const { return _delayUnits; }
    void setDelayUnits(float units) { _delayUnits = units; }
    const ValueMap& getUserInfo() const { return _userInfo; }
    AnimationFrame* clone() const;

protected:
    AnimationFrame() = default;
    RefPtr<SpriteFrame> _spriteFrame;
    float _delayUnits = 1;
    ValueMap _userInfo;
};

// Ordered frames, the seconds of one delay unit, the number of plays (-1: until stopped) and whether the
// sprite gets its original frame back when the animation ends or is stopped.
class Animation : public Ref {
public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit = 0,
                                             int loops = 1);
    static Animation* create(const Vector<AnimationFrame*>& frames, float delayPerUnit, int loops = 1);

    void addSpriteFrame(SpriteFrame* frame);
    // A frame showing the whole image. A file that does not load adds nothing (logged, false).
    bool addSpriteFrameWithFile(const std::string& filename);
    void addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect);

    const Vector<AnimationFrame*>& getFrames() const { return _frames; }
    void setFrames(const Vector<AnimationFrame*>& frames);
    float getTotalDelayUnits() const;
    float getDelayPerUnit() const { return _delayPerUnit; }
    void setDelayPerUnit(float seconds) { _delayPerUnit = seconds; }
    // Seconds of one play.
    float getDuration() const { return getTotalDelayUnits() * _delayPerUnit; }
    int getLoops() const { return _loops; }
    void setLoops(int loops) { _loops = loops; }
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
    Animation* clone() const;

protected:
    Animation() = default;
    Vector<AnimationFrame*> _frames;
    float _delayPerUnit = 0;
    int _loops = 1;
    bool _restoreOriginalFrame = false;
};

// Animations by key.
class AnimationCache {
public:
    static AnimationCache* getInstance();
    static void destroyInstance();
    // Keeps the animation under the key (replacing one kept there).
    void addAnimation(Animation* animation, const std::string& key);
    void removeAnimation(const std::string& key);
    // None (logged) for an unknown key.
    Animation* getAnimation(const std::string& key) const;
    size_t size() const { return _animations.size(); }

private:
    AnimationCache() = default;
    Map<std::string, Animation*> _animations;
};

// Shows the frames of an animation on a sprite, one play after another; with loops -1 it runs until stopped.
class Animate : public ActionInterval {
public:
    // None (logged) without an animation.
    static Animate* create(Animation* animation);
    ~Animate() override;

    Animation* getAnimation() const { return _animation; }
    int getCurrentFrameIndex() const { return _currentFrameIndex; }

    Animate* clone() const override;
    Animate* reverse() const override;
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    // Stopped at the end or dropped before it (cancel): the original frame comes back when asked for.
    void stop() override;
    void cancel() override;
    void step(float dt) override;
    void update(float t) override;

protected:
    Animate() = default;
    bool initWithAnimation(Animation* animation);
    void restoreOriginalFrame();
    // Shows the frame due at a time within one play.
    void showFrameAt(double seconds);

    RefPtr<Animation> _animation;
    Sprite* _sprite = nullptr;
    RefPtr<SpriteFrame> _originalFrame;
    int _currentFrameIndex = -1;
};

} // namespace engine
