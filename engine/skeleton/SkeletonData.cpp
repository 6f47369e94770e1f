/*
 * Turns skeleton JSON and an atlas into a SkeletonData, and plays the animations read from it onto
 * a Skeleton. createFromFile loads the text and the atlas and hands both to createFromData, which
 * runs a SkeletonReader over the parsed document. The reader fills bones, slots, skins and
 * animations in that order, because each part refers to earlier ones and names are turned into
 * indices on the way. At run time Animation::apply settles the time and passes it to its
 * timelines, which look up their keys and write into the skeleton's bones, slots or draw order.
 * The key search relies on times in ascending order, which the reader ensures by sorting.
 */
#include "engine/skeleton/SkeletonData.h"

#include "engine/animation/JsonFields.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Skeleton.h"

#include <algorithm>
#include <cmath>

namespace engine::skeleton {

using namespace engine::jsonfields;

namespace {

const char* const kTag = "skeleton";

// The difference of two angles in degrees, within [-180, 180).
float wrapDegrees(float deg) {
    // Shifting by 180 before the remainder and back after it picks the short way round. For 340:
    // 340 + 180 = 520, the remainder is 160, and 160 - 180 gives -20.
    deg = std::fmod(deg + 180.0f, 360.0f);
    // fmod keeps the sign of its first argument, so negative input needs one more turn. For -340:
    // the remainder is -160, adding 360 gives 200, and the result is 20.
    if (deg < 0) deg += 360.0f;
    return deg - 180.0f;
}

// Index of the last time at or before t; -1 before the first.
int keyIndex(const std::vector<float>& times, float t) {
    // This is a binary search, so times must ascend. With times 0, 0.5 and 1, t = 0.5 finds the
    // key at 1 (index 2) and yields 1. Of several keys at the same time the last one is taken,
    // which lets two such keys make an instant jump.
    auto it = std::upper_bound(times.begin(), times.end(), t);
    return static_cast<int>(it - times.begin()) - 1;
}

} // namespace

// ---- skins, keys, timelines, animations ----

void Skin::addAttachment(int slotIndex, std::unique_ptr<Attachment> attachment) {
    // The attachment must not be null. Its own name becomes half of the key.
    std::string name = attachment->getName();
    // Replacing an entry destroys the attachment it held, so pointers to it obtained earlier from
    // getAttachment become invalid.
    _attachments[{slotIndex, name}] = std::move(attachment);
}

Attachment* Skin::getAttachment(int slotIndex, const std::string& name) const {
    auto it = _attachments.find({slotIndex, name});
    return it == _attachments.end() ? nullptr : it->second.get();
}

// Finds the key at or before time and mixes it with the next one. When it returns false, out is
// left unwritten, so callers must not read it.
template <int N> bool Keys<N>::sample(float time, std::array<float, N>* out) const {
    int i = keyIndex(times, time);
    if (i < 0) return false;
    size_t k = static_cast<size_t>(i);
    // The last key has no successor, so its value holds for all later times. A stepped key holds
    // until the next key is reached.
    if (k + 1 >= times.size() || stepped[k]) {
        *out = values[k];
        return true;
    }
    float span = times[k + 1] - times[k];
    // With keys at 1 and 3 and time 1.5, t is 0.5 / 2 = 0.25, so values 10 and 30 give 15. The
    // test on span avoids a division by zero.
    float t = span > 0 ? (time - times[k]) / span : 1.0f;
    for (int c = 0; c < N; ++c)
        (*out)[c] = values[k][c] + (values[k + 1][c] - values[k][c]) * t;
    return true;
}

// The body of sample is in this source file, so the sizes used elsewhere are instantiated here.
// Keys of another size need their own line.
template struct Keys<2>;
template struct Keys<4>;

// Keyed values are relative to the set-up pose in BoneData, while mixing starts from the bone's
// current values. The result with alpha below 1 therefore depends on what was applied to the bone
// before.
void BoneTimeline::apply(Skeleton& skeleton, float time, float alpha) const {
    std::array<float, 2> v;
    // Before the first key the bone keeps whatever pose it has; it is not reset to the set-up pose
    // here.
    if (!keys.sample(time, &v)) return;
    Bone& bone = *skeleton.getBones()[static_cast<size_t>(boneIndex)];
    const BoneData& data = bone.getData();
    switch (kind) {
    case Kind::Rotate: {
        float target = data.rotation + v[0];
        // A full alpha assigns the target itself rather than an equivalent angle. Otherwise the
        // bone turns the short way: from 10 towards 350 at alpha 0.5 the difference is -20, so it
        // moves by -10 and ends at 0.
        if (alpha >= 1)
            bone.rotation = target;
        else
            bone.rotation += wrapDegrees(target - bone.rotation) * alpha;
        break;
    }
    case Kind::Translate:
        bone.x += (data.x + v[0] - bone.x) * alpha;
        bone.y += (data.y + v[1] - bone.y) * alpha;
        break;
    case Kind::Scale:
        // The key is a factor, not an offset: a set-up scale of 2 with a key of 1.5 aims at 3, and
        // a key of 1 aims at the set-up scale.
        bone.scaleX += (data.scaleX * v[0] - bone.scaleX) * alpha;
        bone.scaleY += (data.scaleY * v[1] - bone.scaleY) * alpha;
        break;
    }
}

// Keyed colours are absolute: they replace the slot's colour at alpha 1 and are not multiplied
// with the set-up colour. Each channel mixes separately.
void SlotColorTimeline::apply(Skeleton& skeleton, float time, float alpha) const {
    std::array<float, 4> v;
    if (!keys.sample(time, &v)) return;
    Color4F& c = skeleton.getSlots()[static_cast<size_t>(slotIndex)]->color;
    c.r += (v[0] - c.r) * alpha;
    c.g += (v[1] - c.g) * alpha;
    c.b += (v[2] - c.b) * alpha;
    c.a += (v[3] - c.a) * alpha;
}

// An attachment cannot be half shown, so alpha is ignored and the key takes full effect even
// during a mix.
void SlotAttachmentTimeline::apply(Skeleton& skeleton, float time, float) const {
    int i = keyIndex(times, time);
    if (i < 0) return;
    const std::string& name = names[static_cast<size_t>(i)];
    Slot& slot = *skeleton.getSlots()[static_cast<size_t>(slotIndex)];
    // The key stores a name, not a pointer, and the skeleton resolves it on every call. An empty
    // name clears the slot.
    slot.setAttachment(name.empty() ? nullptr : skeleton.getAttachment(slotIndex, name));
}

// Alpha is ignored here too, as an order cannot be mixed. Before the first key the current order
// stays.
void DrawOrderTimeline::apply(Skeleton& skeleton, float time, float) const {
    int i = keyIndex(times, time);
    if (i < 0) return;
    const std::vector<int>& order = orders[static_cast<size_t>(i)];
    std::vector<Slot*>& drawOrder = skeleton.getDrawOrder();
    // The stored indices refer to getSlots(), not to positions in the current draw order, so
    // applying the same key repeatedly gives the same result.
    for (size_t k = 0; k < order.size() && k < drawOrder.size(); ++k)
        drawOrder[k] = skeleton.getSlots()[static_cast<size_t>(order[k])].get();
}

void Animation::apply(Skeleton& skeleton, float time, bool loop, float alpha) const {
    // With a duration of 2, time 5 becomes 1 when looped and 2 when not. A looped time of exactly
    // 2 becomes 0, the start of the next play. A zero duration skips this step, since fmod by zero
    // gives NaN.
    if (_duration > 0) time = loop ? std::fmod(time, _duration) : std::min(time, _duration);
    for (const auto& t : _timelines)
        t->apply(skeleton, time, alpha);
}

// ---- reading ----

class SkeletonReader {
public:
    // The reader keeps a reference to data, which must outlive it.
    SkeletonReader(SkeletonData& data, float scale, const std::string& source)
        : _data(data), _scale(scale), _source(source) {}

    bool read(const Json& doc);

private:
    // For errors that make the whole file unusable. It returns false so that callers can log and
    // leave in one statement.
    bool fail(const std::string& why) {
        logMessage(LogLevel::Error, kTag, "Malformed skeleton file %s: %s", _source.c_str(), why.c_str());
        return false;
    }
    // For errors confined to one skin, attachment or timeline: the caller drops that item and
    // reading goes on.
    void warn(const std::string& what) {
        logMessage(LogLevel::Warn, kTag, "Skeleton %s: %s", _source.c_str(), what.c_str());
    }
    bool readBones(const Json& doc);
    bool readSlots(const Json& doc);
    void readSkins(const Json& doc);
    std::unique_ptr<Attachment> readAttachment(const Json& a, const std::string& name);
    bool readMesh(const Json& a, MeshBase& mesh, size_t vertexCount);
    void readAnimations(const Json& doc);

    SkeletonData& _data;
    float _scale;
    std::string _source;
};

// Only bones and slots can reject the file from here on. On failure the data may be partly filled,
// and createFromData discards it.
bool SkeletonReader::read(const Json& doc) {
    if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object (malformed or truncated)");
    if (!readBones(doc) || !readSlots(doc)) return false;
    readSkins(doc);
    readAnimations(doc);
    return true;
}

// Bones are stored in file order, and a bone's index in this list is what slots, meshes and
// timelines refer to.
bool SkeletonReader::readBones(const Json& doc) {
    const Json& bones = getArray(doc, "bones");
    if (bones.empty()) return fail("no bones");
    for (const Json& b : bones) {
        BoneData bone;
        bone.name = getString(b, "name");
        if (bone.name.empty()) return fail("a bone without a name");
        if (_data.findBoneIndex(bone.name) >= 0) return fail("bone " + bone.name + " given twice");
        std::string parent = getString(b, "parent");
        if (!parent.empty()) {
            // The search covers only bones already stored, so each parent has a lower index than
            // its children. This rules out cycles and lets a single forward pass meet parents
            // first. A bone naming itself fails as well.
            bone.parent = _data.findBoneIndex(parent);
            if (bone.parent < 0)
                return fail("bone " + bone.name + " names an unknown or later parent " + parent);
        }
        // Only lengths and positions take the file scale. Rotation and scale factors have no
        // length unit and stay as given.
        bone.length = getFloat(b, "length", 0) * _scale;
        bone.x = getFloat(b, "x", 0) * _scale;
        bone.y = getFloat(b, "y", 0) * _scale;
        bone.rotation = getFloat(b, "rotation", 0);
        bone.scaleX = getFloat(b, "scaleX", 1);
        bone.scaleY = getFloat(b, "scaleY", 1);
        _data._bones.push_back(std::move(bone));
    }
    return true;
}

bool SkeletonReader::readSlots(const Json& doc) {
    for (const Json& s : getArray(doc, "slots")) {
        SlotData slot;
        slot.name = getString(s, "name");
        if (slot.name.empty()) return fail("a slot without a name");
        if (_data.findSlotIndex(slot.name) >= 0) return fail("slot " + slot.name + " given twice");
        // Bone names are never empty, so an empty bone name finds nothing and is rejected below
        // like an unknown one.
        slot.bone = _data.findBoneIndex(getString(s, "bone"));
        if (slot.bone < 0) return fail("slot " + slot.name + " names an unknown bone");
        slot.color = Color4F(getColor(s, "color", Color4B::WHITE));
        slot.attachmentName = getString(s, "attachment");
        std::string blend = getString(s, "blend", "normal");
        // An unrecognised blend name falls back to Normal without a warning.
        slot.blend = blend == "additive"   ? BlendMode::Additive
                     : blend == "multiply" ? BlendMode::Multiply
                     : blend == "screen"   ? BlendMode::Screen
                                           : BlendMode::Normal;
        _data._slots.push_back(std::move(slot));
    }
    return true;
}

void SkeletonReader::readSkins(const Json& doc) {
    for (const Json& s : getArray(doc, "skins")) {
        std::string name = getString(s, "name");
        if (name.empty() || _data.findSkin(name)) {
            warn("a skin without a name or given twice is ignored");
            continue;
        }
        // Within one skin, a later attachment with the same slot and name replaces the earlier
        // one.
        auto skin = std::make_unique<Skin>(name);
        for (const Json& a : getArray(s, "attachments")) {
            std::string slotName = getString(a, "slot");
            std::string attName = getString(a, "name");
            int slot = _data.findSlotIndex(slotName);
            // Attachments are keyed by slot index and name, so one lacking either cannot be
            // stored.
            if (slot < 0 || attName.empty()) {
                warn("attachment \"" + attName + "\" for unknown slot \"" + slotName + "\" ignored");
                continue;
            }
            if (auto attachment = readAttachment(a, attName))
                skin->addAttachment(slot, std::move(attachment));
        }
        // Taken before the move below. Moving a unique_ptr keeps the object at its address, so the
        // pointer stays valid, even when the vector grows.
        if (name == "default") _data._defaultSkin = skin.get();
        _data._skins.push_back(std::move(skin));
    }
    // After a successful read there is a default skin, if only an empty one. An added one goes to
    // the front, whereas one from the file keeps its place in the list.
    if (!_data._defaultSkin) {
        _data._skins.insert(_data._skins.begin(), std::make_unique<Skin>("default"));
        _data._defaultSkin = _data._skins.front().get();
    }
}

// Returns null after a warning when the attachment cannot be used, and readSkins then leaves it
// out. The region is looked up before the type is checked, so each type needs one.
std::unique_ptr<Attachment> SkeletonReader::readAttachment(const Json& a, const std::string& name) {
    std::string type = getString(a, "type", "region");
    // The path defaults to the attachment's name. Giving it separately lets several attachments
    // share one atlas region.
    std::string path = getString(a, "path", name);
    AtlasRegion* region = _data.getAtlas()->findRegion(path);
    if (!region) {
        warn("attachment " + name + ": region " + path + " is not in the atlas");
        return nullptr;
    }
    Color4F color(getColor(a, "color", Color4B::WHITE));
    if (type == "region") {
        auto r = std::make_unique<RegionAttachment>(name);
        r->path = path;
        r->color = color;
        r->setRegion(region);
        r->x = getFloat(a, "x", 0) * _scale;
        r->y = getFloat(a, "y", 0) * _scale;
        r->rotation = getFloat(a, "rotation", 0);
        r->scaleX = getFloat(a, "scaleX", 1);
        r->scaleY = getFloat(a, "scaleY", 1);
        // A missing size falls back to the region's original size, and either is scaled: an
        // original width of 100 at scale 0.5 gives 50. The region fields below stay in unscaled
        // atlas units.
        r->width = getFloat(a, "width", static_cast<float>(region->originalWidth)) * _scale;
        r->height = getFloat(a, "height", static_cast<float>(region->originalHeight)) * _scale;
        r->regionOffsetX = region->offsetX;
        r->regionOffsetY = region->offsetY;
        r->regionWidth = static_cast<float>(region->width);
        r->regionHeight = static_cast<float>(region->height);
        r->regionOriginalWidth = static_cast<float>(region->originalWidth);
        r->regionOriginalHeight = static_cast<float>(region->originalHeight);
        r->setUVs(region->u, region->v, region->u2, region->v2, region->rotate);
        // Called once position, rotation, scale, size and region fields are all set.
        r->updateOffset();
        return r;
    }
    if (type != "mesh" && type != "weightedmesh") {
        warn("attachment " + name + " has an unknown type \"" + type + "\"");
        return nullptr;
    }
    const Json& vertices = getArray(a, "vertices");
    std::unique_ptr<MeshBase> mesh;
    size_t vertexCount = 0;
    if (type == "mesh") {
        auto m = std::make_unique<MeshAttachment>(name);
        for (const Json& v : vertices) {
            float f;
            if (!toFloat(v, &f)) {
                warn("mesh " + name + " has a vertex value that is not a number in range");
                return nullptr;
            }
            m->vertices.push_back(f * _scale);
        }
        // Six values are three x, y pairs, the least that forms a triangle.
        if (m->vertices.size() % 2 != 0 || m->vertices.size() < 6) {
            warn("mesh " + name + " needs at least three x, y pairs");
            return nullptr;
        }
        vertexCount = m->vertices.size() / 2;
        mesh = std::move(m);
    } else {
        auto m = std::make_unique<WeightedMeshAttachment>(name);
        for (const Json& v : vertices) {
            // A vertex that is not an array is treated as an empty one and so rejected below.
            const Json& influences = v.is_array() ? v : Json::array();
            if (influences.empty()) {
                warn("weighted mesh " + name + " has a vertex without bones");
                return nullptr;
            }
            // The bones list holds, for each vertex, the number of influences followed by their
            // bone indices. A vertex on bones 0 and 2 followed by one on bone 1 gives 2, 0, 2, 1,
            // 1.
            m->bones.push_back(static_cast<int>(influences.size()));
            for (const Json& inf : influences) {
                int bone = _data.findBoneIndex(getString(inf, "bone"));
                if (bone < 0) {
                    warn("weighted mesh " + name + " names an unknown bone");
                    return nullptr;
                }
                m->bones.push_back(bone);
                // Weights hold three floats per influence, in the same order as the bone indices:
                // x, y and weight. The weight is a factor, so it is not scaled, and the sum over a
                // vertex is not normalised here.
                m->weights.push_back(getFloat(inf, "x", 0) * _scale);
                m->weights.push_back(getFloat(inf, "y", 0) * _scale);
                m->weights.push_back(getFloat(inf, "weight", 1));
            }
            ++vertexCount;
        }
        if (vertexCount < 3) {
            warn("weighted mesh " + name + " needs at least three vertices");
            return nullptr;
        }
        mesh = std::move(m);
    }
    mesh->path = path;
    mesh->color = color;
    // Must come before readMesh, which takes the region back from the mesh.
    mesh->setRegion(region);
    if (!readMesh(a, *mesh, vertexCount)) return nullptr;
    return mesh;
}

// Reads what both mesh types share. vertexCount comes from the vertices already read and is the
// measure for the texture coordinates and the triangle indices.
bool SkeletonReader::readMesh(const Json& a, MeshBase& mesh, size_t vertexCount) {
    const std::string& name = mesh.getName();
    for (const Json& v : getArray(a, "uvs")) {
        float f = 0.0f;
        // A bad value becomes 0 instead of being skipped, which would shift all later pairs.
        mesh.regionUVs.push_back(toFloat(v, &f) ? f : 0.0f);
    }
    if (mesh.regionUVs.size() != vertexCount * 2) {
        warn("mesh " + name + " needs one u, v pair per vertex");
        return false;
    }
    const Json& triangles = getArray(a, "triangles");
    if (triangles.empty() || triangles.size() % 3 != 0) {
        warn("mesh " + name + " needs triangles (three indices each)");
        return false;
    }
    for (const Json& t : triangles) {
        // Values that are not integers, such as 1.5 or a string, leave index at -1 and fail the
        // range test below along with negative ones.
        int index = -1;
        if (t.is_number_integer() && !toInt(t, &index)) index = -1;
        if (index < 0 || static_cast<size_t>(index) >= vertexCount) {
            warn("mesh " + name + " has a triangle index out of range");
            return false;
        }
        mesh.triangles.push_back(static_cast<uint16_t>(index));
    }
    const AtlasRegion& region = *mesh.getRegion();
    mesh.hullLength = getInt(a, "hull", 0);
    mesh.regionU = region.u;
    mesh.regionV = region.v;
    mesh.regionU2 = region.u2;
    mesh.regionV2 = region.v2;
    mesh.regionRotate = region.rotate;
    mesh.regionOffsetX = region.offsetX;
    mesh.regionOffsetY = region.offsetY;
    mesh.regionWidth = static_cast<float>(region.width);
    mesh.regionHeight = static_cast<float>(region.height);
    mesh.regionOriginalWidth = static_cast<float>(region.originalWidth);
    mesh.regionOriginalHeight = static_cast<float>(region.originalHeight);
    mesh.width = getFloat(a, "width", static_cast<float>(region.originalWidth)) * _scale;
    mesh.height = getFloat(a, "height", static_cast<float>(region.originalHeight)) * _scale;
    // Comes after the texture coordinates and region fields have been filled in.
    mesh.updateUVs();
    return true;
}

namespace {

// Keys of a timeline sorted by time (stable, so equal times keep file order).
std::vector<const Json*> sortedKeys(const Json& keys) {
    // The result borrows pointers into the JSON document, so it must not outlive it. Entries that
    // are not objects are dropped.
    std::vector<const Json*> out;
    for (const Json& k : keys)
        if (k.is_object()) out.push_back(&k);
    std::stable_sort(out.begin(), out.end(), [](const Json* a, const Json* b) {
        return getFloat(*a, "time", 0) < getFloat(*b, "time", 0);
    });
    return out;
}

bool isStepped(const Json& key) {
    // Any other curve value, or none, means linear interpolation.
    return getString(key, "curve") == "stepped";
}

} // namespace

// Timelines are added for bones first, then slots, then draw order, and Animation::apply runs them
// in that order. An unknown bone or slot costs only its own keys, not the animation.
void SkeletonReader::readAnimations(const Json& doc) {
    for (const Json& an : getArray(doc, "animations")) {
        std::string name = getString(an, "name");
        if (name.empty() || _data.findAnimation(name)) {
            warn("an animation without a name or given twice is ignored");
            continue;
        }
        // The duration is a placeholder until all timelines are known.
        auto animation = std::make_unique<Animation>(name, 0.0f);
        for (const Json& bt : getArray(an, "bones")) {
            std::string boneName = getString(bt, "bone");
            int bone = _data.findBoneIndex(boneName);
            if (bone < 0) {
                warn("animation " + name + " keys unknown bone \"" + boneName + "\"; ignored");
                continue;
            }
            const std::pair<const char*, BoneTimeline::Kind> kinds[] = {
                {"rotate", BoneTimeline::Kind::Rotate},
                {"translate", BoneTimeline::Kind::Translate},
                {"scale", BoneTimeline::Kind::Scale}};
            for (const auto& [key, kind] : kinds) {
                auto keys = sortedKeys(getArray(bt, key));
                // Without keys no timeline is made, so the animation leaves that property of the
                // bone alone.
                if (keys.empty()) continue;
                auto t = std::make_unique<BoneTimeline>(kind, bone);
                for (const Json* k : keys) {
                    std::array<float, 2> v;
                    // Missing fields default to no change from the set-up pose: 0 for angles and
                    // offsets, 1 for scale factors. Only translation is a length and takes the
                    // file scale.
                    if (kind == BoneTimeline::Kind::Rotate)
                        v = {getFloat(*k, "angle", 0), 0};
                    else if (kind == BoneTimeline::Kind::Translate)
                        v = {getFloat(*k, "x", 0) * _scale, getFloat(*k, "y", 0) * _scale};
                    else
                        v = {getFloat(*k, "x", 1), getFloat(*k, "y", 1)};
                    t->keys.add(getFloat(*k, "time", 0), v, isStepped(*k));
                }
                animation->addTimeline(std::move(t));
            }
        }
        for (const Json& st : getArray(an, "slots")) {
            std::string slotName = getString(st, "slot");
            int slot = _data.findSlotIndex(slotName);
            if (slot < 0) {
                warn("animation " + name + " keys unknown slot \"" + slotName + "\"; ignored");
                continue;
            }
            auto colorKeys = sortedKeys(getArray(st, "color"));
            if (!colorKeys.empty()) {
                auto t = std::make_unique<SlotColorTimeline>(slot);
                for (const Json* k : colorKeys) {
                    Color4F c(getColor(*k, "color", Color4B::WHITE));
                    t->keys.add(getFloat(*k, "time", 0), {c.r, c.g, c.b, c.a}, isStepped(*k));
                }
                animation->addTimeline(std::move(t));
            }
            auto attachmentKeys = sortedKeys(getArray(st, "attachment"));
            if (!attachmentKeys.empty()) {
                auto t = std::make_unique<SlotAttachmentTimeline>(slot);
                for (const Json* k : attachmentKeys) {
                    t->times.push_back(getFloat(*k, "time", 0));
                    // A key without a name hides the attachment from that time on.
                    t->names.push_back(getString(*k, "name"));
                }
                animation->addTimeline(std::move(t));
            }
        }
        auto orderKeys = sortedKeys(getArray(an, "drawOrder"));
        if (!orderKeys.empty()) {
            auto t = std::make_unique<DrawOrderTimeline>();
            for (const Json* k : orderKeys) {
                // Listed slots first, in the given order; the others follow in set-up order.
                std::vector<int> order;
                // Tracks the slots already placed, so that every key ends up with each slot
                // exactly once. With four slots and a key listing 2 and 0, the order becomes 2, 0,
                // 1, 3.
                std::vector<bool> used(_data._slots.size(), false);
                for (const Json& s : getArray(*k, "order")) {
                    int slot = s.is_string() ? _data.findSlotIndex(s.get<std::string>()) : -1;
                    if (slot < 0 || used[static_cast<size_t>(slot)]) {
                        warn("animation " + name + ": draw order names an unknown or repeated slot; ignored");
                        continue;
                    }
                    used[static_cast<size_t>(slot)] = true;
                    order.push_back(slot);
                }
                for (size_t s = 0; s < used.size(); ++s)
                    if (!used[s]) order.push_back(static_cast<int>(s));
                t->times.push_back(getFloat(*k, "time", 0));
                t->orders.push_back(std::move(order));
            }
            animation->addTimeline(std::move(t));
        }
        // The duration in the file can lengthen the animation but not cut off keys: 1 with a last
        // key at 1.5 gives 1.5, while 2 holds the last values for another 0.5.
        float duration = getFloat(an, "duration", 0);
        for (const auto& t : animation->getTimelines())
            duration = std::max(duration, t->getDuration());
        animation->setDuration(duration);
        _data._animations.push_back(std::move(animation));
    }
}

// ---- SkeletonData ----

SkeletonData::~SkeletonData() = default;

std::shared_ptr<SkeletonData> SkeletonData::createFromFile(const std::string& skeletonFile,
                                                           const std::string& atlasFile, float scale) {
    FileUtils* fu = FileUtils::getInstance();
    // Checked before the atlas is loaded, so a wrong skeleton path fails early.
    if (skeletonFile.empty() || !fu->isFileExist(skeletonFile)) {
        logMessage(LogLevel::Error, kTag, "Skeleton file not found: %s", skeletonFile.c_str());
        return nullptr;
    }
    std::shared_ptr<Atlas> atlas = Atlas::createFromFile(atlasFile);
    if (!atlas) return nullptr;
    // The file name is passed on only to identify the source in log messages.
    return createFromData(fu->getStringFromFile(skeletonFile), std::move(atlas), scale, skeletonFile);
}

std::shared_ptr<SkeletonData> SkeletonData::createFromData(const std::string& text,
                                                           std::shared_ptr<Atlas> atlas, float scale,
                                                           const std::string& sourceName) {
    if (!atlas) return nullptr;
    // The constructor is private, so make_shared could not call it.
    std::shared_ptr<SkeletonData> data(new SkeletonData());
    // Must be set before reading, because readAttachment looks up regions in it. Holding a share
    // also keeps those regions alive as long as the data.
    data->_atlas = std::move(atlas);
    SkeletonReader reader(*data, scale, sourceName);
    // The parsed document is a temporary that lasts until read returns, which is long enough for
    // the key pointers used inside. On failure the partly filled data is released here.
    if (!reader.read(parse(text))) return nullptr;
    return data;
}

// A linear search returning -1 when nothing matches. During reading it sees only the bones stored
// so far, which readBones uses to check parents and duplicates.
int SkeletonData::findBoneIndex(const std::string& name) const {
    for (size_t i = 0; i < _bones.size(); ++i)
        if (_bones[i].name == name) return static_cast<int>(i);
    return -1;
}

int SkeletonData::findSlotIndex(const std::string& name) const {
    for (size_t i = 0; i < _slots.size(); ++i)
        if (_slots[i].name == name) return static_cast<int>(i);
    return -1;
}

const BoneData* SkeletonData::findBone(const std::string& name) const {
    int i = findBoneIndex(name);
    // Points into the vector, which no longer changes once reading is done, so it is valid as long
    // as the data lives.
    return i < 0 ? nullptr : &_bones[static_cast<size_t>(i)];
}

const SlotData* SkeletonData::findSlot(const std::string& name) const {
    int i = findSlotIndex(name);
    return i < 0 ? nullptr : &_slots[static_cast<size_t>(i)];
}

// The reader refuses repeated names, so there is at most one match. The data keeps ownership of
// the skin.
Skin* SkeletonData::findSkin(const std::string& name) const {
    for (const auto& s : _skins)
        if (s->getName() == name) return s.get();
    return nullptr;
}

Animation* SkeletonData::findAnimation(const std::string& name) const {
    for (const auto& a : _animations)
        if (a->getName() == name) return a.get();
    return nullptr;
}

} // namespace engine::skeleton
