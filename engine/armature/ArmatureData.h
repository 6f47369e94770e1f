#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// The placement record of the armature format: position, z order, skew, scale, tween rotation and an
// optional colour. Skews are radians; a node turned r degrees clockwise has skewX = r and skewY = -r (in
// radians), so a node takes a record as rotation skew X = skewX and rotation skew Y = -skewY (in degrees).
struct BaseData {
    float x = 0, y = 0;
    int zOrder = 0;
    float skewX = 0, skewY = 0;
    float scaleX = 1, scaleY = 1;
    // Extra full turns while tweening to the next frame.
    float tweenRotate = 0;
    bool isUseColorInfo = false;
    int a = 255, r = 255, g = 255, b = 255;

    Color4B getColor() const;
    void setColor(const Color4B& color);
    // x' = a * x + c * y + tx with a = scaleX cos(skewY), b = scaleX sin(skewY), c = scaleY sin(skewX),
    // d = scaleY cos(skewX), tx = x, ty = y.
    Mat4 toMatrix() const;
    // The record of a matrix (z order, tween rotation and colour are kept).
    void fromMatrix(const Mat4& m);
};

enum class DisplayType { Sprite = 0, Armature = 1, Particle = 2, Custom = 3 };

// One entry of a bone's display list in the file.
struct DisplayData {
    DisplayType type = DisplayType::Sprite;
    // Sprite: image file or sprite frame name; armature: armature name; particle: particle file.
    std::string displayName;
    // Placement of the display relative to its bone.
    BaseData skinData;
};

// A bone's set-up pose (relative to its parent) and display list.
struct BoneData : BaseData {
    std::string name;
    std::string parentName;
    std::vector<DisplayData> displayDataList;
    // Display shown at creation (-1: none).
    int displayIndex = 0;
};

struct ArmatureData {
    std::string name;
    // Folder of the file it came from (with a trailing "/"); display files are looked up there first.
    std::string folder;
    // In file order (parents before children).
    std::vector<BoneData> bones;
    const BoneData* getBoneData(const std::string& boneName) const;
};

// A key of one bone in a movement, at frameIndex. Values are offsets from the set-up pose (position, skew and
// z added; scale multiplied); the colour is absolute.
struct FrameData : BaseData {
    int frameIndex = 0;
    // -2: the display is left as it is; -1: no display; otherwise the display index.
    int displayIndex = -2;
    // Tween towards the next key (else hold until it).
    bool tween = true;
    // Frame event fired when the key is reached ("" for none).
    std::string event;
};

struct MovementBoneData {
    std::string name;
    std::vector<FrameData> frames;
};

struct MovementData {
    std::string name;
    // Length in frames.
    int duration = 0;
    // Frames to blend from the previous pose into this movement.
    int durationTo = 0;
    bool loop = true;
    // Speed factor.
    float scale = 1;
    std::map<std::string, MovementBoneData> movBoneDataDic;
    const MovementBoneData* getMovementBoneData(const std::string& boneName) const;
};

struct AnimationData {
    std::string name;
    float frameRate = 24;
    std::vector<MovementData> movements;
    const MovementData* getMovement(const std::string& movementName) const;
    int getMovementIndex(const std::string& movementName) const;
};

// Reads armature files (".ExportJson" names, JSON content, see docs/asset-formats.md) and keeps their
// armatures and movements by name. Armatures hold on to the data they were made from, so removing a file does
// not touch armatures already shown.
class ArmatureDataManager {
public:
    static ArmatureDataManager* getInstance();
    static void destroyInstance();

    // Adds the armatures and animations of a file (again: replaces them). A missing, malformed or truncated
    // file adds nothing (logged, false).
    bool addArmatureFileInfo(const std::string& configFilePath);
    // Forgets what the file added; an unknown file changes nothing.
    void removeArmatureFileInfo(const std::string& configFilePath);
    bool isFileAdded(const std::string& configFilePath) const;

    std::shared_ptr<const ArmatureData> getArmatureData(const std::string& name) const;
    std::shared_ptr<const AnimationData> getAnimationData(const std::string& name) const;

private:
    ArmatureDataManager() = default;
    template <class T> struct Entry {
        std::string file;
        std::shared_ptr<const T> data;
    };
    std::map<std::string, bool> _files;
    std::map<std::string, Entry<ArmatureData>> _armatures;
    std::map<std::string, Entry<AnimationData>> _animations;
};

} // namespace engine
