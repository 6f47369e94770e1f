/*
 * Runs the make-up page: tools open a grid of items, and a tapped item either feeds the tool's
 * logic or swaps pictures on the model's bones. _currentTool links these steps: the tool callbacks
 * set it, itemClick reads the category from it, and a page change clears it. The page also turns
 * painted or dressed bones into sprites, by sharing a canvas texture or by rendering into a new
 * one. For hints it darkens the screen except for the shape of one bone.
 */
#include "depends/module/makeup/MakeUpLayer.h"

#include "Component/runtimeLibs/tool_core/Tool.h"
#include "Component/runtimeLibs/tool_core/ToolManager.h"
#include "Component/runtimeLibs/tool_core/ToolPageControl.h"
#include "Component/runtimeLibs/tool_effect/PaintLogics.h"
#include "Component/smearnode/SmearBone.h"
#include "data/IRCManager.h"
#include "utils/FileUtility.h"
#include "utils/StringHelper.h"
#include "widgets/IAPAdapter.h"

#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

using engine::LogLevel;
using engine::logMessage;

namespace {

constexpr const char* kTag = "MakeUpLayer";
constexpr const char* kSourcePath = "jni/../../../Classes/depends/module/makeup/MakeUpLayer";

bool isPowerOfTwo(int v) {
    // A power of two has a single set bit, which v - 1 clears: 512 & 511 is 0, but 768 & 767 is
    // 512. Zero would pass the bit test, so it is excluded first.
    return v > 0 && (v & (v - 1)) == 0;
}

engine::Texture2D* loadImage(const std::string& path) {
    if (path.empty()) return nullptr;
    return engine::Director::getInstance()->getTextureCache()->addImage(path);
}

void premultipliedBlend(engine::Sprite* sprite) {
    // For textures whose colours are already multiplied by alpha, as after drawing onto a
    // transparent target. Half-transparent white is stored there as 0.5; a source factor of
    // SRC_ALPHA would multiply it again to 0.25 and darken soft edges.
    if (sprite) sprite->setBlendFunc({engine::gl::ONE, engine::gl::ONE_MINUS_SRC_ALPHA});
}

void mipmapped(engine::Texture2D* texture) {
    if (!texture) return;
    // The smaller levels must exist before the minifying filter refers to them, since a texture
    // with missing levels is incomplete in OpenGL. Magnifying has no use for mipmaps, so that
    // filter stays LINEAR.
    texture->generateMipmap();
    texture->setTexParameters({engine::gl::LINEAR_MIPMAP_LINEAR, engine::gl::LINEAR,
                               engine::gl::CLAMP_TO_EDGE, engine::gl::CLAMP_TO_EDGE});
}

} // namespace

MakeUpLayer::~MakeUpLayer() {
    _iconDataMap.clear();
    _saveBoneNames.clear();
    _saveBoneNamesBrow.clear();
}

void MakeUpLayer::modelReady() {
    // Both bone name lists are filled before the grid is set up, so a subclass's
    // initGridAndAdapter can already rely on them.
    initSaveBoneNames(_saveBoneNames);
    initSaveBoneNameBrow(_saveBoneNamesBrow);
    initGridAndAdapter();
}

bool MakeUpLayer::initWithNoFile() {
    return afterInit(StudioLayer::initWithCSBFile(""));
}

// The tool table

ToolPageControl* MakeUpLayer::loadTools(const std::string& path, float trayHeight, float marginBottom) {
    return readTray(path, trayHeight, marginBottom, true, kTag);
}

// Tool hooks

void MakeUpLayer::clickCallback(engine::Ref*, TouchType) {}

void MakeUpLayer::toolBegin(Tool* tool) {
    // A refused touch also ends the tool's use in the manager, and the grid and _currentTool stay
    // as they were.
    if (!touchTool(tool)) {
        ToolManager::getInstance()->toolExitUse();
        return;
    }
    if (!tool) return;
    const std::string& target = tool->getToolBean()->targetPath;
    if (target.empty()) {
        hideGrid();
    } else if (tool == _currentTool) {
        // The grid was already filled when this tool became the current one, so it is only shown
        // again and the chosen cell is not reset to the default.
        showGrid();
    } else {
        _currentTool = tool;
        // The new category goes into the grid before it is shown, so the previous tool's items do
        // not appear.
        changeGridData(target);
        showGrid();
    }
}

void MakeUpLayer::toolClick(Tool* tool) {
    if (!tool) return;
    if (tool->getToolBean()->targetPath.empty()) {
        hideGrid();
    } else if (tool == _currentTool) {
        // A click on the current tool closes its grid. Forgetting the tool makes the next
        // toolBegin with it fill the grid anew instead of only showing it.
        hideGrid();
        _currentTool = nullptr;
    } else {
        _currentTool = tool;
        showGrid();
    }
}

void MakeUpLayer::itemClick(GridView*, long index) {
    if (!_currentTool) return;
    const std::string category = _currentTool->getToolBean()->targetPath;
    // A result other than 0 means the item is neither applied nor framed.
    if (IRCManager::getInstance()->isFree(category, static_cast<int>(index)) != 0) return;
    if (auto* logic = dynamic_cast<Logic_MakeUp*>(_currentTool->getLogic())) {
        logic->updateIndex(index);
        // The logic has its new index by now. With the action lock set the effect is not started
        // here and only the index is updated; otherwise the effect runs at once with the tool's
        // click state and names.
        if (!_currentTool->isActionLock()) {
            auto* manager = ToolManager::getInstance();
            manager->executeEffect(_currentTool, _currentTool->getClickState(), manager->getClickNames(),
                                   true);
        }
    } else {
        // A tool whose logic is not a Logic_MakeUp has no index to update, so the item's pictures
        // go straight onto the bones.
        changeClothes(category, index);
    }
    if (_adapter) _adapter->setChoose(index);
}

void MakeUpLayer::pageChange(long) {
    // Without a current tool, itemClick ignores taps until a tool is chosen again.
    _currentTool = nullptr;
    hideGrid();
}

// Icon lists

std::string MakeUpLayer::getMakeUpRootPath() {
    return kRootPath;
}

std::string MakeUpLayer::getIconPath(const std::string& set) {
    return getMakeUpRootPath() + "/" + set + "/icon";
}

bool MakeUpLayer::isIconLoaded(const std::string& set) {
    return _iconDataMap.count(set) > 0;
}

engine::Vector<engine::Node*> MakeUpLayer::getIconDataInMap(const std::string& set) {
    auto it = _iconDataMap.find(set);
    return it == _iconDataMap.end() ? engine::Vector<engine::Node*>() : it->second;
}

engine::Vector<engine::Node*> MakeUpLayer::loadIconData(const std::string& set) {
    const std::string folder = getIconPath(set);
    // The count is the highest number tried, so the icons must be named 1.png, 2.png and so on
    // without gaps: with 1, 2 and 4 the count is 3 and 4.png is not loaded.
    const int count = FileUtility::getImgFileCount(folder);
    logMessage(LogLevel::Debug, kTag, "icon count = %d", count);
    engine::Vector<engine::Node*> list;
    for (int i = 1; i <= count; ++i) {
        const std::string file = folder + "/" + std::to_string(i) + ".png";
        if (!loadImage(file)) continue;
        if (engine::Sprite* sprite = engine::Sprite::create(file)) list.pushBack(sprite);
    }
    // An empty result is stored too, so a set without icons is not searched again by getIconData.
    // An entry that already exists is kept.
    if (!isIconLoaded(set)) _iconDataMap[set] = list;
    return list;
}

engine::Vector<engine::Node*> MakeUpLayer::getIconData(const std::string& set) {
    return isIconLoaded(set) ? getIconDataInMap(set) : loadIconData(set);
}

void MakeUpLayer::changeGridData(const std::string& set) {
    engine::Vector<engine::Node*> list = getIconData(set);
    if (!_adapter) {
        engine::assertFailed("数据适配器Apdapter未初始化", kSourcePath, "changeGridData", __LINE__);
        return;
    }
    _adapter->setData(list, set, 1);
    // The default choice comes after setData so that it applies to the new cells.
    _adapter->defaultChoose(1);
}

// Bone images

void MakeUpLayer::changeBoneSkin(const std::string& boneName, const std::string& image) {
    if (!_model) {
        logMessage(LogLevel::Warn, kTag, "模特未初始化...");
        return;
    }
    engine::Bone* bone = _model->getBone(boneName);
    if (!bone) return;
    // Display 0 is selected first because getDisplayRenderNode returns the active display; this
    // also brings back a hidden bone. If the image then fails to load, the bone shows the display
    // 0 it already had.
    bone->changeDisplayWithIndex(0, true);
    engine::Texture2D* texture = loadImage(image);
    if (!texture) return;
    engine::Rect rect(0, 0, texture->getContentSize().width, texture->getContentSize().height);
    // An existing skin gets a frame covering the whole new texture. A bone without a display gets
    // a new skin at index 0, and a display of another kind is left as it is.
    if (auto* skin = dynamic_cast<engine::Skin*>(bone->getDisplayRenderNode())) {
        skin->setSpriteFrame(engine::SpriteFrame::createWithTexture(texture, rect));
    } else if (!bone->getDisplayRenderNode()) {
        engine::Skin* created = engine::Skin::create(image);
        if (!created) return;
        bone->addDisplay(created, 0);
        // The first switch to index 0 found no display there, so it is repeated now that one has
        // been added.
        bone->changeDisplayWithIndex(0, true);
    }
}

bool MakeUpLayer::changeClothes(const std::string& type, long index) {
    if (!_model) {
        logMessage(LogLevel::Warn, kTag, "没有初始化MakeUp界面的模特...");
        return false;
    }
    const std::string root = getMakeUpRootPath();
    bool firstExists = false;
    // Parts run from 1 to the first missing bone. For type "lip" and index 2, bone lip_1 tries
    // "lip/2_1.png" and then "lip/2.png" under the root, while lip_2 tries only "lip/2_2.png".
    for (int i = 1;; ++i) {
        engine::Bone* bone = _model->getBone(type + "_" + std::to_string(i));
        if (!bone) break;
        if (i == 1) firstExists = true;
        std::string file = root + "/" + type + "/" + std::to_string(index) + "_" + std::to_string(i) + ".png";
        engine::Texture2D* texture = loadImage(file);
        if (!texture && i == 1) {
            file = root + "/" + type + "/" + std::to_string(index) + ".png";
            texture = loadImage(file);
            if (!texture) {
                // Only part 1 is hidden when it has no picture; later parts without one keep what
                // they show.
                bone->changeDisplayWithIndex(-1, true);
                continue;
            }
        }
        if (!texture) continue;
        bone->changeDisplayWithIndex(0, true);
        if (auto* sprite = dynamic_cast<engine::Sprite*>(bone->getDisplayRenderNode())) {
            engine::Rect rect(0, 0, texture->getContentSize().width, texture->getContentSize().height);
            sprite->setSpriteFrame(engine::SpriteFrame::createWithTexture(texture, rect));
        }
    }
    // Runs after the loop, when the replaced pictures are no longer held by the bones and can
    // leave the cache.
    engine::Director::getInstance()->getTextureCache()->removeUnusedTextures();
    // Tells whether the model has a first bone for this type, not whether a picture was found.
    return firstExists;
}

// Captures

void MakeUpLayer::setMakeUpSizeAndScale(const engine::Size& size, float scale) {
    _makeUpSize = size;
    _makeUpScale = scale;
}

engine::Sprite* MakeUpLayer::saveMakeUpSprite(const std::vector<std::string>& bones, float offsetX,
                                              float offsetY) {
    const int width = static_cast<int>(_makeUpSize.width);
    const int height = static_cast<int>(_makeUpSize.height);
    // The finished picture gets mipmaps, which OpenGL ES 2 supports only for power-of-two sizes.
    // The sizes are truncated to int first, so 512.7 is checked as 512.
    if (!isPowerOfTwo(width) || !isPowerOfTwo(height))
        engine::assertFailed("Mipmap texture only works in POT textures", kSourcePath, "saveMakeUpSprite",
                             __LINE__);
    // At least one pixel each way, so an unset size does not ask for an empty texture.
    auto* target = engine::RenderTexture::create(std::max(width, 1), std::max(height, 1),
                                                 engine::Texture2D::PixelFormat::RGBA8888, 0);
    if (!target) return engine::Sprite::create();
    auto* renderer = engine::Director::getInstance()->getRenderer();
    target->beginWithClear(0, 0, 0, 0);
    for (const std::string& name : bones) {
        engine::Bone* bone = _model ? _model->getBone(name) : nullptr;
        engine::Node* display = bone ? bone->getDisplayRenderNode() : nullptr;
        if (!display) continue;
        const engine::Vec2 p = display->getPosition();
        // The display is moved only for this drawing and put back right after. With width 512 and
        // offsetX 10, a display at x = 0 is drawn at 256 + 10 = 266.
        display->setPosition(p + engine::Vec2(width / 2.0f + offsetX, offsetY));
        display->visit(renderer, engine::Mat4::IDENTITY, engine::FLAGS_TRANSFORM_DIRTY);
        display->setPosition(p);
    }
    target->end();
    // Flushes the queued drawing, so that the texture holds the picture before mipmap levels are
    // built from it.
    renderer->render();
    mipmapped(target->getTexture());
    engine::Sprite* sprite = engine::Sprite::createWithTexture(target->getTexture());
    premultipliedBlend(sprite);
    return sprite;
}

engine::Sprite* MakeUpLayer::getMakeUpSprite(const std::string& boneName) {
    if (!_model) {
        logMessage(LogLevel::Warn, kTag, "makeup model 未初始化...");
        return engine::Sprite::create();
    }
    engine::Bone* bone = _model->getBone(boneName);
    auto* canvas = bone ? dynamic_cast<SmearBone*>(bone->getDisplayRenderNode()) : nullptr;
    // A missing bone, another kind of display or a canvas without a texture gives an empty sprite
    // instead of null.
    if (!canvas || !canvas->getTexture()) return engine::Sprite::create();
    // The sprite shares the canvas's texture rather than copying it, so changes to that texture
    // show in the sprite as well.
    engine::Sprite* sprite = engine::Sprite::createWithTexture(canvas->getTexture());
    sprite->setFlippedY(true);
    premultipliedBlend(sprite);
    return sprite;
}

void MakeUpLayer::saveMakeUpInMap(std::map<std::string, engine::RefPtr<engine::Sprite>>& sprites,
                                  bool mipmap) {
    sprites.clear();
    for (const std::string& name : _saveBoneNames) {
        engine::Sprite* sprite = getMakeUpSprite(name);
        // The filter settings land on the texture shared with the canvas, not on a private copy.
        if (mipmap && sprite) mipmapped(sprite->getTexture());
        // The map holds a reference, which keeps the sprite alive after the current frame. A bone
        // without a canvas still gets an entry, with an empty sprite.
        sprites[name] = sprite;
    }
}

// Bone tips

void MakeUpLayer::showBoneTips(const std::string& boneName) {
    engine::Bone* bone = _model ? _model->getBone(boneName) : nullptr;
    if (!bone) return;
    engine::Sprite* spot = nullptr;
    engine::Node* display = bone->getDisplayRenderNode();
    if (auto* canvas = dynamic_cast<SmearBone*>(display)) {
        const engine::Size size = canvas->getContentSize();
        auto* rt = engine::RenderTexture::create(
            std::max(1, static_cast<int>(size.width)), std::max(1, static_cast<int>(size.height)),
            engine::Texture2D::PixelFormat::RGBA8888, engine::gl::DEPTH24_STENCIL8);
        if (!rt) return;
        const engine::Vec2 position = canvas->getPosition();
        const engine::Vec2 anchor = canvas->getAnchorPoint();
        // With anchor and position at zero the canvas fills the target from its lower left corner;
        // elsewhere part of it would fall outside. Both values are restored once the drawing has
        // been flushed.
        canvas->setAnchorPoint({0, 0});
        canvas->setPosition({0, 0});
        auto* renderer = engine::Director::getInstance()->getRenderer();
        rt->beginWithClear(0, 0, 0, 0);
        canvas->visit(renderer, engine::Mat4::IDENTITY, engine::FLAGS_TRANSFORM_DIRTY);
        rt->end();
        renderer->render();
        canvas->setPosition(position);
        canvas->setAnchorPoint(anchor);
        spot = engine::Sprite::createWithTexture(rt->getTexture());
        // Render textures store their rows the other way up from image files, so the sprite is
        // flipped to match the screen.
        spot->setFlippedY(true);
        spot->getTexture()->setAntiAliasTexParameters();
        // The position is relative to the canvas's parent, so the parent converts it to world
        // space. Without a parent it is used unchanged.
        spot->setPosition(canvas->getParent() ? canvas->getParent()->convertToWorldSpace(position)
                                              : position);
    } else if (auto* skin = dynamic_cast<engine::Skin*>(display)) {
        spot = engine::Sprite::createWithSpriteFrame(skin->getSpriteFrame());
        // The skin's local origin is its lower left corner, while a sprite is placed by its
        // middle, hence the added half size.
        spot->setPosition(skin->convertToWorldSpace(engine::Vec2::ZERO) +
                          engine::Vec2(skin->getContentSize().width / 2, skin->getContentSize().height / 2));
    }
    if (!spot) return;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    auto* clip = engine::ClippingNode::create(spot);
    clip->setName("ClippingNode");
    // Inverted, the clip draws its content everywhere except where the spot is, which leaves the
    // bone bright under the shade.
    clip->setInverted(true);
    const engine::Vec2 centre = origin + engine::Vec2(visible.width / 2, visible.height / 2);
    clip->setPosition(centre);
    auto* shade = engine::LayerColor::create(engine::Color4B(0, 0, 0, 120));
    shade->setContentSize(visible);
    // A colour layer is placed by its lower left corner, so it moves back by half the screen from
    // the clip's centre to cover the visible area.
    shade->setPosition(-visible.width / 2, -visible.height / 2);
    clip->addChild(shade);
    // The stencil is drawn in the clip's own coordinates. With the centre at (480, 320), a spot at
    // (500, 400) becomes (20, 80). This relies on the UI layer's coordinates matching world space.
    spot->setPosition(spot->getPosition() - centre);
    getUILayer()->addChild(clip, 0, 0);
}

void MakeUpLayer::hideBoneTips() {
    // Finds the overlay by the name showBoneTips gave it; without one nothing happens.
    if (engine::Node* clip = getUILayer()->getChildByName("ClippingNode")) clip->removeFromParent();
}
