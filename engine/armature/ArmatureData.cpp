/*
 * Reads JSON armature files into armature and animation records and keeps these by name for
 * lookup. A file is parsed into local lists first, and the manager changes once the whole file is
 * accepted, so a failed load leaves earlier data as it was. Errors in the armatures stop the load,
 * while a bad display index or an unusable movement is logged and reading goes on. The records
 * also convert between placement values and matrices, whose sign convention the reader follows.
 */
#include "engine/armature/ArmatureData.h"

#include "engine/animation/JsonFields.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <algorithm>
#include <cmath>

namespace engine {

using namespace engine::jsonfields;

namespace {

const char* const kTag = "armature";

// Placement keys of bones, displays and frames: x, y, rotation (clockwise degrees), skewX / skewY (extra
// clockwise turn of the y / x axis, degrees), scaleX, scaleY.
BaseData readPlacement(const Json& j) {
    BaseData d;
    d.x = getFloat(j, "x", 0);
    d.y = getFloat(j, "y", 0);
    float rotation = getFloat(j, "rotation", 0);
    // Opposite signs make a plain rotation come out rigid in toMatrix. Rotation 30 with skewX 10
    // gives skewX 40 and skewY -30 degrees, stored in radians.
    d.skewX = degreesToRadians(rotation + getFloat(j, "skewX", 0));
    d.skewY = -degreesToRadians(rotation + getFloat(j, "skewY", 0));
    d.scaleX = getFloat(j, "scaleX", 1);
    d.scaleY = getFloat(j, "scaleY", 1);
    d.zOrder = getInt(j, "z", 0);
    return d;
}

// Reads one parsed document. fail logs and returns false, so callers can return its result
// directly; warn logs and reading continues. After a failure the output lists may be partly filled
// and must be dropped.
class ArmatureFileReader {
public:
    explicit ArmatureFileReader(std::string source) : _source(std::move(source)) {}

    bool read(const Json& doc, std::vector<std::shared_ptr<ArmatureData>>* armatures,
              std::vector<std::shared_ptr<AnimationData>>* animations);

private:
    bool fail(const std::string& why) {
        logMessage(LogLevel::Error, kTag, "Malformed armature file %s: %s", _source.c_str(), why.c_str());
        return false;
    }
    void warn(const std::string& what) {
        logMessage(LogLevel::Warn, kTag, "Armature file %s: %s", _source.c_str(), what.c_str());
    }
    bool readArmature(const Json& j, ArmatureData* out);
    bool readDisplay(const Json& j, const std::string& bone, DisplayData* out);
    void readMovement(const Json& j, const ArmatureData* armature, MovementData* out);

    std::string _source;
};

bool ArmatureFileReader::read(const Json& doc, std::vector<std::shared_ptr<ArmatureData>>* armatures,
                              std::vector<std::shared_ptr<AnimationData>>* animations) {
    if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object (malformed or truncated)");
    const Json& list = getArray(doc, "armatures");
    if (list.empty()) return fail("no armatures");
    for (const Json& a : list) {
        auto armature = std::make_shared<ArmatureData>();
        if (!readArmature(a, armature.get())) return false;
        armatures->push_back(std::move(armature));
    }
    float frameRate = getFloat(doc, "frameRate", 24);
    if (frameRate <= 0) return fail("frameRate must be above 0");
    for (const Json& an : getArray(doc, "animations")) {
        auto animation = std::make_shared<AnimationData>();
        animation->name = getString(an, "armature");
        animation->frameRate = getFloat(an, "frameRate", frameRate);
        if (animation->name.empty() || animation->frameRate <= 0)
            return fail("an animation without armature name");
        const ArmatureData* owner = nullptr;
        for (const auto& a : *armatures)
            if (a->name == animation->name) owner = a.get();
        // Without an owner the bone names cannot be checked, so readMovement keeps them as they
        // are.
        if (!owner) warn("animation for armature " + animation->name + " which this file does not define");
        for (const Json& m : getArray(an, "movements")) {
            MovementData movement;
            movement.name = getString(m, "name");
            if (movement.name.empty() || animation->getMovement(movement.name)) {
                warn("a movement without a name or given twice is ignored");
                continue;
            }
            readMovement(m, owner, &movement);
            animation->movements.push_back(std::move(movement));
        }
        animations->push_back(std::move(animation));
    }
    return true;
}

bool ArmatureFileReader::readArmature(const Json& j, ArmatureData* out) {
    out->name = getString(j, "name");
    if (out->name.empty()) return fail("an armature without a name");
    const Json& bones = getArray(j, "bones");
    for (const Json& b : bones) {
        BoneData bone;
        static_cast<BaseData&>(bone) = readPlacement(b);
        bone.name = getString(b, "name");
        bone.parentName = getString(b, "parent");
        if (bone.name.empty()) return fail("armature " + out->name + " has a bone without a name");
        if (out->getBoneData(bone.name)) return fail("bone " + bone.name + " given twice");
        // A parent must come earlier in the list. This rules out cycles and lets a single pass
        // over the bones find a parent's result ready before its children need it.
        if (!bone.parentName.empty() && !out->getBoneData(bone.parentName))
            return fail("bone " + bone.name + " names an unknown or later parent " + bone.parentName);
        for (const Json& d : getArray(b, "displays")) {
            DisplayData display;
            if (!readDisplay(d, bone.name, &display)) return false;
            bone.displayDataList.push_back(std::move(display));
        }
        bone.displayIndex = getInt(b, "displayIndex", bone.displayDataList.empty() ? -1 : 0);
        // The cast keeps the comparison signed, otherwise -1 would count as huge. With two
        // displays, -1, 0 and 1 pass and 2 becomes -1.
        if (bone.displayIndex < -1 || bone.displayIndex >= static_cast<int>(bone.displayDataList.size())) {
            warn("bone " + bone.name + ": display index out of range, none shown");
            bone.displayIndex = -1;
        }
        out->bones.push_back(std::move(bone));
    }
    return true;
}

bool ArmatureFileReader::readDisplay(const Json& j, const std::string& bone, DisplayData* out) {
    std::string type = getString(j, "type", "image");
    if (type == "image")
        out->type = DisplayType::Sprite;
    else if (type == "armature")
        out->type = DisplayType::Armature;
    else if (type == "particle")
        out->type = DisplayType::Particle;
    else
        return fail("bone " + bone + " has a display of unknown type \"" + type + "\"");
    out->displayName = getString(j, "name");
    out->skinData = readPlacement(j);
    return true;
}

void ArmatureFileReader::readMovement(const Json& j, const ArmatureData* armature, MovementData* out) {
    out->loop = getBool(j, "loop", true);
    // A negative value means "use the movement's own" in play, so here it is cut to 0, no blend.
    out->durationTo = std::max(0, getInt(j, "durationTo", 0));
    out->scale = getFloat(j, "speed", 1);
    int lastFrame = 0;
    for (const Json& mb : getArray(j, "bones")) {
        MovementBoneData bone;
        bone.name = getString(mb, "name");
        if (armature && !armature->getBoneData(bone.name)) {
            warn("movement " + out->name + " keys unknown bone \"" + bone.name + "\"; ignored");
            continue;
        }
        for (const Json& f : getArray(mb, "frames")) {
            FrameData frame;
            static_cast<BaseData&>(frame) = readPlacement(f);
            frame.frameIndex = std::max(0, getInt(f, "frame", 0));
            // -2 leaves the bone's display as it is, unlike -1, which hides it.
            frame.displayIndex = getInt(f, "display", -2);
            frame.tween = getBool(f, "tween", true);
            frame.tweenRotate = getFloat(f, "tweenRotate", 0);
            frame.event = getString(f, "event");
            if (has(f, "alpha") || has(f, "color")) {
                Color4B c = getColor(f, "color", Color4B::WHITE);
                // Alpha comes from its own key, whatever the colour holds: alpha 128 alone gives
                // white at 128, and a colour alone is opaque.
                c.a = static_cast<uint8_t>(std::clamp(getInt(f, "alpha", 255), 0, 255));
                frame.setColor(c);
                frame.isUseColorInfo = true;
            }
            lastFrame = std::max(lastFrame, frame.frameIndex);
            bone.frames.push_back(std::move(frame));
        }
        // poseAt searches the keys in frame order. The stable sort keeps file order for equal
        // frames, so the later one takes effect.
        std::stable_sort(bone.frames.begin(), bone.frames.end(),
                         [](const FrameData& a, const FrameData& b) { return a.frameIndex < b.frameIndex; });
        // A bone without keys is left out, because poseAt reads a key without testing for an empty
        // list; such a bone keeps its set-up pose. For a bone listed twice, the last list with
        // keys counts.
        if (!bone.frames.empty()) out->movBoneDataDic[bone.name] = std::move(bone);
    }
    // The movement reaches at least its last key: keys up to 20 with duration 10 give 20, while
    // duration 30 holds the last pose for 10 more frames.
    out->duration = std::max(lastFrame, getInt(j, "duration", 0));
}

} // namespace

// ---- records ----

Color4B BaseData::getColor() const {
    // The components are ints and may lie outside a byte; clamped, 300 becomes 255 instead of
    // wrapping to 44.
    auto clampByte = [](int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); };
    return Color4B(clampByte(r), clampByte(g), clampByte(b), clampByte(a));
}

void BaseData::setColor(const Color4B& color) {
    r = color.r;
    g = color.g;
    b = color.b;
    a = color.a;
}

Mat4 BaseData::toMatrix() const {
    // m[0] and m[1] hold the x axis, m[4] and m[5] the y axis, m[12] and m[13] the position. With
    // scale 1, skewX 90 and skewY -90 degrees, the x axis becomes (0, -1) and the y axis (1, 0): a
    // quarter turn clockwise with y pointing up.
    Mat4 m;
    m.m[0] = scaleX * std::cos(skewY);
    m.m[1] = scaleX * std::sin(skewY);
    m.m[4] = scaleY * std::sin(skewX);
    m.m[5] = scaleY * std::cos(skewX);
    m.m[12] = x;
    m.m[13] = y;
    return m;
}

void BaseData::fromMatrix(const Mat4& m) {
    x = m.m[12];
    y = m.m[13];
    // Lengths have no sign, so a mirrored axis comes back as a positive scale with its skew half a
    // turn round: scaleX -1 at skewY 0 reads as 1 at a half turn, the same matrix. An axis of
    // length 0 loses its angle.
    scaleX = std::sqrt(m.m[0] * m.m[0] + m.m[1] * m.m[1]);
    scaleY = std::sqrt(m.m[4] * m.m[4] + m.m[5] * m.m[5]);
    skewY = std::atan2(m.m[1], m.m[0]);
    skewX = std::atan2(m.m[4], m.m[5]);
}

const BoneData* ArmatureData::getBoneData(const std::string& boneName) const {
    // The result points into bones and holds until that vector grows or is destroyed.
    for (const BoneData& b : bones)
        if (b.name == boneName) return &b;
    return nullptr;
}

const MovementBoneData* MovementData::getMovementBoneData(const std::string& boneName) const {
    auto it = movBoneDataDic.find(boneName);
    return it == movBoneDataDic.end() ? nullptr : &it->second;
}

const MovementData* AnimationData::getMovement(const std::string& movementName) const {
    int i = getMovementIndex(movementName);
    return i < 0 ? nullptr : &movements[static_cast<size_t>(i)];
}

int AnimationData::getMovementIndex(const std::string& movementName) const {
    for (size_t i = 0; i < movements.size(); ++i)
        if (movements[i].name == movementName) return static_cast<int>(i);
    return -1;
}

// ---- manager ----

namespace {
ArmatureDataManager* s_manager = nullptr;
}

ArmatureDataManager* ArmatureDataManager::getInstance() {
    if (!s_manager) s_manager = new ArmatureDataManager();
    return s_manager;
}

void ArmatureDataManager::destroyInstance() {
    delete s_manager;
    s_manager = nullptr;
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& configFilePath) {
    FileUtils* fu = FileUtils::getInstance();
    if (configFilePath.empty() || !fu->isFileExist(configFilePath)) {
        logMessage(LogLevel::Error, kTag, "Armature file not found: %s", configFilePath.c_str());
        return false;
    }
    std::vector<std::shared_ptr<ArmatureData>> armatures;
    std::vector<std::shared_ptr<AnimationData>> animations;
    ArmatureFileReader reader(configFilePath);
    if (!reader.read(parse(fu->getStringFromFile(configFilePath)), &armatures, &animations)) return false;
    std::string full = fu->fullPathForFilename(configFilePath);
    // The slash is kept, so a file name can be appended directly: "/res/hero.json" gives "/res/".
    size_t slash = full.find_last_of('/');
    for (auto& a : armatures)
        a->folder = slash == std::string::npos ? std::string() : full.substr(0, slash + 1);
    // Comes after the read has succeeded. Adding a file again replaces its records and drops names
    // it no longer defines.
    removeArmatureFileInfo(configFilePath);
    _files[configFilePath] = true;
    for (auto& a : armatures) {
        // Copied first, since the record is moved away in the statement that also needs the key. A
        // name held by another file passes to this one.
        std::string name = a->name;
        _armatures[name] = {configFilePath, std::move(a)};
    }
    for (auto& an : animations) {
        std::string name = an->name;
        _animations[name] = {configFilePath, std::move(an)};
    }
    return true;
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& configFilePath) {
    // Paths are compared as text, so use the spelling the file was added with. Removing a file
    // that took over a name does not bring the earlier record back.
    if (!_files.erase(configFilePath)) return;
    // Names that a later file took over stay.
    std::erase_if(_armatures, [&](const auto& kv) { return kv.second.file == configFilePath; });
    std::erase_if(_animations, [&](const auto& kv) { return kv.second.file == configFilePath; });
}

bool ArmatureDataManager::isFileAdded(const std::string& configFilePath) const {
    return _files.count(configFilePath) != 0;
}

std::shared_ptr<const ArmatureData> ArmatureDataManager::getArmatureData(const std::string& name) const {
    // The returned pointer shares ownership, so an armature that holds it keeps its data after the
    // file is removed or replaced.
    auto it = _armatures.find(name);
    return it == _armatures.end() ? nullptr : it->second.data;
}

std::shared_ptr<const AnimationData> ArmatureDataManager::getAnimationData(const std::string& name) const {
    auto it = _animations.find(name);
    return it == _animations.end() ? nullptr : it->second.data;
}

} // namespace engine
