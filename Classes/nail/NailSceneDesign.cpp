// Single-nail design (the zoom into one nail and back, the tray's wrap-around) and the item grid of the tab
// bar: shapes, rings, patterns and decorations with their lock kinds and first-pick coins.
#include "nail/NailScene.h"
#include "nail/NailSceneShared.h"

#include "AppFramework/NodeExpanded/GridView.h"
#include "AppFramework/ScreenFit.h"
#include "AppFramework/TomzelLibrary/systemfunction/android/XNSystemFunction.h"
#include "Component/helper/AppHelper.h"
#include "Component/runtimeLibs/tool_core/Tool.h"
#include "Component/runtimeLibs/tool_core/ToolManager.h"
#include "Component/runtimeLibs/tool_core/ToolScrollControl.h"
#include "audio/XNAudioUtil.h"
#include "data/IRCManager.h"
#include "home/UIButtonLayer.h"
#include "home/VirtualCurrencyLayer.h"
#include "nail/NailItem.h"
#include "nail/NailPaintLogics.h"
#include "utils/FileUtility.h"
#include "widgets/IRCAdapter.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"

#include <cstdlib>

using engine::LogLevel;
using engine::logMessage;
using namespace nailscene;

namespace {

constexpr const char* kEmptyImage = "res-normal/content/Nail/nail_default/2.png";
constexpr const char* kIconPlate = "res-normal/content/Nail/ring/ring_d.png";
constexpr const char* kStar = "particle/dressup_star.plist";
constexpr float kZoomSeconds = 0.5f;

const float kCounterRotation[] = {25, 7, -4, -16, -43};
const char* const kSparkles[] = {"particle/dressup_star.plist", "particle/choose_bling.plist",
                                 "particle/choose_deco.plist"};
const char* const kVoices[] = {"sounds/voice/great_choice.mp3",    "sounds/voice/stunning.mp3",
                               "sounds/voice/classy.mp3",          "sounds/voice/charming.mp3",
                               "sounds/voice/love_it_so_much.mp3", "sounds/voice/you're_a_genius.mp3",
                               "sounds/voice/perfect.mp3"};

engine::Vec2 visibleCentre() {
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    return origin + engine::Vec2(size.width / 2, size.height / 2);
}

} // namespace

engine::Node* NailScene::randomSparkle() const {
    const size_t pick = static_cast<size_t>(lrand48()) % (sizeof kSparkles / sizeof kSparkles[0]);
    return engine::ParticleSystemQuad::create(kSparkles[pick]);
}

void NailScene::zoomHand(NailItem* nail, float sparkleScale, float scale, float rotation,
                         const engine::Vec2& position) {
    // The sparkle is picked now (one draw of the generator per zoom) and put on the nail as the zoom starts.
    engine::RefPtr<engine::Node> sparkle(randomSparkle());
    if (_buttonLayer) _buttonLayer->setEventEnable(false);
    if (!_hand) return;
    engine::RefPtr<NailItem> target(nail);
    _hand->runAction(
        engine::Sequence::create(engine::CallFunc::create([sparkle, target, sparkleScale] {
                                     if (!sparkle || !target) return;
                                     sparkle->setPosition(target->getContentSize().width / 2 - 50,
                                                          target->getContentSize().height / 2);
                                     sparkle->setScale(sparkleScale);
                                     target->addChild(sparkle.get(), 100);
                                 }),
                                 engine::DelayTime::create(kZoomSeconds),
                                 engine::Spawn::create(engine::ScaleTo::create(kZoomSeconds, scale),
                                                       engine::RotateTo::create(kZoomSeconds, rotation),
                                                       engine::MoveTo::create(kZoomSeconds, position)),
                                 engine::CallFunc::create([this] {
                                     if (_buttonLayer) _buttonLayer->setEventEnable(true);
                                 })));
}

// Design mode

void NailScene::onNailItemClicked(NailHand::FingerType finger, NailItem* nail) {
    if (!_hand || !nail || finger < 1 || finger > 5) return;
    const float rotation = kCounterRotation[finger - 1];
    // Probe the pose: where does the nail's bed centre land at the design scale and turn?
    _hand->setRotation(rotation);
    _hand->setScale(kDesignScale);
    engine::Vec2 world;
    if (engine::Sprite* bed = nail->getBottom())
        world = bed->convertToWorldSpace(
            engine::Vec2(bed->getContentSize().width / 2, bed->getContentSize().height / 2));
    const engine::Vec2 offset = world - (visibleCentre() + engine::Vec2(0, kZoomLift));
    _hand->setRotation(0);
    _hand->setScale(kHandScale);

    zoomHand(nail, 4.5f, kDesignScale, rotation, _hand->getPosition() - offset);
    _currentNail = nail;
    enterSingleFingerDesign();
    if (!_removerTable) initRemover();
    if (auto* logic = _removerTool ? dynamic_cast<NailRemoverLogic_1*>(_removerTool->getLogic()) : nullptr)
        logic->setSmearNode(_currentNail->getSmearNode());
}

void NailScene::enterSingleFingerDesign() {
    _tipsPending = true;
    if (engine::ui::Button* apply = overlayButton(kApplyAll)) apply->setVisible(true);
    if (auto* box = findTab("btn_purecolor")) {
        box->setSelected(false);
        box->setSelected(true);
    }
    playEffect(kDoneSound);
    _designing = true;
    renameButton(overlayButton(UIButtonLayer::kMap), "btn_back_Single", kHomeImage);
    ToolManager::getInstance()->setShouldSavedTool(true);
    XNSystemFunction().setMultipleTouchEnabled(true);
    if (engine::ui::Button* done = overlayButton(UIButtonLayer::kDone)) {
        renameButton(done, "btn_done_Single", kDoneImage);
        done->setVisible(true);
    }
    if (_hand) _hand->setDecoTouchEnable(true);
    showPaintTool("color");
    selectOnlyTab("btn_purecolor");
}

void NailScene::exitSingleFingerDesign() {
    setSmearPromptVisiable(false);
    _designing = false;
    if (_hand) _hand->setDecoTouchEnable(false);
    zoomHand(_currentNail, 4.0f, kHandScale, 0, handRestPosition(kHandScale));
    if (_hand) _hand->setEventEnable(true);
    ToolManager::getInstance()->clearSavedTool();
    if (engine::ui::Button* back = overlayButton("btn_back_Single"))
        renameButton(back, UIButtonLayer::kMap, kMapImage);
    XNSystemFunction().setMultipleTouchEnabled(false);
    if (engine::ui::Button* done = overlayButton("btn_done_Single")) {
        renameButton(done, UIButtonLayer::kDone, kDoneImage);
        done->setVisible(true);
    }
    hidePaintTool(true);
    _typeIndex = 1;
    _currentType = "ring";
    selectOnlyTab("btn_rings");
    if (engine::studio::Timeline* timeline = _tabBar ? _tabBar->getActionTimeLine() : nullptr) {
        timeline->setLastFrameCallFunc([this, timeline] {
            timeline->clearLastFrameCallFunc();
            if (_gridView) _gridView->setVisible(false);
            showGrid();
        });
        timeline->play("out", false);
    }
}

void NailScene::udpateItemPositionAndScale() {
    // Without tools (an empty colour folder) there is nothing to wrap.
    if (!_paintTray || !_trayFirstTool || !_trayLastTool) return;
    const float x = _paintTray->getInnerContainer()->getPositionX();
    const int count = static_cast<int>(_paintTray->getTools().size());
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    const float visibleWidth = engine::Director::getInstance()->getVisibleSize().width;
    auto anchorWorldX = [](engine::Node* node) {
        return node->convertToWorldSpace(node->getAnchorPointInPoints()).x;
    };
    auto toolAt = [this](int tag) { return _paintTray->getInnerContainer()->getChildByTag(tag); };
    if (_trayLastContainerX < x && anchorWorldX(_trayFirstTool) > origin.x) {
        engine::Node* moved = _trayLastTool;
        moved->setPositionX(_trayFirstTool->getPositionX() - _trayFirstTool->getContentSize().width - 20);
        logMessage(LogLevel::Debug, kTag, "%s : change %d to first", "udpateItemPositionAndScale",
                   moved->getTag());
        int lastTag = (moved->getTag() + count - 1) % count;
        if (lastTag == 0) lastTag = count;
        logMessage(LogLevel::Debug, kTag, "%s : change %d to last", "udpateItemPositionAndScale", lastTag);
        if (engine::Node* last = toolAt(lastTag)) _trayLastTool = last;
        _trayFirstTool = moved;
    }
    if (_trayLastContainerX > x && anchorWorldX(_trayLastTool) < origin.x + visibleWidth) {
        engine::Node* moved = _trayFirstTool;
        moved->setPositionX(_trayLastTool->getPositionX() + _trayLastTool->getContentSize().width + 20);
        logMessage(LogLevel::Debug, kTag, "%s : change %d to last", "udpateItemPositionAndScale",
                   moved->getTag());
        const int firstTag = moved->getTag() >= count ? 1 : moved->getTag() + 1;
        logMessage(LogLevel::Debug, kTag, "%s : change %d to first", "udpateItemPositionAndScale", firstTag);
        _trayLastTool = moved;
        if (engine::Node* first = toolAt(firstTag)) _trayFirstTool = first;
    }
}

void NailScene::setPromptVisible(bool visible) {
    for (engine::Node* node : _promptList)
        node->setVisible(visible);
}

// The tab bar and the grid

engine::Node* NailScene::findInTabBar(const std::string& name) const {
    if (!_tabBar || !_tabBar->getRootNode()) return nullptr;
    return _tabBar->getRootNode()->findNodeByName(name);
}

void NailScene::playTabBar(const std::string& animation) {
    if (engine::studio::Timeline* timeline = _tabBar ? _tabBar->getActionTimeLine() : nullptr)
        timeline->play(animation, false);
}

void NailScene::showTabGroup(bool design) {
    if (engine::Node* group = findInTabBar("btn_2")) group->setVisible(design);
    if (engine::Node* group = findInTabBar("btn_1")) group->setVisible(!design);
}

void NailScene::initBottomTable() {
    if (_tabBar) return;
    _tabBar = StudioLayer::createWithCSB(kTabLayout);
    if (!_tabBar) return;
    _tabBar->setCheckBoxCallback(
        [this](engine::Ref* sender, CheckBoxType type) { onCheckBoxClick(sender, type); });
    addToUILayer(_tabBar, 100);
    if (auto* box = findTab("btn_clippers")) box->setSelected(true);
}

void NailScene::initGridAndAdapter() {
    engine::Node* table = findInTabBar(kTrayName);
    if (!_gridView && table) {
        const engine::Size size = table->getContentSize();
        _gridView = GridView::create(
            engine::Size(engine::Director::getInstance()->getVisibleSize().width, size.height - 160));
        _gridView->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        _gridView->setPosition(size.width / 2, size.height / 2 + 150);
        table->addChild(_gridView, 100);
        _gridView->setDirection(GridView::HORIZONTAL, 1);
        _gridView->setVSpace(10);
        _gridView->setGlobalZOrder(300);
        _gridView->setOnItemClick([this](GridView* grid, long index) { itemClick(grid, index); });
    }
    if (!_gridView) {
        logMessage(LogLevel::Warn, kTag, "the tab bar has no %s; no item grid", kTrayName);
        return;
    }
    if (!_adapter) {
        IRCAdapter* adapter =
            IRCAdapter::createWithFiles(_gridView, kLockBadge, kVideoBadge, kCoinBadge, "", "", kLockBadge,
                                        "res-normal/content/public/icon_select.png");
        if (adapter) {
            adapter->setSelectedZorder(-1);
            setAdapter(adapter);
        }
    }
    _gridView->setVisible(false);
}

void NailScene::changeGridDataSuitble(const std::string& type) {
    changeGridData(type);
    if (_gridView) _gridView->refresh();
}

void NailScene::changeGridData(const std::string& type) {
    NailLayer::changeGridData(type);
}

void NailScene::showGrid() {
    if (!_gridView) return;
    hidePaintTool(true);
    if (_gridView->isVisible()) {
        if (_gridSwitching) return;
        _gridSwitching = true;
        _gridView->runAction(engine::Sequence::create(
            engine::MoveBy::create(0.15f, engine::Vec2(0, -280)),
            engine::CallFunc::create([this] { changeGridDataSuitble(_currentType); }),
            engine::MoveBy::create(0.15f, engine::Vec2(0, 280)), engine::CallFunc::create([this] {
                _gridView->scrollToLeftAndTop(0.01f, true);
                _gridSwitching = false;
            })));
    } else {
        changeGridDataSuitble(_currentType);
        showTabGroup(_designing);
        playTabBar("in");
        _gridView->setVisible(true);
        _gridView->scrollToLeftAndTop(0.01f, true);
    }
    _gridView->refresh();
}

void NailScene::hideGrid() {
    if (!_gridView || !_gridView->isVisible()) return;
    playTabBar("out");
    _gridView->setVisible(false);
    setLastBeganTool(nullptr);
}

engine::Vector<engine::Node*> NailScene::loadIconData(const std::string& type) {
    const std::string folder = getIconPath(type);
    const int count = FileUtility::getImgFileCount(folder);
    logMessage(LogLevel::Debug, kTag, "icon count = %d", count);
    engine::Vector<engine::Node*> icons;
    for (int i = 1; i <= count; ++i) {
        auto* icon = engine::Sprite::create(folder + "/" + std::to_string(i) + ".png");
        if (!icon) continue;
        icon->setScale(type == "nail" ? 0.55f : 0.7f);
        icon->setName("icon");
        if (auto* plate = engine::Sprite::create(kIconPlate)) {
            plate->setScale(0.7f);
            const float shift = type == "ring" ? 10.0f : 0.0f;
            plate->setPosition(icon->getContentSize().width * 0.5f + shift, 0);
            icon->addChild(plate, -2);
        }
        icons.pushBack(icon);
    }
    _iconCache.keep(type, icons);
    return icons;
}

void NailScene::changeNailShap(int shape) {
    if (_hand)
        for (NailItem* nail : _hand->allFingers())
            if (nail) nail->updateNailShape(shape);
    _chosenMap["nail"] = shape;
}

void NailScene::updateToolRewardLock(engine::Sprite* badge) {
    if (!badge) return;
    const bool ready = rewardVideoReady();
    badge->setTexture(ready ? kVideoBadge : kLockBadge);
    badge->setTag(ready ? kTagVideo : kTagLock);
    badge->setScale(0.5f);
    if (ready) {
        _toolLockBadges.eraseObject(badge);
    } else if (!_toolLockBadges.contains(badge)) {
        _toolLockBadges.pushBack(badge);
    }
}

void NailScene::itemClickAddVoice() {
    static const char* const kLines[] = {"nice_choice.mp3", "it_fits_me_perfectly.mp3", "splendid.mp3",
                                         "gorgeous.mp3",    "my_favourite_color_2.mp3", "wow_stunning.mp3"};
    const size_t pick = static_cast<size_t>(lrand48()) % (sizeof kLines / sizeof kLines[0]);
    XNAudioUtil::getInstance()->playModelEffect(std::string("sounds/voice/") + kLines[pick], 4);
}

void NailScene::itemClick(GridView* grid, long index) {
    auto* adapter = dynamic_cast<IRCAdapter*>(_adapter.get());
    if (!adapter) return;
    if (handleLockedCell(
            adapter, index, engine::Director::getInstance()->getRunningScene(),
            [this, grid, index] { itemClick(grid, index); }, nullptr))
        return;
    const std::string type = adapter->getType();
    engine::Node* cell = adapter->getItem(index - 1);
    if (!cell) return;
    XNAudioUtil::getInstance()->playModelEffect(
        kVoices[static_cast<size_t>(lrand48()) % (sizeof kVoices / sizeof kVoices[0])], 4);
    engine::Vector<engine::Node*> stars;
    for (int i = 0; i < 5; ++i)
        if (auto* star = engine::ParticleSystemQuad::create(kStar)) stars.pushBack(star);
    int chosen = 0;
    engine::Node* selection = cell->getChildByTag(IAPAdapter::kSelectionTag);
    if (selection && selection->isVisible()) {
        if (type == "nail") {
            chosen = 1;
            changeNailShap(1);
        } else if (type == "ring") {
            if (_hand) _hand->hideRing();
        } else if (type == "deco") {
            if (_currentNail) _currentNail->setDeco(kEmptyImage);
        } else if (type == "pattern") {
            if (_currentNail) _currentNail->setPattern(kEmptyImage);
        }
        adapter->setChoose(0);
    } else {
        chosen = static_cast<int>(index);
        const std::string image = "res-normal/content/Nail/" + type + "/" + std::to_string(index) + ".png";
        auto showPrompt = [this] {
            if (_clickPromptPending && _hand) {
                _clickPromptPending = false;
                _hand->showClickPrompt();
            }
        };
        if (type == "ring") {
            if (_hand) {
                if (!stars.empty()) {
                    stars.at(0)->setPosition(320, 460);
                    _hand->addChild(stars.at(0), 100);
                }
                _hand->setEventEnable(true);
                _hand->setRing(image);
            }
            showPrompt();
        } else if (type == "nail") {
            static const engine::Vec2 kPlaces[] = {{30, 570}, {160, 800}, {340, 840}, {520, 760}, {620, 420}};
            if (_hand) {
                for (size_t i = 0; i < stars.size(); ++i) {
                    stars.at(i)->setPosition(kPlaces[i]);
                    stars.at(i)->setScale(0.7f);
                    _hand->addChild(stars.at(i), 100);
                }
                _hand->setEventEnable(true);
            }
            changeNailShap(static_cast<int>(index));
            showPrompt();
        } else if (type == "pattern") {
            if (_currentNail) _currentNail->setPattern(image);
        } else if (type == "deco") {
            ToolManager::getInstance()->clearSavedTool();
            if (_currentNail) _currentNail->setDeco(image);
        }
        adapter->setChoose(index);
    }
    _chosenMap[type] = chosen;
    if (selection) selection->setScale(1);
    if (_rewardedSet.find(type) == _rewardedSet.end()) {
        _rewardedSet[type] = 1;
        const engine::Vec2 from(appFramework::SCREEN_SIZE.width / 2, appFramework::SCREEN_SIZE.height / 2);
        if (_currencyLayer) _currencyLayer->addVirtualCurrencyWithAction(AppHelper::randomI(2, 3), from);
    }
    playEffect(kClickSound);
}
