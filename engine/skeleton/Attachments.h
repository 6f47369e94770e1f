#pragma once

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Texture2D;
}

namespace engine::skeleton {

struct AtlasRegion;
class Bone;
class Skeleton;
class Slot;

// Kinds of attachment by number.
enum class AttachmentType : int { Region = 0, Mesh = 2, WeightedMesh = 3 };

// Something a slot shows. The picture comes from an atlas region, or from a texture set in its place (the
// attachment then holds a reference to it).
class Attachment {
public:
    virtual ~Attachment();
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    AttachmentType getType() const { return _type; }
    const std::string& getName() const { return _name; }

    // The texture drawn: the one set here, else the region's page texture.
    Texture2D* getTexture() const;
    // Draws the texture instead of the region's page (none: back to the page). Texture coordinates are not
    // changed; set them to match.
    void setTexture(Texture2D* texture);
    AtlasRegion* getRegion() const { return _region; }
    void setRegion(AtlasRegion* region) { _region = region; }

    // Region name in the atlas.
    std::string path;
    Color4F color;

protected:
    Attachment(std::string name, AttachmentType type);
    std::string _name;
    AttachmentType _type;
    AtlasRegion* _region = nullptr;
    RefPtr<Texture2D> _texture;
};

// A textured rectangle placed on the slot's bone. Vertices are kept in the order bottom left, top left,
// top right, bottom right; texture coordinates count v from the top of the image.
class RegionAttachment : public Attachment {
public:
    explicit RegionAttachment(std::string name) : Attachment(std::move(name), AttachmentType::Region) {}

    // Sets the four vertices' texture coordinates from a rectangle of the texture; rotate: the picture is
    // turned 90 degrees clockwise in it.
    void setUVs(float u, float v, float u2, float v2, bool rotate);
    // Recomputes the corner offsets from the placement and the region's trim.
    void updateOffset();
    // The four corners in skeleton space: x, y pairs.
    void computeWorldVertices(const Bone& bone, float* worldVertices) const;

    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    // Trim of the region: the picture's offset in its original and the sizes, in pixels.
    float regionOffsetX = 0, regionOffsetY = 0, regionWidth = 0, regionHeight = 0;
    float regionOriginalWidth = 0, regionOriginalHeight = 0;
    // Corner positions relative to the bone, x, y pairs.
    float offset[8] = {};
    // Texture coordinates, u, v pairs.
    float uvs[8] = {};
};

// Common part of the two mesh kinds.
class MeshBase : public Attachment {
public:
    // Rebuilds uvs from regionUVs and the region corners: not rotated (u + x * width, v + y * height);
    // rotated (u + (1 - y) * width, v + x * height), width and height being u2 - u and v2 - v.
    void updateUVs();
    size_t getUVsCount() const { return uvs.size(); }
    size_t getTrianglesCount() const { return triangles.size(); }
    // Number of vertices (pairs of regionUVs).
    size_t getVertexCount() const { return regionUVs.size() / 2; }

    // Texture coordinates of the vertices within their region (0 to 1, v from the top), u, v pairs.
    std::vector<float> regionUVs;
    // Texture coordinates in the texture, u, v pairs (same count as regionUVs).
    std::vector<float> uvs;
    std::vector<uint16_t> triangles;
    int hullLength = 0;
    // Region corners and rotation.
    float regionU = 0, regionV = 0, regionU2 = 1, regionV2 = 1;
    bool regionRotate = false;
    float regionOffsetX = 0, regionOffsetY = 0, regionWidth = 0, regionHeight = 0;
    float regionOriginalWidth = 0, regionOriginalHeight = 0;
    float width = 0, height = 0;

protected:
    using Attachment::Attachment;
};

// Triangles whose vertices move with the slot's bone.
class MeshAttachment : public MeshBase {
public:
    explicit MeshAttachment(std::string name) : MeshBase(std::move(name), AttachmentType::Mesh) {}
    size_t getVerticesCount() const { return vertices.size(); }
    // x, y pairs in skeleton space.
    void computeWorldVertices(const Slot& slot, float* worldVertices) const;

    // x, y pairs relative to the slot's bone.
    std::vector<float> vertices;
};

// Triangles whose vertices are weighted sums over several bones.
class WeightedMeshAttachment : public MeshBase {
public:
    explicit WeightedMeshAttachment(std::string name)
        : MeshBase(std::move(name), AttachmentType::WeightedMesh) {}
    // x, y pairs in skeleton space.
    void computeWorldVertices(const Skeleton& skeleton, float* worldVertices) const;

    // Per vertex: the number of bones, then that many skeleton bone indices.
    std::vector<int> bones;
    // Per bone entry: x, y relative to that bone, then the weight.
    std::vector<float> weights;
};

} // namespace engine::skeleton
