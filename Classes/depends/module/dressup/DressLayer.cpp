/*
 * Runs the wardrobe page: it loads a category's icons into the grid and puts the tapped item on
 * the skeletal model. The init variants share one sequence of hooks that subclasses fill in.
 * changeGridData hands the icons to the adapter, and itemClick later asks that adapter for the
 * category, so the adapter has to be set before either can work. The dressing itself is passed on
 * to GameData.
 */
#include "depends/module/dressup/DressLayer.h"

#include "AppFramework/NodeExpanded/GridView.h"
#include "data/IRCManager.h"
#include "depends/component/data/GameData.h"
#include "widgets/IRCAdapter.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr const char* kNoAdapter = "数据适配器Apdapter未初始化";
constexpr float kBaseIconScale = 0.7f;
} // namespace

DressLayer::~DressLayer() = default;

bool DressLayer::runHooks(bool baseReady) {
    // The hooks are pure virtual, so they run from an init call on the finished object and not
    // from the constructor.
    if (!baseReady) return false;
    initModel();
    replaceModel();
    initGridAndAdapter();
    return true;
}

bool DressLayer::initWithCSBFile(const std::string& file) {
    return runHooks(StudioLayer::initWithCSBFile(file));
}

bool DressLayer::initWithFile(const std::string& file) {
    return runHooks(StudioLayer::initWithFile(file));
}

bool DressLayer::initWithNoFile() {
    // Calls CFLayer directly and so bypasses StudioLayer's file loading.
    return runHooks(CFLayer::init());
}

void DressLayer::setAdapter(IRCAdapter* adapter) {
    _adapter = adapter;
}

void DressLayer::itemClick(GridView*, long index) {
    if (!_adapter) return;
    const std::string type = _adapter->getType();
    // A result other than 0 ends the tap here, so neither the model nor the framed cell changes.
    if (IRCManager::getInstance()->isFree(type, static_cast<int>(index)) != 0) return;
    if (_dressModel) changeClothesWithSpine(type, index, true);
    _adapter->setChoose(index);
}

void DressLayer::changeGridData(const std::string& category) {
    if (!_adapter) {
        ENGINE_ASSERT(false, kNoAdapter);
        return;
    }
    engine::Vector<engine::Node*> icons = getIconData(category);
    // The two-tap purchase counts taps within one category only.
    if (_adapter->getType() != category) _adapter->setLastSelected(0);
    // The old category is compared before this call, because this is where the adapter receives
    // the new one.
    _adapter->setData(icons, category, 1);
}

std::string DressLayer::getIconPath(const std::string& category) {
    return getDressRootPath() + "/" + category + "/icon";
}

std::string DressLayer::getDressRootPath() {
    return "res-normal/content/dress";
}

std::string DressLayer::getIconName(const std::string& category, int n) {
    // Item 3 of "hair" gives "dress/hair/icon/3.png", which does not start with getDressRootPath.
    return "dress/" + category + "/icon/" + std::to_string(n) + ".png";
}

engine::Vector<engine::Node*> DressLayer::getIconData(const std::string& category) {
    return isIconLoaded(category) ? getIconDataInMap(category) : loadIconData(category);
}

engine::Vector<engine::Node*> DressLayer::getIconDataInMap(const std::string& category) {
    return _iconCache.get(category);
}

bool DressLayer::isIconLoaded(const std::string& category) {
    return _iconCache.isLoaded(category);
}

engine::Vector<engine::Node*> DressLayer::loadIconData(const std::string& category) {
    return loadIconDataScaled(category, kBaseIconScale);
}

engine::Vector<engine::Node*> DressLayer::loadIconDataScaled(const std::string& category, float scale) {
    return _iconCache.load(category, getIconPath(category), scale);
}

void DressLayer::changeClothesWithSpine(const std::string& category, long index, bool hideWhenMissing) {
    // A model file that did not load was logged when the page was built; the choice is still kept.
    if (!_dressModel) return;
    const std::string root = getDressRootPath();
    // GameData appends category and index itself, so the folder function returns the bare root for
    // any type. Index 3 of "hair" first tries "res-normal/content/dress/hair/3_1.png".
    GameData::getInstance()->changeClothesWithSpine(
        _dressModel, category, index, [root](const std::string&) { return root; }, hideWhenMissing);
}

engine::Sprite* DressLayer::getScaleSprite(const std::string& path, float scale) {
    engine::Sprite* sprite = engine::Sprite::create(path);
    return sprite ? AppHelper::getScaleSprite(sprite, scale) : nullptr;
}
