/*
 * Plays lists of sprite frames over time and keeps shared animations by key. An Animation holds
 * AnimationFrames, whose lengths are given in units that the delay per unit turns into seconds.
 * Animate finds its sprite in startWithTarget(); after that update(), or step() for endless
 * animations, turns the time into a position within one cycle, and showFrameAt() picks the
 * picture. Both stop() and cancel() put the original picture back if the animation asks for it.
 */
#include "engine/animation/Animation.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

#include <cmath>

namespace engine {

namespace {
const char* const kTag = "animation";
AnimationCache* s_cache = nullptr;
} // namespace

// ---- AnimationFrame ----

AnimationFrame* AnimationFrame::create(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo) {
    auto* f = new (std::nothrow) AnimationFrame();
    if (!f) return nullptr;
    f->setSpriteFrame(spriteFrame);
    f->_delayUnits = delayUnits;
    f->_userInfo = userInfo;
    f->autorelease();
    return f;
}

AnimationFrame::~AnimationFrame() = default;

void AnimationFrame::setSpriteFrame(SpriteFrame* frame) {
    if (frame == _spriteFrame) return;
    _spriteFrame = frame;
}

// The sprite frame is cloned as well, so the copy can be changed on its own; a frame without a
// picture stays without one.
AnimationFrame* AnimationFrame::clone() const {
    return create(_spriteFrame ? _spriteFrame->clone() : nullptr, _delayUnits, _userInfo);
}

// ---- Animation ----

Animation* Animation::create() {
    auto* a = new (std::nothrow) Animation();
    if (a) a->autorelease();
    return a;
}

// Each picture gets a length of one unit, so all are shown equally long, for delayPerUnit seconds
// each.
Animation* Animation::createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit,
                                             int loops) {
    Animation* a = create();
    if (!a) return nullptr;
    for (SpriteFrame* f : frames)
        a->addSpriteFrame(f);
    a->_delayPerUnit = delayPerUnit;
    a->_loops = loops;
    return a;
}

Animation* Animation::create(const Vector<AnimationFrame*>& frames, float delayPerUnit, int loops) {
    Animation* a = create();
    if (!a) return nullptr;
    // The new animation refers to the same frame objects as the caller's list; clone() is the way
    // to get separate ones.
    a->_frames = frames;
    a->_delayPerUnit = delayPerUnit;
    a->_loops = loops;
    return a;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (AnimationFrame* f = AnimationFrame::create(frame, 1)) _frames.pushBack(f);
}

// On failure the frame list is left as it was, so later frames close the gap.
bool Animation::addSpriteFrameWithFile(const std::string& filename) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    Texture2D* texture = cache ? cache->addImage(filename) : nullptr;
    if (!texture) {
        logMessage(LogLevel::Warn, kTag, "Animation frame %s cannot be loaded; skipped", filename.c_str());
        return false;
    }
    Size size = texture->getContentSize();
    addSpriteFrameWithTexture(texture, Rect(0, 0, size.width, size.height));
    return true;
}

void Animation::addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect) {
    addSpriteFrame(SpriteFrame::createWithTexture(texture, rect));
}

void Animation::setFrames(const Vector<AnimationFrame*>& frames) {
    _frames = frames;
}

float Animation::getTotalDelayUnits() const {
    float units = 0;
    for (AnimationFrame* f : _frames)
        units += f->getDelayUnits();
    return units;
}

Animation* Animation::clone() const {
    Vector<AnimationFrame*> frames;
    for (AnimationFrame* f : _frames)
        frames.pushBack(f->clone());
    Animation* a = create(frames, _delayPerUnit, _loops);
    // create() has no parameter for this flag, so it is carried over separately.
    if (a) a->_restoreOriginalFrame = _restoreOriginalFrame;
    return a;
}

// ---- AnimationCache ----

AnimationCache* AnimationCache::getInstance() {
    if (!s_cache) s_cache = new AnimationCache();
    return s_cache;
}

void AnimationCache::destroyInstance() {
    delete s_cache;
    // Clearing the pointer lets the next getInstance() build a new, empty cache.
    s_cache = nullptr;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& key) {
    if (!animation) return;
    _animations.insert(key, animation);
}

void AnimationCache::removeAnimation(const std::string& key) {
    _animations.erase(key);
}

Animation* AnimationCache::getAnimation(const std::string& key) const {
    Animation* a = _animations.at(key);
    if (!a) logMessage(LogLevel::Warn, kTag, "Animation not in the cache: %s", key.c_str());
    return a;
}

// ---- Animate ----

Animate* Animate::create(Animation* animation) {
    if (!animation) {
        logMessage(LogLevel::Warn, kTag, "Animate without an animation");
        return nullptr;
    }
    auto* a = new (std::nothrow) Animate();
    return autoreleaseCreated(a, a && a->initWithAnimation(animation));
}

Animate::~Animate() = default;

bool Animate::initWithAnimation(Animation* animation) {
    // A loop count below 1 gets the length of one play: 0 plays once, while a negative count runs
    // endlessly through step() and isDone(). A 0.8 s animation with 3 loops lasts 2.4 s.
    int plays = animation->getLoops() < 1 ? 1 : animation->getLoops();
    ActionInterval::initWithDuration(animation->getDuration() * static_cast<float>(plays));
    _animation = animation;
    return true;
}

Animate* Animate::clone() const {
    return create(_animation->clone());
}

// Each frame keeps its own length when the order is turned round: A for 1 unit then B for 3
// becomes B for 3 then A for 1.
Animate* Animate::reverse() const {
    Vector<AnimationFrame*> frames;
    const auto& own = _animation->getFrames().data();
    for (auto it = own.rbegin(); it != own.rend(); ++it)
        frames.pushBack((*it)->clone());
    Animation* reversed = Animation::create(frames, _animation->getDelayPerUnit(), _animation->getLoops());
    reversed->setRestoreOriginalFrame(_animation->getRestoreOriginalFrame());
    return create(reversed);
}

bool Animate::isDone() const {
    if (_animation->getLoops() < 0) return false;
    return ActionInterval::isDone();
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _sprite = dynamic_cast<Sprite*>(target);
    if (!_sprite)
        logMessage(LogLevel::Warn, kTag, "Animate runs on a node that is not a sprite; nothing is shown");
    _originalFrame.reset();
    if (_sprite && _animation->getRestoreOriginalFrame()) {
        _originalFrame = _sprite->getSpriteFrame();
    }
    // No frame has index -1, so the first showFrameAt() doesn't mistake its frame for one already
    // shown.
    _currentFrameIndex = -1;
}

// The flag is read again here, so switching it off during the run leaves the last picture in
// place. Clearing the sprite makes a second call harmless.
void Animate::restoreOriginalFrame() {
    if (_sprite && _originalFrame && _animation->getRestoreOriginalFrame())
        _sprite->setSpriteFrame(_originalFrame);
    _originalFrame.reset();
    _sprite = nullptr;
}

void Animate::stop() {
    restoreOriginalFrame();
    ActionInterval::stop();
}

void Animate::cancel() {
    restoreOriginalFrame();
    ActionInterval::cancel();
}

void Animate::step(float dt) {
    if (_animation->getLoops() >= 0) {
        ActionInterval::step(dt);
        return;
    }
    // The first tick counts no time, so a long frame before the start doesn't eat into the first
    // picture.
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0;
    } else {
        _elapsed += dt;
    }
    double cycle = _animation->getDuration();
    // The remainder wraps endless time into one cycle: 2.25 s into a 1 s cycle gives 0.25 s. The
    // epsilon lets a sum that rounding left just short of a boundary count as having reached it. A
    // zero cycle is kept away from fmod, which would return NaN.
    showFrameAt(cycle > 0 ? std::fmod(_elapsed + kActionTimeEpsilon, cycle) : 0);
}

void Animate::update(float t) {
    const auto& frames = _animation->getFrames();
    if (frames.empty()) return;
    // At the end the remainder would wrap to 0 and flash the first picture, so the full cycle
    // length is passed instead, which selects the last one.
    if (t >= 1.0f) {
        showFrameAt(_animation->getDuration());
        return;
    }
    double cycle = _animation->getDuration();
    // Progress covers all loops together: with 3 loops of 0.8 s, t = 0.5 is 1.2 s, which is 0.4 s
    // into the second play.
    double time = static_cast<double>(t) * _duration;
    showFrameAt(cycle > 0 ? std::fmod(time + kActionTimeEpsilon, cycle) : 0);
}

// Picks the last frame whose start is not after the given time. With lengths of 1, 2 and 1 units
// at 0.1 s the starts are 0, 0.1 and 0.3, so 0.25 s gives index 1. Times past the end give the
// last frame, and a zero-length frame yields to the one after it.
void Animate::showFrameAt(double seconds) {
    const auto& frames = _animation->getFrames();
    if (!_sprite || frames.empty()) return;
    int index = 0;
    double start = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        if (start > seconds) break;
        index = static_cast<int>(i);
        start += frames.at(i)->getDelayUnits() * _animation->getDelayPerUnit();
    }
    // The sprite is touched only when the index changes, so a picture set by other code stays
    // until the next change.
    if (index == _currentFrameIndex) return;
    _currentFrameIndex = index;
    // A frame without a picture leaves the previous one showing for its length.
    if (SpriteFrame* f = frames.at(static_cast<size_t>(index))->getSpriteFrame()) _sprite->setSpriteFrame(f);
}

} // namespace engine
