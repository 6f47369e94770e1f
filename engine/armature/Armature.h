#pragma once

#include "engine/armature/ArmatureData.h"
#include "engine/base/Map.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vector.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Armature;
class ArmatureAnimation;
class Bone;

// A display made from a picture: a sprite placed by its bone (its skin data relative to the bone) and drawn
// by the armature. Its world space is the true world (through the armature).
class Skin : public Sprite {
public:
    static Skin* create();
    // An image file; none (logged) when it does not load.
    static Skin* create(const std::string& imageFile);
    static Skin* createWithSpriteFrameName(const std::string& frameName);

    // Sets scale, rotation skew (skewX, -skewY in degrees) and position from the record.
    void setSkinData(const BaseData& data);
    const BaseData& getSkinData() const { return _skinData; }
    void setBone(Bone* bone) { _bone = bone; }
    Bone* getBone() const { return _bone; }
    const std::string& getDisplayName() const { return _displayName; }

    // The bone's node-to-armature transform times the skin's own.
    const Mat4& getNodeToParentTransform() const override;
    Mat4 getNodeToWorldTransform() const override;

protected:
    Skin() = default;
    BaseData _skinData;
    Bone* _bone = nullptr;
    std::string _displayName;
    mutable Mat4 _armatureTransform;
};

// One entry of a bone's display list: its data and its node (made when the entry is added).
class DecorativeDisplay : public Ref {
public:
    static DecorativeDisplay* create();
    ~DecorativeDisplay() override;
    Node* getDisplay() const { return _display; }
    void setDisplay(Node* display);
    const DisplayData& getDisplayData() const { return _displayData; }
    DisplayData& getDisplayData() { return _displayData; }

protected:
    DecorativeDisplay() = default;
    RefPtr<Node> _display;
    DisplayData _displayData;
};

// A bone's displays and the one shown. Display nodes are not in the running node tree: the armature draws
// them and updates particle systems and nested armatures itself. Send a display the enter notification before
// running actions on it and the exit notification when they are done.
class DisplayManager : public Ref {
public:
    static DisplayManager* create(Bone* bone);
    ~DisplayManager() override;

    void initDisplayList(const BoneData& boneData);
    // Adds (at the end when index is out of range) or replaces the display at index.
    void addDisplay(const DisplayData& displayData, int index);
    void addDisplay(Node* display, int index);
    void removeDisplay(int index);
    const Vector<DecorativeDisplay*>& getDecorativeDisplayList() const { return _displays; }
    DecorativeDisplay* getDecorativeDisplayByIndex(int index) const;
    DecorativeDisplay* getCurrentDecorativeDisplay() const;

    // -1 shows none. force: movements do not change the display until the next change that is not forced.
    // An index out of range is logged and ignored.
    void changeDisplayWithIndex(int index, bool force);
    void changeDisplayWithName(const std::string& name, bool force);
    int getCurrentDisplayIndex() const { return _displayIndex; }
    bool isForceChangeDisplay() const { return _forceChangeDisplay; }

    Node* getDisplayRenderNode() const;
    // The kind of the shown display; Custom when none is shown.
    DisplayType getDisplayRenderNodeType() const;

    void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }
    Size getContentSize() const;
    // In armature space.
    Rect getBoundingBox() const;

    // Brings the shown display in line with its bone (the armature calls it on every update).
    void updateDisplay(float dt);

protected:
    DisplayManager() = default;
    Node* makeDisplayNode(const DisplayData& data);
    void attach(DecorativeDisplay* display, Node* node, DisplayType type);
    void refreshCurrent();

    Bone* _bone = nullptr;
    Vector<DecorativeDisplay*> _displays;
    int _displayIndex = -1;
    bool _forceChangeDisplay = false;
    bool _visible = true;
};

// A bone of an armature. Its pose is the bone data's set-up pose combined with the movement's tween data; its
// node-to-armature transform places it (and its displays) in the armature's space.
class Bone : public Node {
public:
    static Bone* create(const std::string& name);
    ~Bone() override;

    const BoneData* getBoneData() const { return _boneData; }
    void setBoneData(const BoneData* data) { _boneData = data; }
    // The pose in armature space after the last update.
    BaseData* getWorldInfo() { return &_worldInfo; }
    const BaseData* getWorldInfo() const { return &_worldInfo; }
    // The movement's offsets from the set-up pose (and its colour).
    BaseData* getTweenData() { return &_tweenData; }
    const Mat4& getNodeToArmatureTransform() const { return _nodeToArmature; }
    // The armature's node-to-world transform times the bone's node-to-armature transform.
    Mat4 getNodeToWorldTransform() const override;

    Armature* getArmature() const { return _armature; }
    void setArmature(Armature* armature) { _armature = armature; }
    Bone* getParentBone() const { return _parentBone; }
    void setParentBone(Bone* parent) { _parentBone = parent; }

    DisplayManager* getDisplayManager() const { return _displayManager; }
    void addDisplay(const DisplayData& displayData, int index);
    void addDisplay(Node* display, int index);
    void removeDisplay(int index);
    void changeDisplayWithIndex(int index, bool force);
    void changeDisplayWithName(const std::string& name, bool force);
    Node* getDisplayRenderNode() const;
    DisplayType getDisplayRenderNodeType() const;
    // The nested armature shown, if any.
    Armature* getChildArmature() const;

    // Blend function of the bone's sprite and particle displays (applied to each display shown).
    void setBlendFunc(const BlendFunc& blend);
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    bool hasBlendFunc() const { return _hasBlendFunc; }
    void applyBlendFunc(Node* display) const;

    // Recomputes the transform from the parent bone, the bone data and the tween data.
    void updateWorldTransform();

protected:
    Bone() = default;
    const BoneData* _boneData = nullptr;
    BaseData _tweenData;
    BaseData _worldInfo;
    Mat4 _nodeToArmature;
    Armature* _armature = nullptr;
    Bone* _parentBone = nullptr;
    RefPtr<DisplayManager> _displayManager;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    bool _hasBlendFunc = false;
};

// A bone-animated node made from armature data by name. It draws its bones' displays itself, in z order,
// before its children of z order 0 and above.
class Armature : public Node {
public:
    using Node::init;
    static Armature* create();
    // An armature of the data manager's data; an unknown name gives an empty armature (logged).
    static Armature* create(const std::string& name);
    static Armature* create(const std::string& name, Bone* parentBone);
    // Adds the file to the data manager when it is not there yet, then creates the named armature (for
    // readers of layout files). None (logged) when the file cannot be read.
    static Armature* createWithFile(const std::string& armatureFile, const std::string& name);
    ~Armature() override;

    virtual bool init(const std::string& name);

    Bone* getBone(const std::string& name) const;
    // Every bone by name.
    const Map<std::string, Bone*>& getBoneDic() const { return _boneDic; }
    // Bones in file order (parents first).
    const std::vector<Bone*>& getBones() const { return _bones; }
    ArmatureAnimation* getAnimation() const { return _animation; }
    const std::shared_ptr<const ArmatureData>& getArmatureData() const { return _armatureData; }

    // Nested armatures: the bone whose display this armature is.
    Bone* getParentBone() const { return _parentBone; }
    void setParentBone(Bone* bone) { _parentBone = bone; }

    // Bone transforms and displays are brought up to date before the next draw.
    void setBonesDirty() { _bonesDirty = true; }
    void setDrawOrderDirty() { _drawOrderDirty = true; }

    void update(float dt) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    // The box around the shown displays, in the parent's space.
    Rect getBoundingBox() const override;
    const Mat4& getNodeToParentTransform() const override;
    Mat4 getNodeToWorldTransform() const override;

    // Updates every bone's transform and then its shown display.
    void updateBones(float dt);

protected:
    Armature() = default;
    void sortDrawOrder();

    std::shared_ptr<const ArmatureData> _armatureData;
    Map<std::string, Bone*> _boneDic;
    std::vector<Bone*> _bones;
    std::vector<Bone*> _drawOrder;
    RefPtr<ArmatureAnimation> _animation;
    Bone* _parentBone = nullptr;
    bool _bonesDirty = true;
    bool _drawOrderDirty = true;
    mutable Mat4 _parentedTransform;
};

enum class MovementEventType { START = 0, COMPLETE = 1, LOOP_COMPLETE = 2 };

// Plays an armature's movements. Events are delivered after the frame's pose is applied; the callbacks may
// play another movement or replace themselves.
class ArmatureAnimation : public Ref {
public:
    using MovementEventCallback = std::function<void(Armature*, MovementEventType, const std::string&)>;
    // Bone, event name, frame of the key, current frame.
    using FrameEventCallback = std::function<void(Bone*, const std::string&, int, int)>;

    static ArmatureAnimation* create(Armature* armature);
    ~ArmatureAnimation() override;

    void setAnimationData(std::shared_ptr<const AnimationData> data) { _animationData = std::move(data); }
    const std::shared_ptr<const AnimationData>& getAnimationData() const { return _animationData; }

    // durationTo: frames to blend from the current pose (-1: the movement's own); loop: -1 the movement's
    // setting, 0 once, above 0 looping. An unknown name is logged and ignored.
    void play(const std::string& movementName, int durationTo = -1, int loop = -1);
    void playWithIndex(int index, int durationTo = -1, int loop = -1);
    void pause();
    void resume();
    void stop();
    void gotoAndPlay(int frameIndex);
    void gotoAndPause(int frameIndex);
    bool isPlaying() const { return _playing && !_paused; }
    bool isPause() const { return _paused; }
    bool isComplete() const { return _complete; }
    const std::string& getCurrentMovementID() const;
    int getCurrentFrameIndex() const { return static_cast<int>(_currentFrame); }
    int getMovementCount() const;
    void setSpeedScale(float scale) { _speedScale = scale; }
    float getSpeedScale() const { return _speedScale; }

    // None removes the callback.
    void setMovementEventCallFunc(MovementEventCallback callback) { _movementCallback = std::move(callback); }
    void setFrameEventCallFunc(FrameEventCallback callback) { _frameCallback = std::move(callback); }

    void update(float dt);

protected:
    friend class Armature;
    ArmatureAnimation() = default;
    void poseAt(double frame, bool applyDisplays);
    void blendTo(double t);
    void collectFrameEvents(double from, double to, bool includeFrom);
    void dispatch();

    struct PendingEvent {
        bool movement;
        MovementEventType type;
        std::string name;
        Bone* bone;
        int originFrame, currentFrame;
    };

    Armature* _armature = nullptr;
    std::shared_ptr<const AnimationData> _animationData;
    const MovementData* _movement = nullptr;
    std::string _movementID;
    double _currentFrame = 0;
    bool _loop = false;
    bool _playing = false;
    bool _paused = false;
    bool _complete = false;
    bool _startPending = false;
    float _speedScale = 1;
    double _blendFrames = 0, _blendElapsed = 0;
    std::vector<BaseData> _blendFrom;
    std::vector<int> _lastKey;
    std::vector<PendingEvent> _pending;
    MovementEventCallback _movementCallback;
    FrameEventCallback _frameCallback;
};

} // namespace engine
