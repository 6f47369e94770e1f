/*
 * Turns attachment placement data into drawable geometry: texture coordinates first, then vertex
 * positions in skeleton space. A region attachment works in two stages: updateOffset bakes
 * placement, trim and rotation into four corner offsets, and computeWorldVertices only runs those
 * through the bone's matrix, so a changed placement field has no effect until updateOffset runs
 * again. Meshes likewise need updateUVs after their region corners change. The world positions
 * follow the bones' last updateWorldTransform.
 */
#include "engine/skeleton/Attachments.h"

#include "engine/base/Geometry.h"
#include "engine/renderer/Texture2D.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Skeleton.h"

#include <cmath>

namespace engine::skeleton {

Attachment::Attachment(std::string name, AttachmentType type) : _name(std::move(name)), _type(type) {}

Attachment::~Attachment() = default;

Texture2D* Attachment::getTexture() const {
    if (_texture) return _texture;
    return _region && _region->page ? _region->page->getRendererObject() : nullptr;
}

void Attachment::setTexture(Texture2D* texture) {
    if (texture == _texture) return;
    _texture = texture;
}

void RegionAttachment::setUVs(float u, float v, float u2, float v2, bool rotate) {
    // Vertices go bottom left, top left, top right, bottom right; the clockwise turn puts the
    // picture's top edge on the footprint's right side, so top left takes (u2, v).
    if (rotate) {
        // The picture's bottom left lies at the footprint's top left.
        uvs[0] = u, uvs[1] = v;
        uvs[2] = u2, uvs[3] = v;
        uvs[4] = u2, uvs[5] = v2;
        uvs[6] = u, uvs[7] = v2;
    } else {
        uvs[0] = u, uvs[1] = v2;
        uvs[2] = u, uvs[3] = v;
        uvs[4] = u2, uvs[5] = v;
        uvs[6] = u2, uvs[7] = v2;
    }
}

void RegionAttachment::updateOffset() {
    // Sizes of zero mean no trim data: the original falls back to the attachment's size, and the
    // trimmed size to the original.
    float origW = regionOriginalWidth > 0 ? regionOriginalWidth : width;
    float origH = regionOriginalHeight > 0 ? regionOriginalHeight : height;
    float trimW = regionWidth > 0 ? regionWidth : origW;
    float trimH = regionHeight > 0 ? regionHeight : origH;
    float regionScaleX = origW > 0 ? width / origW * scaleX : scaleX;
    float regionScaleY = origH > 0 ? height / origH * scaleY : scaleY;
    // The origin is the centre of the untrimmed picture. With width and original 100, trimmed
    // width 40, offset 10 and scale 1, localX is -50 + 10 = -40 and localX2 is 0.
    float localX = -width / 2 * scaleX + regionOffsetX * regionScaleX;
    float localY = -height / 2 * scaleY + regionOffsetY * regionScaleY;
    float localX2 = localX + trimW * regionScaleX;
    float localY2 = localY + trimH * regionScaleY;
    float rad = degreesToRadians(rotation);
    float cosine = std::cos(rad), sine = std::sin(rad);
    const float corners[8] = {localX, localY, localX, localY2, localX2, localY2, localX2, localY};
    for (int i = 0; i < 8; i += 2) {
        float lx = corners[i], ly = corners[i + 1];
        offset[i] = lx * cosine - ly * sine + x;
        offset[i + 1] = lx * sine + ly * cosine + y;
    }
}

void RegionAttachment::computeWorldVertices(const Bone& bone, float* out) const {
    for (int i = 0; i < 8; i += 2) {
        float ox = offset[i], oy = offset[i + 1];
        out[i] = ox * bone.a + oy * bone.b + bone.worldX;
        out[i + 1] = ox * bone.c + oy * bone.d + bone.worldY;
    }
}

void MeshBase::updateUVs() {
    float w = regionU2 - regionU, h = regionV2 - regionV;
    uvs.assign(regionUVs.size(), 0.0f);
    for (size_t i = 0; i + 1 < regionUVs.size(); i += 2) {
        float x = regionUVs[i], y = regionUVs[i + 1];
        if (regionRotate) {
            // The same turn as in RegionAttachment::setUVs: the picture's bottom left (0, 1) lands
            // on (regionU, regionV).
            uvs[i] = regionU + (1 - y) * w;
            uvs[i + 1] = regionV + x * h;
        } else {
            uvs[i] = regionU + x * w;
            uvs[i + 1] = regionV + y * h;
        }
    }
}

void MeshAttachment::computeWorldVertices(const Slot& slot, float* out) const {
    const Bone& bone = *slot.getBone();
    for (size_t i = 0; i + 1 < vertices.size(); i += 2) {
        float vx = vertices[i], vy = vertices[i + 1];
        out[i] = vx * bone.a + vy * bone.b + bone.worldX;
        out[i + 1] = vx * bone.c + vy * bone.d + bone.worldY;
    }
}

void WeightedMeshAttachment::computeWorldVertices(const Skeleton& skeleton, float* out) const {
    const auto& skelBones = skeleton.getBones();
    // Three cursors: b walks the bone lists, w the weight triples, o the output. With bones {2, 0,
    // 3, 1, 0} the first vertex blends bones 0 and 3 from weights 0 to 5, the second follows bone
    // 0 with weights 6 to 8. The output needs room for one pair per count entry.
    size_t b = 0, w = 0, o = 0;
    while (b < bones.size()) {
        int n = bones[b++];
        float wx = 0, wy = 0;
        for (int k = 0; k < n && b < bones.size() && w + 2 < weights.size(); ++k, ++b, w += 3) {
            const Bone& bone = *skelBones[static_cast<size_t>(bones[b])];
            float vx = weights[w], vy = weights[w + 1], weight = weights[w + 2];
            wx += (vx * bone.a + vy * bone.b + bone.worldX) * weight;
            wy += (vx * bone.c + vy * bone.d + bone.worldY) * weight;
        }
        out[o++] = wx;
        out[o++] = wy;
    }
}

} // namespace engine::skeleton
