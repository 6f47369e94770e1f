#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"

#include <map>
#include <string>

namespace engine {
class SkeletonAnimation;
class Sprite;
class Texture2D;
namespace skeleton {
class Atlas;
class AtlasPage;
struct AtlasRegion;
class MeshBase;
class MeshAttachment;
class Slot;
class WeightedMeshAttachment;
} // namespace skeleton
} // namespace engine

// Helpers that make a skeleton's slot show another picture: the slot's current region, mesh or weighted-mesh
// attachment draws a given texture in place of its atlas region, keeping its mesh and placement. The textures
// are kept per slot name (shared by all skeletons) until the slot's next change.
class SpineUtils {
public:
    // Loads the image through the texture cache; a file that does not load changes nothing (logged).
    static void changeDisplay(engine::SkeletonAnimation* skeleton, const std::string& slotName,
                              const std::string& imageFile);
    // A missing slot or one without a current attachment changes nothing (logged).
    static void changeDisplay(engine::SkeletonAnimation* skeleton, const std::string& slotName,
                              engine::Texture2D* texture);
    static void changeDisplayByRendertextrure(engine::SkeletonAnimation* skeleton,
                                              const std::string& slotName, engine::Texture2D* texture);
    // Releases every kept texture.
    static void clearDisplayTexs();
    // The texture kept for a slot name, or none.
    static engine::Texture2D* getDisplayTexture(const std::string& slotName);

    // Gives the slot the attachment named like the slot from another skin.
    static void changeSkin(engine::SkeletonAnimation* skeleton, const std::string& skinName,
                           const std::string& slotName);

    static void addDisplayToBone(engine::SkeletonAnimation* skeleton, const std::string& name,
                                 engine::Sprite* sprite);
    static void addDisplayToSlot(engine::SkeletonAnimation* skeleton, const std::string& name,
                                 engine::Sprite* sprite);
    static void addRTDisplayToSlot(engine::SkeletonAnimation* skeleton, const std::string& name,
                                   engine::Sprite* sprite);
    static bool isPointInSlot(engine::skeleton::Slot* slot, const engine::Vec2& point);

    // A new page of the atlas named "SelfAtlasPage" showing the texture, with the first page's settings.
    static engine::skeleton::AtlasPage* copyAtlasPage(engine::skeleton::Atlas* atlas,
                                                      engine::skeleton::AtlasPage* page,
                                                      engine::Texture2D* texture);
    // Makes the region cover the whole page.
    static void setAtlasRegion(engine::skeleton::AtlasRegion* region, engine::skeleton::AtlasPage* page);
    // One edge step of a ray-crossing point-in-polygon test: raises count when the ray from p to the left
    // crosses the edge a-b.
    static void isCross(const engine::Vec2& a, const engine::Vec2& b, const engine::Vec2& p, int& count);

    // Rebuild the texture coordinates from the region coordinates within the region's corners.
    static void meshAttachment_updateUVs(engine::skeleton::MeshAttachment* mesh);
    static void weightedMeshAttachment_updateUVs(engine::skeleton::WeightedMeshAttachment* mesh);

private:
    // Made on first use and never destroyed: its textures must not outlive the engine at exit.
    static std::map<std::string, engine::RefPtr<engine::Texture2D>>* s_slotTextures;
    static void updateUVs(engine::skeleton::MeshBase* mesh);
    static void rebase(engine::skeleton::MeshBase* mesh, int pageWidth, int pageHeight,
                       engine::Texture2D* texture);
};
