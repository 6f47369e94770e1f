/*
 * Plays keyframed property changes on a node tree and keeps the keys that tie tracks to nodes.
 * Nodes are marked with a key per source file; when a timeline starts on a target, it walks that
 * tree and pairs its tracks with the marked nodes. Stepping then turns elapsed time into a frame
 * number, finds the keyframe in force in a track and writes the held or eased value to the node.
 * Image tracks go through a shared list of registered setters. The keyframe data is shared and
 * read-only, while playback position and the animation list belong to one timeline.
 */
#include "engine/studio/Timeline.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace engine::studio {

// The Back curves leave the 0 to 1 range on purpose: BackIn at t = 0.5 gives about -0.088 and
// BackOut about 1.088. Callers must therefore cope with values outside the two keyframes.
float applyEase(Ease ease, float t) {
    constexpr float kBack = 1.70158f;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::SineIn:
        return 1 - std::cos(t * kPi / 2);
    case Ease::SineOut:
        return std::sin(t * kPi / 2);
    case Ease::SineInOut:
        return -0.5f * (std::cos(kPi * t) - 1);
    case Ease::QuadIn:
        return t * t;
    case Ease::QuadOut:
        return -t * (t - 2);
    case Ease::QuadInOut:
        // Both halves meet at t = 0.5, where each formula gives 0.5.
        return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::BackIn:
        return t * t * ((kBack + 1) * t - kBack);
    case Ease::BackOut: {
        float u = t - 1;
        return u * u * ((kBack + 1) * u + kBack) + 1;
    }
    }
    return t;
}

// ---- node keys and image setters ----

const char* const FrameKeyComponent::NAME = "__frame_key";

FrameKeyComponent* FrameKeyComponent::create() {
    auto* c = new (std::nothrow) FrameKeyComponent();
    if (!c) return nullptr;
    c->setName(NAME);
    c->autorelease();
    return c;
}

// The pointer leads into _keys, so use it before the next addKey.
const std::string* FrameKeyComponent::keyFor(const std::string& source) const {
    for (const auto& k : _keys)
        if (k.first == source) return &k.second;
    return nullptr;
}

// A source has at most one key; adding it again overwrites the old one.
void FrameKeyComponent::addKey(const std::string& source, const std::string& key) {
    for (auto& k : _keys)
        if (k.first == source) {
            k.second = key;
            return;
        }
    _keys.emplace_back(source, key);
}

void FrameKeyComponent::mark(Node* node, const std::string& source, const std::string& key) {
    if (!node) return;
    auto* c = dynamic_cast<FrameKeyComponent*>(node->getComponent(NAME));
    if (!c) {
        // The new component is autoreleased, so when the node refuses it nothing needs freeing
        // here and the node stays unmarked.
        c = create();
        if (!c || !node->addComponent(c)) return;
    }
    c->addKey(source, key);
}

namespace {
// A function-local static is built on first use, so setters can be registered during static
// initialisation of other files.
std::vector<ImageSetter>& imageSetters() {
    static std::vector<ImageSetter> setters;
    return setters;
}
} // namespace

void registerImageSetter(ImageSetter setter) {
    imageSetters().push_back(std::move(setter));
}

// Setters are tried in the order they were registered, and the first to return true ends the
// search.
bool applyImage(Node* node, const std::string& file) {
    for (auto& setter : imageSetters())
        if (setter(node, file)) return true;
    return false;
}

// ---- timeline ----

Timeline* Timeline::create(std::shared_ptr<const TimelineData> data) {
    if (!data) return nullptr;
    auto* t = new (std::nothrow) Timeline();
    if (!t) return nullptr;
    t->_data = std::move(data);
    // The list is copied so that adding or removing animations changes this timeline and not the
    // others sharing the data.
    t->_animations = t->_data->animations;
    t->_speed = t->_data->speed;
    t->_endFrame = t->_data->duration;
    t->autorelease();
    return t;
}

Timeline::~Timeline() = default;

// Carries over the edited animation list; speed and frame range come from the data again, and the
// clone is not playing.
Timeline* Timeline::clone() const {
    Timeline* t = create(_data);
    if (t) t->_animations = _animations;
    return t;
}

// A play request made before the timeline had a target could not be shown, so its frame is applied
// here once the tracks are bound.
void Timeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    bindNodes();
    if (_playing) showFrame(_currentFrame, true);
}

void Timeline::stop() {
    _bound.clear();
    _trackNode.assign(_trackNode.size(), nullptr);
    Action::stop();
}

void Timeline::bindNodes() {
    _bound.clear();
    const size_t n = _data->tracks.size();
    _trackNode.assign(n, nullptr);
    // -1 matches no keyframe, so the first frame shown is applied to every bound track.
    _trackSegment.assign(n, -1);
    if (!_target || n == 0) return;
    std::unordered_map<std::string, Node*> byKey;
    _target->enumerate([&](Node* node) {
        auto* marks = dynamic_cast<FrameKeyComponent*>(node->getComponent(FrameKeyComponent::NAME));
        // Only keys recorded for this timeline's own source count; nodes of a nested file with the
        // same key are passed over.
        if (const std::string* key = marks ? marks->keyFor(_data->source) : nullptr)
            byKey.emplace(*key, node);
        return false;
    });
    for (size_t i = 0; i < n; ++i) {
        auto it = byKey.find(_data->tracks[i].nodeKey);
        // A track whose node is not in the tree keeps a null slot, which showFrame skips.
        if (it == byKey.end()) continue;
        _trackNode[i] = it->second;
        if (!_bound.contains(it->second)) _bound.pushBack(it->second);
    }
}

bool Timeline::hasAnimation(const std::string& name) const {
    return getAnimationInfo(name) != nullptr;
}

// The pointer is good only until the animation list changes.
const AnimationInfo* Timeline::getAnimationInfo(const std::string& name) const {
    for (const AnimationInfo& a : _animations)
        if (a.name == name) return &a;
    return nullptr;
}

std::vector<std::string> Timeline::getAnimationNames() const {
    std::vector<std::string> names;
    for (const AnimationInfo& a : _animations)
        names.push_back(a.name);
    return names;
}

void Timeline::addAnimationInfo(const AnimationInfo& info) {
    removeAnimationInfo(info.name);
    _animations.push_back(info);
}

void Timeline::removeAnimationInfo(const std::string& name) {
    _animations.erase(std::remove_if(_animations.begin(), _animations.end(),
                                     [&](const AnimationInfo& a) { return a.name == name; }),
                      _animations.end());
}

void Timeline::play(const std::string& name, bool loop) {
    const AnimationInfo* info = getAnimationInfo(name);
    if (!info) {
        logMessage(LogLevel::Warn, "studio", "timeline of \"%s\" has no animation \"%s\"",
                   _data->source.c_str(), name.c_str());
        return;
    }
    gotoFrameAndPlay(info->startIndex, info->endIndex, info->startIndex, loop);
}

void Timeline::gotoFrameAndPlay(int startIndex) {
    gotoFrameAndPlay(startIndex, getDuration(), startIndex, true);
}

void Timeline::gotoFrameAndPlay(int startIndex, bool loop) {
    gotoFrameAndPlay(startIndex, getDuration(), startIndex, loop);
}

void Timeline::gotoFrameAndPlay(int startIndex, int endIndex, bool loop) {
    gotoFrameAndPlay(startIndex, endIndex, startIndex, loop);
}

// The other overloads and play() end up here. Out-of-order values are pulled into range: (5, 3, 9)
// becomes start 5, end 5, current 5. The end is not limited to the duration; past the last
// keyframe its value simply holds.
void Timeline::gotoFrameAndPlay(int startIndex, int endIndex, int currentFrameIndex, bool loop) {
    startIndex = std::max(0, startIndex);
    endIndex = std::max(startIndex, endIndex);
    _startFrame = startIndex;
    _endFrame = endIndex;
    _loop = loop;
    _playing = true;
    _currentFrame = std::clamp(currentFrameIndex, startIndex, endIndex);
    _frameTime = _currentFrame;
    showFrame(_currentFrame, true);
}

// Leaves the start and end frames as they were, so resume() continues towards the earlier end
// frame.
void Timeline::gotoFrameAndPause(int frameIndex) {
    _playing = false;
    _currentFrame = std::max(0, frameIndex);
    _frameTime = _currentFrame;
    showFrame(_currentFrame, true);
}

void Timeline::pause() {
    _playing = false;
}

// After a pass that ended without looping, the position is still at the end, so the next step
// finishes the pass again and repeats the last-frame call.
void Timeline::resume() {
    _playing = true;
}

void Timeline::setCurrentFrame(int frameIndex) {
    _currentFrame = std::clamp(frameIndex, 0, std::max(0, getDuration()));
    _frameTime = _currentFrame;
    showFrame(_currentFrame, true);
}

void Timeline::step(float dt) {
    if (!_playing || !_target) return;
    _frameTime += static_cast<double>(dt) * kFrameRate * _speed;
    // Tolerate float rounding of 1/60 s steps so each step advances exactly one frame.
    int frame = static_cast<int>(std::floor(_frameTime + 1e-4));
    // Frames passed over by a long step are not shown, only the latest: at speed 1, a step of 0.05
    // s moves 3 frames at once.
    if (frame < _endFrame) {
        if (frame != _currentFrame) {
            _currentFrame = frame;
            showFrame(frame, false);
        }
        return;
    }
    _currentFrame = _endFrame;
    showFrame(_endFrame, false);
    if (_loop) {
        // Time beyond the end carries into the next pass: with frames 0 to 10, a position of 10.5
        // restarts at 0.5. The max is needed because the rounding tolerance can end a pass at
        // 9.99995, which would otherwise give a position before the start.
        _frameTime = _startFrame + std::max(0.0, _frameTime - _endFrame);
        _currentFrame = _startFrame;
        // Forgets the entered keyframes, so held values are written again in the new pass even if
        // the same keyframe is still in force.
        std::fill(_trackSegment.begin(), _trackSegment.end(), -1);
    } else {
        _playing = false;
    }
    if (_lastFrameCall) {
        // The callback may drop the last reference to this timeline or replace _lastFrameCall, so
        // the object is retained and a copy is called. The playback state is already settled, so a
        // play() made inside the call is not overwritten.
        retain();
        std::function<void()> call = _lastFrameCall;
        call();
        release();
    }
}

// With force, held values are rewritten even when their keyframe has not changed, as a jump to a
// frame needs.
void Timeline::showFrame(int frame, bool force) {
    if (!_target) return;
    for (size_t i = 0; i < _trackNode.size(); ++i)
        if (_trackNode[i]) applyTrack(i, frame, force);
}

void Timeline::applyTrack(size_t index, int frame, bool force) {
    const Track& track = _data->tracks[index];
    if (track.frames.empty()) return;
    Node* node = _trackNode[index];
    // The keyframe in force: the last one at or before the frame (the first one before it starts).
    const auto& fs = track.frames;
    auto it =
        std::upper_bound(fs.begin(), fs.end(), frame, [](int f, const Keyframe& k) { return f < k.frame; });
    // With keyframes at 0, 10 and 20, frame 10 makes upper_bound point at the third, giving
    // segment 1.
    int seg = it == fs.begin() ? 0 : static_cast<int>(it - fs.begin()) - 1;
    const Keyframe& a = fs[seg];
    const Keyframe* b = static_cast<size_t>(seg + 1) < fs.size() ? &fs[seg + 1] : nullptr;
    bool numeric = track.property != FrameProperty::Visible && track.property != FrameProperty::Image;
    bool tweening = numeric && a.tween && b && frame > a.frame && b->frame > a.frame;
    // A held value is written once on entering its keyframe, so changes made to the node by other
    // code last until the next keyframe or a forced show.
    if (!force && !tweening && _trackSegment[index] == seg) return;
    _trackSegment[index] = seg;

    float v[3] = {a.v[0], a.v[1], a.v[2]};
    if (tweening) {
        // Keyframes at 10 and 20 with values 0 and 100 give t = 0.5 at frame 15: 50 when linear,
        // 25 with QuadIn.
        float t =
            applyEase(a.ease, static_cast<float>(frame - a.frame) / static_cast<float>(b->frame - a.frame));
        for (int k = 0; k < 3; ++k)
            v[k] = a.v[k] + (b->v[k] - a.v[k]) * t;
    }
    // Clamping matters for the Back curves: opacity from 0 to 255 with BackIn is about -22
    // halfway, which would wrap round as a byte.
    auto byte = [](float x) { return static_cast<uint8_t>(std::clamp(std::lround(x), 0L, 255L)); };
    switch (track.property) {
    case FrameProperty::Position:
        node->setPosition(Vec2(v[0], v[1]));
        break;
    case FrameProperty::Scale:
        node->setScaleX(v[0]);
        node->setScaleY(v[1]);
        break;
    case FrameProperty::Rotation:
        node->setRotation(v[0]);
        break;
    case FrameProperty::Opacity:
        node->setOpacity(byte(v[0]));
        break;
    case FrameProperty::Color:
        node->setColor(Color3B(byte(v[0]), byte(v[1]), byte(v[2])));
        break;
    case FrameProperty::Visible:
        node->setVisible(a.flag);
        break;
    case FrameProperty::Image:
        applyImage(node, a.text);
        break;
    }
}

} // namespace engine::studio
