/*
 * Swaps the picture or attachment shown by a skeleton's slot, and offers atlas and geometry
 * helpers for such swaps. The image-file and render-texture entry points both end in the texture
 * overload of changeDisplay, which stores the texture under the slot name and then edits the
 * slot's current attachment in place. Regions simply take the full texture, while meshes have
 * their coordinates rebuilt and then rescaled. The map of kept textures is the only state, and it
 * is shared across skeletons, so two skeletons with an equally named slot share one entry.
 */
#include "AppFramework/TomzelLibrary/spine/SpineUtils.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Attachments.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"

#include <algorithm>

using engine::Texture2D;
using namespace engine::skeleton;

std::map<std::string, engine::RefPtr<Texture2D>>* SpineUtils::s_slotTextures = nullptr;

void SpineUtils::changeDisplay(engine::SkeletonAnimation* skeleton, const std::string& slotName,
                               const std::string& imageFile) {
    // The image is loaded before the slot is looked up, so a wrong slot name still costs a load.
    Texture2D* texture = engine::Director::getInstance()->getTextureCache()->addImage(imageFile);
    if (!texture) {
        engine::log("SpineUtils::changeDisplay: image %s did not load", imageFile.c_str());
        return;
    }
    changeDisplay(skeleton, slotName, texture);
}

void SpineUtils::changeDisplayByRendertextrure(engine::SkeletonAnimation* skeleton,
                                               const std::string& slotName, Texture2D* texture) {
    changeDisplay(skeleton, slotName, texture);
}

void SpineUtils::changeDisplay(engine::SkeletonAnimation* skeleton, const std::string& slotName,
                               Texture2D* texture) {
    // The chained null checks fold a null skeleton, an unknown slot and an empty slot into one
    // failure path. It returns before the map is touched, so a failed change keeps the previously
    // stored texture.
    Slot* slot = skeleton ? skeleton->findSlot(slotName) : nullptr;
    Attachment* attachment = slot ? slot->getAttachment() : nullptr;
    if (!texture || !attachment) {
        engine::log("SpineUtils::changeDisplay: no texture, slot %s or its attachment", slotName.c_str());
        return;
    }

    if (!s_slotTextures) s_slotTextures = new std::map<std::string, engine::RefPtr<Texture2D>>();
    (*s_slotTextures)[slotName] = texture; // retains before the old one goes: the same texture again is safe

    // Mesh coordinates are fractions of an atlas page, so its pixel size is needed to convert
    // them; the first page's size is used.
    AtlasPage* page = skeleton->getAtlas() ? skeleton->getAtlas()->getFirstPage() : nullptr;
    const int pageWidth = page ? page->width : 0;
    const int pageHeight = page ? page->height : 0;

    // The edit goes to the attachment object itself, not to the slot, so whatever else uses that
    // same attachment object sees the new texture too.
    switch (attachment->getType()) {
    case AttachmentType::Region: {
        auto* region = static_cast<RegionAttachment*>(attachment);
        region->setTexture(texture);
        region->setUVs(0, 0, 1, 1, false); // the whole texture: (0, 1), (0, 0), (1, 0), (1, 1)
        break;
    }
    case AttachmentType::Mesh:
    case AttachmentType::WeightedMesh: {
        auto* mesh = static_cast<MeshBase*>(attachment);
        mesh->setTexture(texture);
        // Coordinates in the atlas first, then re-based into the new texture (the other order would leave
        // the atlas coordinates in place).
        updateUVs(mesh);
        rebase(mesh, pageWidth, pageHeight, texture);
        break;
    }
    }
}

void SpineUtils::rebase(MeshBase* mesh, int pageWidth, int pageHeight, Texture2D* texture) {
    engine::Size s = texture->getContentSize();
    // Guards the divisions below; a texture without area leaves the atlas coordinates as updateUVs
    // wrote them.
    if (s.width <= 0 || s.height <= 0) return;
    const float sx = static_cast<float>(pageWidth) / s.width;
    const float sy = static_cast<float>(pageHeight) / s.height;
    for (size_t i = 0; i + 1 < mesh->uvs.size(); i += 2) {
        // Subtracting the region corner and multiplying by the page size gives pixels within the
        // region; dividing by the texture size gives the new fraction. With a page 1024 wide, a
        // texture 256 wide and regionU 0.5, a coordinate of 0.625 becomes 0.125 * 4 = 0.5.
        mesh->uvs[i] = (mesh->uvs[i] - mesh->regionU) * sx;
        mesh->uvs[i + 1] = (mesh->uvs[i + 1] - mesh->regionV) * sy;
    }
}

void SpineUtils::updateUVs(MeshBase* mesh) {
    const float width = mesh->regionU2 - mesh->regionU;
    const float height = mesh->regionV2 - mesh->regionV;
    // The coordinates are rebuilt from regionUVs, which stay untouched, so repeated display
    // changes start from the same source and do not add up.
    mesh->uvs.assign(mesh->regionUVs.size(), 0.0f);
    for (size_t i = 0; i + 1 < mesh->regionUVs.size(); i += 2) {
        const float x = mesh->regionUVs[i], y = mesh->regionUVs[i + 1];
        if (mesh->regionRotate) {
            mesh->uvs[i] = mesh->regionU + x * height;
            mesh->uvs[i + 1] = mesh->regionV + y * width;
        } else {
            // Maps region fractions linearly between the corners: regionU 0.5, regionU2 0.75 and x
            // = 0.5 give 0.625.
            mesh->uvs[i] = mesh->regionU + x * width;
            mesh->uvs[i + 1] = mesh->regionV + y * height;
        }
    }
}

void SpineUtils::meshAttachment_updateUVs(MeshAttachment* mesh) {
    if (mesh) updateUVs(mesh);
}

void SpineUtils::weightedMeshAttachment_updateUVs(WeightedMeshAttachment* mesh) {
    if (mesh) updateUVs(mesh);
}

void SpineUtils::clearDisplayTexs() {
    // Empties the map but keeps it allocated for the next change. Attachments are not set back to
    // their atlas pictures here.
    if (s_slotTextures) s_slotTextures->clear();
}

Texture2D* SpineUtils::getDisplayTexture(const std::string& slotName) {
    if (!s_slotTextures) return nullptr;
    auto it = s_slotTextures->find(slotName);
    // The pointer is borrowed from the map's reference; retain it if it must outlive the next
    // change of this slot or a clear.
    return it == s_slotTextures->end() ? nullptr : it->second.get();
}

void SpineUtils::changeSkin(engine::SkeletonAnimation* skeleton, const std::string& skinName,
                            const std::string& slotName) {
    Skin* skin =
        skeleton && skeleton->getSkeletonData() ? skeleton->getSkeletonData()->findSkin(skinName) : nullptr;
    if (!skin) {
        engine::log("not found skin named : %s!", skinName.c_str());
        return;
    }
    // A skin was found, so skeleton cannot be null from here on.
    Slot* slot = skeleton->findSlot(slotName);
    if (!slot) {
        engine::log("not found slot named : %s!", slotName.c_str());
        return;
    }
    // The slot name serves as the attachment name as well, so an attachment stored under another
    // name is not found. Only this slot changes; the skeleton's other slots keep what they show.
    Attachment* attachment = skin->getAttachment(slot->getIndex(), slotName);
    if (!attachment) {
        engine::log("not found attachment in skin named : %s!", skinName.c_str());
        return;
    }
    slot->setAttachment(attachment);
}

void SpineUtils::addDisplayToBone(engine::SkeletonAnimation*, const std::string&, engine::Sprite*) {}

void SpineUtils::addDisplayToSlot(engine::SkeletonAnimation*, const std::string&, engine::Sprite*) {}

void SpineUtils::addRTDisplayToSlot(engine::SkeletonAnimation*, const std::string&, engine::Sprite*) {}

bool SpineUtils::isPointInSlot(Slot*, const engine::Vec2&) {
    return false;
}

AtlasPage* SpineUtils::copyAtlasPage(Atlas* atlas, AtlasPage*, Texture2D* texture) {
    if (!atlas) return nullptr;
    // Fetched before createPage, so in an atlas without pages this cannot be the new page, and the
    // settings copy is skipped.
    AtlasPage* first = atlas->getFirstPage();
    AtlasPage* page = atlas->createPage("SelfAtlasPage");
    if (first) {
        page->format = first->format;
        page->minFilter = first->minFilter;
        page->magFilter = first->magFilter;
        page->uWrap = first->uWrap;
        page->vWrap = first->vWrap;
    }
    page->setRendererObject(texture);
    // With no texture, the page keeps the width and height that createPage gave it.
    if (texture) {
        page->width = static_cast<int>(texture->getContentSize().width);
        page->height = static_cast<int>(texture->getContentSize().height);
    }
    return page;
}

void SpineUtils::setAtlasRegion(AtlasRegion* region, AtlasPage* page) {
    if (!region || !page) return;
    // Size, offsets, rotation and corners are set together so that they describe one unrotated,
    // untrimmed picture filling the page.
    region->width = region->originalWidth = page->width;
    region->height = region->originalHeight = page->height;
    region->offsetX = region->offsetY = 0;
    region->rotate = false;
    region->u = region->v = 0;
    region->u2 = region->v2 = 1;
    // Logs the old page's name, so it has to come before the assignment below.
    engine::log("ssssssssssss %s", region->page ? region->page->name.c_str() : "");
    region->page = page;
}

void SpineUtils::isCross(const engine::Vec2& a, const engine::Vec2& b, const engine::Vec2& p, int& count) {
    // A horizontal edge is skipped, which also keeps the slope below from being zero.
    if (a.y == b.y) return;
    const float low = std::min(a.y, b.y), high = std::max(a.y, b.y);
    // The lower end is excluded and the upper end included, so a vertex where one edge ends and
    // the next continues upwards is counted once, not twice.
    if (p.y < low || p.y > high || p.y == low) return;
    // Finds where the edge meets the height of p. For a vertical edge the slope is infinite, the
    // quotient is 0 and x equals a.x. With a (0, 0), b (4, 4) and p (1, 2), x is 2, and since 1 <=
    // 2 the edge counts.
    const float x = (p.y - a.y) / ((a.y - b.y) / (a.x - b.x)) + a.x;
    if (p.x <= x) ++count;
}
