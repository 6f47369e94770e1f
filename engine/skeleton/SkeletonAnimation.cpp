/*
 * A scene node that plays animations on a skeleton and draws the result. Each update advances the
 * animation state, applies it to the local pose, recomputes the bone matrices and only then
 * reports completed loops to the listener. Drawing walks the slots in draw order, has
 * attachmentGeometry compute each one's vertices and hands them to the renderer as coloured
 * triangles. The bounding box goes through the same geometry step. Both share one scratch buffer
 * of world positions, which holds a single attachment at a time.
 */
#include "engine/skeleton/SkeletonAnimation.h"

#include "engine/actions/Action.h"

#include "engine/base/Log.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/skeleton/Atlas.h"

#include <algorithm>
#include <cfloat>

namespace engine {

using namespace engine::skeleton;

namespace {

const char* const kTag = "skeleton";
// Indices into the region corner order bottom left, top left, top right, bottom right: two
// triangles sharing the diagonal from bottom left to top right.
const uint16_t kQuadTriangles[6] = {0, 1, 2, 2, 3, 0};

// Only normal mode follows the node's own blend setting, and only additive mode depends on whether
// the texture's colours are already multiplied by alpha.
BlendFunc slotBlend(BlendMode mode, bool premultiplied, const BlendFunc& normal) {
    switch (mode) {
    case BlendMode::Additive:
        return {premultiplied ? gl::ONE : gl::SRC_ALPHA, gl::ONE};
    case BlendMode::Multiply:
        return {gl::DST_COLOR, gl::ONE_MINUS_SRC_ALPHA};
    case BlendMode::Screen:
        return {gl::ONE, gl::ONE_MINUS_SRC_COLOR};
    case BlendMode::Normal:
        break;
    }
    return normal;
}

uint8_t toByte(float v) {
    // Clamping comes first because tints may leave 0 to 1 and would not fit a byte. Adding 0.5
    // rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

} // namespace

SkeletonAnimation* SkeletonAnimation::createWithFile(const std::string& skeletonFile,
                                                     const std::string& atlasFile, float scale) {
    std::shared_ptr<SkeletonData> data = SkeletonData::createFromFile(skeletonFile, atlasFile, scale);
    return data ? createWithData(std::move(data)) : nullptr;
}

SkeletonAnimation* SkeletonAnimation::createWithData(std::shared_ptr<SkeletonData> data) {
    auto* node = new (std::nothrow) SkeletonAnimation();
    // A failed allocation short-circuits to false, so initWithData is not called on a null node.
    return autoreleaseCreated(node, node && node->initWithData(std::move(data)));
}

SkeletonAnimation::~SkeletonAnimation() = default;

bool SkeletonAnimation::initWithData(std::shared_ptr<SkeletonData> data) {
    if (!data || !Node::init()) return false;
    // The order matters: the skeleton and the state data are built from the data, and the state
    // from the state data, each through a pointer to the one before. Most other methods use these
    // members unchecked, so they need a successful init.
    _data = std::move(data);
    _skeleton = std::make_unique<Skeleton>(_data);
    _stateData = std::make_unique<AnimationStateData>(_data.get());
    _state = std::make_unique<AnimationState>(_stateData.get());
    scheduleUpdate();
    return true;
}

Atlas* SkeletonAnimation::getAtlas() const {
    return _data->getAtlas();
}

Bone* SkeletonAnimation::findBone(const std::string& name) const {
    return _skeleton->findBone(name);
}

Slot* SkeletonAnimation::findSlot(const std::string& name) const {
    return _skeleton->findSlot(name);
}

Attachment* SkeletonAnimation::getAttachment(const std::string& slotName,
                                             const std::string& attachmentName) const {
    return _skeleton->getAttachment(slotName, attachmentName);
}

bool SkeletonAnimation::setAttachment(const std::string& slotName, const std::string& attachmentName) {
    return _skeleton->setAttachment(slotName, attachmentName);
}

bool SkeletonAnimation::setSkin(const std::string& skinName) {
    return _skeleton->setSkin(skinName);
}

TrackEntry* SkeletonAnimation::setAnimation(int trackIndex, const std::string& name, bool loop) {
    const Animation* animation = _data->findAnimation(name);
    // An unknown name returns before the state is touched, so the track goes on with what it was
    // playing.
    if (!animation) {
        logMessage(LogLevel::Warn, kTag, "Animation not found: %s", name.c_str());
        return nullptr;
    }
    return _state->setAnimation(trackIndex, animation, loop);
}

TrackEntry* SkeletonAnimation::addAnimation(int trackIndex, const std::string& name, bool loop, float delay) {
    const Animation* animation = _data->findAnimation(name);
    if (!animation) {
        logMessage(LogLevel::Warn, kTag, "Animation not found: %s", name.c_str());
        return nullptr;
    }
    // Reached only with a known animation; the delay is passed on to the state unchanged.
    return _state->addAnimation(trackIndex, animation, loop, delay);
}

TrackEntry* SkeletonAnimation::getCurrent(int trackIndex) const {
    return _state->getCurrent(trackIndex);
}

void SkeletonAnimation::clearTracks() {
    _state->clearTracks();
}

void SkeletonAnimation::clearTrack(int trackIndex) {
    _state->clearTrack(trackIndex);
}

void SkeletonAnimation::setMix(const std::string& fromAnimation, const std::string& toAnimation,
                               float duration) {
    _stateData->setMix(fromAnimation, toAnimation, duration);
}

void SkeletonAnimation::setToSetupPose() {
    _skeleton->setToSetupPose();
    // Without this the node would be drawn with the old matrices until the next pose.
    _skeleton->updateWorldTransform();
}

void SkeletonAnimation::setBonesToSetupPose() {
    _skeleton->setBonesToSetupPose();
    _skeleton->updateWorldTransform();
}

void SkeletonAnimation::setSlotsToSetupPose() {
    // Slots carry no transform, so the bone matrices stay valid and need no update.
    _skeleton->setSlotsToSetupPose();
}

void SkeletonAnimation::setBlendFunc(const BlendFunc& blend) {
    _blendFunc = blend;
    // The flag is needed because no blend value is reserved for "not set". Once set, the blend
    // replaces the per-texture choice in draw for normal-mode slots.
    _blendFuncSet = true;
}

void SkeletonAnimation::pose() {
    // Applying writes local bone values; the matrices are derived from them, so the order can't be
    // swapped.
    _state->apply(*_skeleton);
    _skeleton->updateWorldTransform();
}

void SkeletonAnimation::update(float dt) {
    // The time scale affects this node's animations only: at 2, a dt of 0.1 advances them by 0.2,
    // and at 0 they stand still.
    _state->update(dt * _timeScale);
    pose();
    // Taken out as a separate list before any listener runs, so track changes made by a listener
    // don't disturb the loop. The pose is already current, so listeners see this frame's bones.
    std::vector<AnimationState::Completion> done = _state->takeCompletions();
    if (done.empty()) return;
    // The listener may replace itself, change the tracks or even drop this node.
    retain();
    // Compared after the loop to tell whether a listener changed the tracks.
    unsigned generation = _state->getGeneration();
    for (const AnimationState::Completion& c : done) {
        // The local copy keeps the running function alive if it replaces the member. It is read
        // anew for each completion, so a replacement receives the remaining ones, and clearing it
        // silences them.
        CompleteListener listener = _completeListener;
        if (listener) listener(c.trackIndex, c.loopCount);
    }
    // Tracks set from the listener show their first pose in this frame already.
    if (_state->getGeneration() != generation) pose();
    // This may drop the last reference and destroy the node, so no member may be used after it.
    release();
}

// Fills _worldVertices with the slot's positions and points the outputs at the matching
// coordinates and indices. Those pointers lead into the attachment or the constant quad and are
// not copies, so use them before the attachment changes. The positions last until the next call.
// On false the outputs are not set.
bool SkeletonAnimation::attachmentGeometry(const Slot& slot, const float** uvs, const uint16_t** triangles,
                                           size_t* vertexCount, size_t* triangleIndexCount) const {
    Attachment* attachment = slot.getAttachment();
    if (!attachment) return false;
    switch (attachment->getType()) {
    case AttachmentType::Region: {
        auto* region = static_cast<RegionAttachment*>(attachment);
        _worldVertices.resize(8);
        region->computeWorldVertices(*slot.getBone(), _worldVertices.data());
        *uvs = region->uvs;
        *triangles = kQuadTriangles;
        *vertexCount = 4;
        *triangleIndexCount = 6;
        return true;
    }
    case AttachmentType::Mesh: {
        auto* mesh = static_cast<MeshAttachment*>(attachment);
        size_t n = mesh->vertices.size() / 2;
        // Every vertex needs a coordinate pair, since draw reads uvs for all n vertices. A mesh
        // short of them, or without triangles, is skipped whole.
        if (mesh->uvs.size() < n * 2 || mesh->triangles.empty()) return false;
        _worldVertices.resize(n * 2);
        mesh->computeWorldVertices(slot, _worldVertices.data());
        *uvs = mesh->uvs.data();
        *triangles = mesh->triangles.data();
        *vertexCount = n;
        *triangleIndexCount = mesh->triangles.size();
        return true;
    }
    case AttachmentType::WeightedMesh: {
        auto* mesh = static_cast<WeightedMeshAttachment*>(attachment);
        // Counted from the texture coordinates, because the bone list has a varying number of
        // entries per vertex.
        size_t n = mesh->getVertexCount();
        if (mesh->uvs.size() < n * 2 || mesh->triangles.empty()) return false;
        // Zeroed, unlike the other cases, so vertices the bone list doesn't reach sit at the
        // origin and don't keep positions from the previous slot.
        _worldVertices.assign(n * 2, 0.0f);
        mesh->computeWorldVertices(*_skeleton, _worldVertices.data());
        *uvs = mesh->uvs.data();
        *triangles = mesh->triangles.data();
        *vertexCount = n;
        *triangleIndexCount = mesh->triangles.size();
        return true;
    }
    }
    return false;
}

void SkeletonAnimation::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    // The shader is chosen on the first draw unless one was set before. If none can be had,
    // nothing is drawn and the next draw tries again.
    if (!_glProgramState) {
        setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(
            GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
        if (!_glProgramState) return;
    }
    const Color4F& sc = _skeleton->color;
    float nodeR = _displayedColor.r / 255.0f, nodeG = _displayedColor.g / 255.0f,
          nodeB = _displayedColor.b / 255.0f;
    float nodeA = _displayedOpacity / 255.0f;
    for (Slot* slot : _skeleton->getDrawOrder()) {
        const float* uvs = nullptr;
        const uint16_t* triangles = nullptr;
        size_t n = 0, indexCount = 0;
        if (!attachmentGeometry(*slot, &uvs, &triangles, &n, &indexCount)) continue;
        const Attachment& attachment = *slot->getAttachment();
        const Color4F& ac = attachment.color;
        // Skeleton, slot, attachment and node opacity multiply: a slot at 0.5 on a node at half
        // opacity comes out near 0.25. Any factor of zero hides the slot.
        float a = sc.a * slot->color.a * ac.a * nodeA;
        if (a <= 0) continue;
        float r = sc.r * slot->color.r * ac.r * nodeR;
        float g = sc.g * slot->color.g * ac.g * nodeG;
        float b = sc.b * slot->color.b * ac.b * nodeB;

        // Without its page picture (it did not load) an attachment draws nothing.
        Texture2D* texture = attachment.getTexture();
        if (!texture) continue;
        // Asked per texture, as slots may draw from different pages or from a texture set on the
        // attachment.
        bool premultipliedTexture = texture->hasPremultipliedAlpha();
        BlendFunc normal = _blendFuncSet ? _blendFunc
                                         : (premultipliedTexture ? BlendFunc::ALPHA_PREMULTIPLIED
                                                                 : BlendFunc::ALPHA_NON_PREMULTIPLIED);
        RenderMaterial material;
        material.texture = texture;
        material.programState = _glProgramState;
        material.blend = slotBlend(slot->getData().blend, premultipliedTexture, normal);
        // With a source factor of ONE the blending doesn't scale the colour by alpha, so the tint
        // has to carry it: red 1 at alpha 0.5 goes in as 0.5. Without this a fading slot would
        // keep its full brightness. The test is on the factor, so it also covers screen mode and a
        // custom blend.
        if (material.blend.src == gl::ONE) {
            r *= a;
            g *= a;
            b *= a;
        }
        Color4B color(toByte(r), toByte(g), toByte(b), toByte(a));

        // One buffer serves all slots and is overwritten by the next one, so the renderer must be
        // done with the array when addTriangles returns.
        _vertices.resize(n);
        for (size_t i = 0; i < n; ++i) {
            V3F_C4B_T2F& v = _vertices[i];
            v.vertices = Vec3(_worldVertices[i * 2], _worldVertices[i * 2 + 1], 0);
            v.colors = color;
            v.texCoords.u = uvs[i * 2];
            v.texCoords.v = uvs[i * 2 + 1];
        }
        renderer->addTriangles(material, _vertices.data(), n, triangles, indexCount, transform,
                               _globalZOrder);
    }
}

Rect SkeletonAnimation::getBoundingBox() const {
    // Starts inside out, so the first vertex sets all four limits, and a box still inverted at the
    // end means there was no geometry.
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    for (Slot* slot : _skeleton->getDrawOrder()) {
        const float* uvs = nullptr;
        const uint16_t* triangles = nullptr;
        size_t n = 0, indexCount = 0;
        // Only geometry counts: slots with zero alpha or without a texture still enlarge the box,
        // though draw skips them.
        if (!attachmentGeometry(*slot, &uvs, &triangles, &n, &indexCount)) continue;
        for (size_t i = 0; i < n; ++i) {
            minX = std::min(minX, _worldVertices[i * 2]);
            maxX = std::max(maxX, _worldVertices[i * 2]);
            minY = std::min(minY, _worldVertices[i * 2 + 1]);
            maxY = std::max(maxY, _worldVertices[i * 2 + 1]);
        }
    }
    // With nothing to measure, the result is an empty rectangle at the node's own origin, given in
    // the parent's space.
    if (minX > maxX) return RectApplyAffineTransform(Rect(0, 0, 0, 0), getNodeToParentAffineTransform());
    // Corners (-10, 0) and (30, 50) make the rectangle (-10, 0, 40, 50), which is then carried
    // into the parent's space.
    return RectApplyAffineTransform(Rect(minX, minY, maxX - minX, maxY - minY),
                                    getNodeToParentAffineTransform());
}

} // namespace engine
