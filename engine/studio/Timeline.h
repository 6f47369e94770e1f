#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Vector.h"
#include "engine/scene/Node.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::studio {

// A named stretch of a timeline, in frames (both ends included).
struct AnimationInfo {
    std::string name;
    int startIndex = 0;
    int endIndex = 0;
};

enum class FrameProperty { Position, Scale, Rotation, Opacity, Color, Visible, Image };

enum class Ease { Linear, SineIn, SineOut, SineInOut, QuadIn, QuadOut, QuadInOut, BackIn, BackOut };
// Eased share of a segment (t from 0 to 1).
float applyEase(Ease ease, float t);

// A value of one property at one frame. Numeric values move towards the next keyframe when tween is on;
// visibility and images hold until the next keyframe.
struct Keyframe {
    int frame = 0;
    float v[3] = {0, 0, 0}; // position x y, scale x y, rotation, opacity, colour r g b
    bool flag = false;      // visibility
    std::string text;       // image file
    bool tween = true;
    Ease ease = Ease::Linear;
};

// The frames of one property of one node; the node is named by its key within the layout file.
struct Track {
    std::string nodeKey;
    FrameProperty property = FrameProperty::Position;
    std::vector<Keyframe> frames; // sorted by frame
};

// What a layout file's timeline holds; shared by every timeline made from the same file.
struct TimelineData {
    std::string source; // the file the node keys belong to
    int duration = 0;   // last frame
    float speed = 1.0f;
    std::vector<AnimationInfo> animations;
    std::vector<Track> tracks;
};

// Marks a node of a layout file so the file's timelines can find it in a tree. A node can belong to two
// files (the root of a nested layout file): one key per file.
class FrameKeyComponent : public Component {
public:
    static const char* const NAME;
    static FrameKeyComponent* create();
    // The key of the node within the file, or nullptr.
    const std::string* keyFor(const std::string& source) const;
    void addKey(const std::string& source, const std::string& key);
    // Adds the key to the node's component, creating it when needed.
    static void mark(Node* node, const std::string& source, const std::string& key);

private:
    FrameKeyComponent() = default;
    std::vector<std::pair<std::string, std::string>> _keys;
};

// Sets the image of a node of any kind that shows one (sprites, image views, buttons' normal image).
// Other kinds ignore it. Kinds register their setter by type test.
using ImageSetter = std::function<bool(Node* node, const std::string& file)>;
void registerImageSetter(ImageSetter setter);
bool applyImage(Node* node, const std::string& file);

// A layout file's animations, run as an action on the file's root node. It runs at 60 frames a second (times
// the speed). After creation and run it shows nothing until asked to play: play(name, loop) plays a named
// animation, gotoFrameAndPlay / gotoFrameAndPause work on frame numbers. Reaching the end frame of a pass
// shows that frame and then calls the last-frame function (once per pass: a looping timeline calls it at
// every end); a pass that does not loop stops there. The function may replace or clear itself, or start
// another animation, from inside the call.
class Timeline : public Action {
public:
    static constexpr int kFrameRate = 60;
    static Timeline* create(std::shared_ptr<const TimelineData> data);
    ~Timeline() override;

    // Plays a named animation; an unknown name is logged and changes nothing.
    void play(const std::string& name, bool loop);
    // From startIndex to the last frame, looping.
    void gotoFrameAndPlay(int startIndex);
    void gotoFrameAndPlay(int startIndex, bool loop);
    void gotoFrameAndPlay(int startIndex, int endIndex, bool loop);
    void gotoFrameAndPlay(int startIndex, int endIndex, int currentFrameIndex, bool loop);
    // Shows the frame and stops.
    void gotoFrameAndPause(int frameIndex);
    void pause();
    void resume();
    bool isPlaying() const { return _playing; }
    bool isLoop() const { return _loop; }
    // Shows the frame; playing goes on from there.
    void setCurrentFrame(int frameIndex);
    int getCurrentFrame() const { return _currentFrame; }
    int getStartFrame() const { return _startFrame; }
    int getEndFrame() const { return _endFrame; }
    int getDuration() const { return _data ? _data->duration : 0; }
    void setTimeSpeed(float speed) { _speed = speed; }
    float getTimeSpeed() const { return _speed; }

    bool hasAnimation(const std::string& name) const;
    const AnimationInfo* getAnimationInfo(const std::string& name) const;
    std::vector<std::string> getAnimationNames() const;
    void addAnimationInfo(const AnimationInfo& info);
    void removeAnimationInfo(const std::string& name);

    void setLastFrameCallFunc(std::function<void()> callback) { _lastFrameCall = std::move(callback); }
    void clearLastFrameCallFunc() { _lastFrameCall = nullptr; }
    bool hasLastFrameCallFunc() const { return static_cast<bool>(_lastFrameCall); }

    const TimelineData* getData() const { return _data.get(); }

    Timeline* clone() const override;
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;

private:
    Timeline() = default;
    void bindNodes();
    void showFrame(int frame, bool force);
    void applyTrack(size_t index, int frame, bool force);

    std::shared_ptr<const TimelineData> _data;
    std::vector<AnimationInfo> _animations;
    Vector<Node*> _bound;           // nodes of the target's tree, one per track (nullptr slots skipped)
    std::vector<Node*> _trackNode;  // per track
    std::vector<int> _trackSegment; // per track: the keyframe last entered
    bool _playing = false;
    bool _loop = false;
    int _startFrame = 0, _endFrame = 0, _currentFrame = 0;
    double _frameTime = 0; // position in frames
    float _speed = 1.0f;
    std::function<void()> _lastFrameCall;
};

} // namespace engine::studio
