/*
 * Builds a posable copy of shared skeleton data and turns its local bone poses into skeleton-space
 * matrices. Bones and slots keep references into the data, which the skeleton holds for its whole
 * life. Changing a pose touches local values only; updateWorldTransform must follow before world
 * positions are read. Attachment names are resolved through the current skin first and the default
 * skin second, both when a slot is set directly and when the set-up pose is restored.
 */
#include "engine/skeleton/Skeleton.h"

#include "engine/base/Geometry.h"
#include "engine/base/Log.h"

#include <cmath>

namespace engine::skeleton {

namespace {
const char* const kTag = "skeleton";
}

// ---- Bone ----

void Bone::setToSetupPose() {
    x = _data.x;
    y = _data.y;
    rotation = _data.rotation;
    scaleX = _data.scaleX;
    scaleY = _data.scaleY;
}

void Bone::updateWorldTransform() {
    float rad = degreesToRadians(rotation);
    float cosine = std::cos(rad), sine = std::sin(rad);
    // Rotation and scale as one matrix: the first column (la, lc) is where the bone's x axis
    // points, the second (lb, ld) its y axis.
    float la = cosine * scaleX, lb = -sine * scaleY, lc = sine * scaleX, ld = cosine * scaleY;
    if (!_parent) {
        worldX = x;
        worldY = y;
        a = la, b = lb, c = lc, d = ld;
        return;
    }
    // The parent's matrix is applied as it stands now, so the parent must have been updated first;
    // otherwise the child trails by one update.
    const Bone& p = *_parent;
    worldX = p.a * x + p.b * y + p.worldX;
    worldY = p.c * x + p.d * y + p.worldY;
    a = p.a * la + p.b * lc;
    b = p.a * lb + p.b * ld;
    c = p.c * la + p.d * lc;
    d = p.c * lb + p.d * ld;
}

float Bone::getWorldRotation() const {
    // The angle of the transformed x axis: a = 0, c = 1 gives 90 degrees.
    return radiansToDegrees(std::atan2(c, a));
}

float Bone::getWorldScaleX() const {
    // The length of the x axis, so the sign is lost: a root bone with scaleX -2 reports 2.
    return std::sqrt(a * a + c * c);
}

float Bone::getWorldScaleY() const {
    return std::sqrt(b * b + d * d);
}

// ---- Skeleton ----

Skeleton::Skeleton(std::shared_ptr<SkeletonData> data) : _data(std::move(data)) {
    // A parent is looked up among the bones already built, so the data must list parents before
    // their children. A negative parent index marks a root.
    for (const BoneData& bd : _data->getBones()) {
        Bone* parent = bd.parent >= 0 ? _bones[static_cast<size_t>(bd.parent)].get() : nullptr;
        _bones.push_back(std::make_unique<Bone>(bd, parent));
    }
    const auto& slots = _data->getSlots();
    for (size_t i = 0; i < slots.size(); ++i) {
        Bone* bone = _bones[static_cast<size_t>(slots[i].bone)].get();
        _slots.push_back(std::make_unique<Slot>(slots[i], static_cast<int>(i), bone));
    }
    // Fills the draw order and the slots' attachments, then the matrices, so a new skeleton can be
    // drawn without an animation.
    setToSetupPose();
    updateWorldTransform();
}

Bone* Skeleton::findBone(const std::string& name) const {
    for (const auto& b : _bones)
        if (b->getName() == name) return b.get();
    return nullptr;
}

Slot* Skeleton::findSlot(const std::string& name) const {
    for (const auto& s : _slots)
        if (s->getName() == name) return s.get();
    return nullptr;
}

int Skeleton::findSlotIndex(const std::string& name) const {
    Slot* s = findSlot(name);
    return s ? s->getIndex() : -1;
}

bool Skeleton::setSkin(const std::string& name) {
    Skin* skin = _data->findSkin(name);
    if (!skin) {
        logMessage(LogLevel::Warn, kTag, "Skin not found: %s", name.c_str());
        return false;
    }
    if (skin == _skin) return true;
    // The match is by slot and attachment name. A slot showing nothing stays empty here, and one
    // whose attachment has no namesake in the new skin keeps what it shows.
    for (const auto& slot : _slots) {
        Attachment* current = slot->getAttachment();
        if (!current) continue;
        // An attachment of the old skin (or of the default one) gives way to the new skin's namesake.
        if (Attachment* replacement = skin->getAttachment(slot->getIndex(), current->getName()))
            slot->setAttachment(replacement);
    }
    // Until now set-up names were resolved in the default skin alone, so a slot whose set-up
    // attachment exists only in a named skin was left empty; this pass fills it.
    if (!_skin) {
        // The first skin: slots show their set-up attachment from it where it has one.
        for (const auto& slot : _slots) {
            const std::string& setup = slot->getData().attachmentName;
            if (setup.empty()) continue;
            if (Attachment* a = skin->getAttachment(slot->getIndex(), setup)) slot->setAttachment(a);
        }
    }
    _skin = skin;
    return true;
}

Attachment* Skeleton::getAttachment(int slotIndex, const std::string& name) const {
    if (_skin)
        if (Attachment* a = _skin->getAttachment(slotIndex, name)) return a;
    Skin* def = _data->getDefaultSkin();
    return def ? def->getAttachment(slotIndex, name) : nullptr;
}

Attachment* Skeleton::getAttachment(const std::string& slotName, const std::string& name) const {
    int index = findSlotIndex(slotName);
    return index < 0 ? nullptr : getAttachment(index, name);
}

bool Skeleton::setAttachment(const std::string& slotName, const std::string& attachmentName) {
    Slot* slot = findSlot(slotName);
    if (!slot) {
        logMessage(LogLevel::Warn, kTag, "Slot not found: %s", slotName.c_str());
        return false;
    }
    if (attachmentName.empty()) {
        slot->setAttachment(nullptr);
        return true;
    }
    // Resolved before the slot is touched, so an unknown name leaves the shown attachment in
    // place.
    Attachment* a = getAttachment(slot->getIndex(), attachmentName);
    if (!a) {
        logMessage(LogLevel::Warn, kTag, "Attachment not found: %s in slot %s", attachmentName.c_str(),
                   slotName.c_str());
        return false;
    }
    slot->setAttachment(a);
    return true;
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    for (const auto& b : _bones)
        b->setToSetupPose();
}

void Skeleton::setSlotsToSetupPose() {
    // Rebuilt from slot order, which undoes any reordering. The pointers stay valid because the
    // slots are owned one by one and none is added after construction.
    _drawOrder.clear();
    for (const auto& s : _slots) {
        _drawOrder.push_back(s.get());
        s->color = s->getData().color;
        const std::string& name = s->getData().attachmentName;
        // A set-up name that neither skin has leaves the slot empty, without a log message.
        s->setAttachment(name.empty() ? nullptr : getAttachment(s->getIndex(), name));
    }
}

void Skeleton::updateWorldTransform() {
    // Runs in data order, which puts every parent ahead of its children, so one pass is enough.
    for (const auto& b : _bones)
        b->updateWorldTransform();
}

} // namespace engine::skeleton
