/*
 * Advances a movement in frames and writes the pose into the bones' tween data. Starting a
 * movement saves the tween data the bones hold, so that the first frames can blend from it. An
 * update moves the clock, queues the events it passes, poses the bones and delivers the queue
 * last. A blend mixes the saved pose into the one just written, so posing must come first.
 */
#include "engine/armature/Armature.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

const char* const kTag = "armature";
// Frame positions are sums of float steps; this close to a key or an end counts as reaching it.
constexpr double kFrameEpsilon = 1e-4;

// The difference of two angles in radians, within (-pi, pi].
float wrapRadians(float r) {
    const float twoPi = 2 * kPi;
    r = std::fmod(r + kPi, twoPi);
    // fmod keeps the sign of its first argument, so a negative remainder needs a turn added: -270
    // degrees gives -90, then 270, and ends as 90.
    if (r < 0) r += twoPi;
    return r - kPi;
}

// Tweened record between two keys (skews take the short way round plus the key's extra turns).
BaseData tweenBetween(const BaseData& from, const BaseData& to, float t) {
    BaseData out = from;
    out.x = from.x + (to.x - from.x) * t;
    out.y = from.y + (to.y - from.y) * t;
    out.scaleX = from.scaleX + (to.scaleX - from.scaleX) * t;
    out.scaleY = from.scaleY + (to.scaleY - from.scaleY) * t;
    // Rotation is stored as skewX and its negative in skewY, so extra turns enter with opposite
    // signs. From 0 to 90 degrees with tweenRotate 1, skewX travels 450 degrees and skewY -450.
    float turns = from.tweenRotate * 2 * kPi;
    out.skewX = from.skewX + (wrapRadians(to.skewX - from.skewX) + turns) * t;
    out.skewY = from.skewY + (wrapRadians(to.skewY - from.skewY) - turns) * t;
    if (from.isUseColorInfo || to.isUseColorInfo) {
        out.isUseColorInfo = true;
        auto mix = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
        out.a = mix(from.a, to.a);
        out.r = mix(from.r, to.r);
        out.g = mix(from.g, to.g);
        out.b = mix(from.b, to.b);
    }
    return out;
}

} // namespace

ArmatureAnimation* ArmatureAnimation::create(Armature* armature) {
    auto* a = new (std::nothrow) ArmatureAnimation();
    if (!a) return nullptr;
    a->_armature = armature;
    a->autorelease();
    return a;
}

ArmatureAnimation::~ArmatureAnimation() = default;

const std::string& ArmatureAnimation::getCurrentMovementID() const {
    return _movementID;
}

int ArmatureAnimation::getMovementCount() const {
    return _animationData ? static_cast<int>(_animationData->movements.size()) : 0;
}

void ArmatureAnimation::play(const std::string& movementName, int durationTo, int loop) {
    int index = _animationData ? _animationData->getMovementIndex(movementName) : -1;
    if (index < 0) {
        logMessage(LogLevel::Warn, kTag, "Movement not found: %s (armature %s)", movementName.c_str(),
                   _armature ? _armature->getName().c_str() : "");
        return;
    }
    playWithIndex(index, durationTo, loop);
}

void ArmatureAnimation::playWithIndex(int index, int durationTo, int loop) {
    if (!_armature || !_animationData || index < 0 || index >= getMovementCount()) {
        logMessage(LogLevel::Warn, kTag, "Movement index out of range: %d", index);
        return;
    }
    _movement = &_animationData->movements[static_cast<size_t>(index)];
    _movementID = _movement->name;
    _loop = loop < 0 ? _movement->loop : loop > 0;
    if (durationTo < 0) durationTo = _movement->durationTo;
    const std::vector<Bone*>& bones = _armature->getBones();
    // No key counts as applied yet, so the poseAt below sets the display of the first one.
    _lastKey.assign(bones.size(), -1);
    // Must be saved before poseAt overwrites it. A play during a blend starts from the
    // half-blended pose, without a jump.
    _blendFrom.clear();
    for (Bone* b : bones)
        _blendFrom.push_back(*b->getTweenData());
    _currentFrame = 0;
    _playing = true;
    _paused = false;
    _complete = false;
    // The start event waits for the next update, so no callback runs inside play.
    _startPending = true;
    _blendFrames = durationTo;
    _blendElapsed = 0;
    poseAt(0, true);
    // At 0 the blend restores the saved pose, while displays have already switched to those of the
    // new movement.
    if (_blendFrames > 0) blendTo(0);
    _armature->setBonesDirty();
}

void ArmatureAnimation::pause() {
    _paused = true;
}

void ArmatureAnimation::resume() {
    _paused = false;
}

void ArmatureAnimation::stop() {
    _playing = false;
    _paused = false;
}

void ArmatureAnimation::gotoAndPlay(int frameIndex) {
    if (!_movement || !_armature) return;
    _currentFrame =
        std::clamp(static_cast<double>(frameIndex), 0.0, static_cast<double>(_movement->duration));
    _playing = true;
    _paused = false;
    _complete = false;
    _blendFrames = 0;
    // Forgetting the last keys makes poseAt set displays again even when the jump stays within the
    // same key.
    _lastKey.assign(_armature->getBones().size(), -1);
    poseAt(_currentFrame, true);
    _armature->setBonesDirty();
}

void ArmatureAnimation::gotoAndPause(int frameIndex) {
    gotoAndPlay(frameIndex);
    _paused = true;
}

void ArmatureAnimation::poseAt(double frame, bool applyDisplays) {
    const std::vector<Bone*>& bones = _armature->getBones();
    for (size_t i = 0; i < bones.size(); ++i) {
        Bone* bone = bones[i];
        BaseData* tween = bone->getTweenData();
        const MovementBoneData* keys = _movement->getMovementBoneData(bone->getName());
        if (!keys) {
            *tween = BaseData(); // bones the movement does not key keep their set-up pose
            continue;
        }
        const std::vector<FrameData>& frames = keys->frames;
        // Finds the last key at or before the frame: with keys at 0, 10 and 20, frame 13 gives the
        // key at 10 and t = 0.3. Of several keys on one frame the last wins, which also keeps the
        // divisor below above zero. Ahead of the first key, that key's pose is held.
        auto it = std::upper_bound(frames.begin(), frames.end(), frame + kFrameEpsilon,
                                   [](double f, const FrameData& k) { return f < k.frameIndex; });
        size_t k = it == frames.begin() ? 0 : static_cast<size_t>(it - frames.begin()) - 1;
        const FrameData& key = frames[k];
        if (k + 1 < frames.size() && key.tween && frame > key.frameIndex) {
            const FrameData& next = frames[k + 1];
            float t = static_cast<float>((frame - key.frameIndex) / (next.frameIndex - key.frameIndex));
            *tween = tweenBetween(key, next, std::clamp(t, 0.0f, 1.0f));
        } else {
            *tween = key;
        }
        // Displays change when a new key comes into force, so one set by other code stays until
        // the next key. The key is noted even if the display is forced or left alone by -2.
        if (applyDisplays && static_cast<int>(k) != _lastKey[i]) {
            _lastKey[i] = static_cast<int>(k);
            DisplayManager* dm = bone->getDisplayManager();
            if (key.displayIndex != -2 && !dm->isForceChangeDisplay())
                dm->changeDisplayWithIndex(key.displayIndex, false);
        }
    }
}

void ArmatureAnimation::blendTo(double t) {
    const std::vector<Bone*>& bones = _armature->getBones();
    for (size_t i = 0; i < bones.size() && i < _blendFrom.size(); ++i) {
        BaseData* tween = bones[i]->getTweenData();
        BaseData from = _blendFrom[i];
        // The saved pose may carry extra turns from its old key; with them cleared, the blend
        // takes the short way round.
        from.tweenRotate = 0;
        *tween = tweenBetween(from, *tween, static_cast<float>(t));
    }
}

void ArmatureAnimation::collectFrameEvents(double from, double to, bool includeFrom) {
    if (!_frameCallback) return;
    for (Bone* bone : _armature->getBones()) {
        const MovementBoneData* keys = _movement->getMovementBoneData(bone->getName());
        if (!keys) continue;
        for (const FrameData& key : keys->frames) {
            if (key.event.empty()) continue;
            double f = key.frameIndex;
            // The start is excluded unless asked for, so steps that touch do not fire a key twice:
            // 9 to 10 fires a key at 10, and 10 to 11 does not.
            bool after = includeFrom ? f + kFrameEpsilon >= from : f > from + kFrameEpsilon;
            if (after && f <= to + kFrameEpsilon)
                _pending.push_back({false, MovementEventType::START, key.event, bone, key.frameIndex,
                                    static_cast<int>(to + kFrameEpsilon)});
        }
    }
}

void ArmatureAnimation::update(float dt) {
    if (!_armature || !_movement || !_playing || _paused) return;
    double advance = static_cast<double>(dt) * _animationData->frameRate * _speedScale * _movement->scale;
    bool fromStart = false;
    if (_startPending) {
        _startPending = false;
        fromStart = true;
        _pending.push_back({true, MovementEventType::START, _movementID, nullptr, 0, 0});
    }
    if (_blendFrames > 0) {
        _blendElapsed += advance;
        if (_blendElapsed + kFrameEpsilon < _blendFrames) {
            poseAt(0, true);
            blendTo(_blendElapsed / _blendFrames);
            dispatch();
            return;
        }
        // Time beyond the blend goes into the movement: a 5-frame blend at 4 plus a step of 2
        // leaves 1.
        advance = _blendElapsed - _blendFrames;
        _blendFrames = 0;
    }
    double duration = _movement->duration;
    double prev = _currentFrame;
    double next = prev + advance;
    if (next + kFrameEpsilon >= duration) {
        collectFrameEvents(prev, duration, fromStart);
        // A looping movement of length 0 completes instead, which keeps fmod from a zero divisor.
        if (_loop && duration > 0) {
            _pending.push_back({true, MovementEventType::LOOP_COMPLETE, _movementID, nullptr, 0, 0});
            // With duration 20, a step from 18 to 23 queues the keys after 18 up to 20, then the
            // loop event, then the keys from 0 to 3.
            next = std::max(0.0, std::fmod(std::max(0.0, next - duration), duration));
            if (next < kFrameEpsilon) next = 0;
            collectFrameEvents(0, next, true);
            _lastKey.assign(_lastKey.size(), -1);
        } else {
            next = duration;
            _playing = false;
            _complete = true;
            _pending.push_back({true, MovementEventType::COMPLETE, _movementID, nullptr, 0, 0});
        }
    } else {
        collectFrameEvents(prev, next, fromStart);
    }
    _currentFrame = next;
    poseAt(_currentFrame, true);
    dispatch();
}

void ArmatureAnimation::dispatch() {
    if (_pending.empty()) return;
    std::vector<PendingEvent> events;
    // A callback may play or update and so queue more; the swap keeps the list being walked
    // unchanged.
    events.swap(_pending);
    Armature* armature = _armature;
    // A callback may drop the last outside reference to either object, so both are held until the
    // loop ends.
    armature->retain();
    retain();
    for (const PendingEvent& e : events) {
        if (e.movement) {
            MovementEventCallback callback = _movementCallback;
            if (callback) callback(armature, e.type, e.name);
        } else {
            FrameEventCallback callback = _frameCallback;
            if (callback) callback(e.bone, e.name, e.originFrame, e.currentFrame);
        }
    }
    release();
    armature->release();
}

} // namespace engine
