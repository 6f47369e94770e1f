/*
 * Runs the nail salon page, from building the hand, bar and grid to handling taps, reward videos
 * and the saved result. init clears the shared tool manager before the page's own parts are built;
 * onEnter starts listening, and onExit saves and stops. Choices are held in _chosenMap by
 * category, and saveData turns them into item ids for the match record. One bar button serves both
 * as apply-all and as photo button; its current name decides what a tap does, so name and image
 * are changed together.
 */
#include "nail/NailScene.h"
#include "nail/NailSceneShared.h"

#include "AppFramework/Create.h"
#include "AppFramework/Localization.h"
#include "AppFramework/ScreenFit.h"
#include "Competition/Data/MatchRequireDataManager.h"
#include "Component/controller/SceneEnter.h"
#include "Component/controller/SceneManager.h"
#include "Component/helper/AppHelper.h"
#include "Component/runtimeLibs/tool_core/Tool.h"
#include "Component/runtimeLibs/tool_core/ToolManager.h"
#include "Component/runtimeLibs/tool_core/ToolScrollControl.h"
#include "ads/XNAdsManager.h"
#include "analytics/XNAnalysis.h"
#include "audio/XNAudioUtil.h"
#include "data/CSVItem.h"
#include "data/IRCManager.h"
#include "depends/module/makeup/ToolTrayLayer.h"
#include "guide/CommonGuideManager.h"
#include "home/UIButtonLayer.h"
#include "home/VirtualCurrencyLayer.h"
#include "mission/MissionManager.h"
#include "nail/NailItem.h"
#include "widgets/IRCAdapter.h"

#include "AppFramework/NodeExpanded/GridView.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cstdlib>
#include <new>

using engine::LogLevel;
using engine::logMessage;
using namespace nailscene;

namespace {

constexpr const char* kGotSound = "sounds/ui/got.mp3";
constexpr const char* kMusic = "sounds/bg/happy.mp3";
constexpr const char* kApplyAllImage = "ui_public/public/button/btn_apply_all.png";
constexpr const char* kPhotoImage = "ui_public/public/button/btn_photo.png";
constexpr auto kAds = SceneEnter::ADS_3572;
constexpr int kTipsString = 16115;
// Where the bar's photo button stands while it is the apply-all or the photo button.
constexpr float kApplyAllY = 820;

} // namespace

// A position here is the value of _typeIndex, and the list runs parallel to tabNames: index 4 is
// "pattern" here and "btn_pattern" there. onCheckBoxClick uses the positions as literal numbers,
// so a new order must be carried through there too.
const std::vector<std::string>& NailScene::typeNames() {
    static const std::vector<std::string> names = {"nail", "ring", "color", "bling", "pattern", "deco"};
    return names;
}

const std::vector<std::string>& NailScene::tabNames() {
    static const std::vector<std::string> names = {"btn_clippers",   "btn_rings",   "btn_purecolor",
                                                   "btn_blingcolor", "btn_pattern", "btn_diamond"};
    return names;
}

engine::Scene* NailScene::createScene(int mode, const std::function<void()>& exitFunc) {
    NailScene* page = appFramework::autoreleased(new (std::nothrow) NailScene(),
                                                 [&](NailScene* p) { return p->init(mode, exitFunc); });
    return sceneWith(page);
}

NailScene::~NailScene() {
    // The children go first, so that textures used by them alone are already unused when the cache
    // is purged.
    removeAllChildren();
    engine::Director::getInstance()->getTextureCache()->removeUnusedTextures();
}

bool NailScene::init(int mode, const std::function<void()>& exitFunc) {
    bindSalonPage(this);
    // initModel runs inside this call, so the steps below find the hand already built. A hand that
    // could not be built does not fail the page: _hand stays null, and later code tests it.
    if (!NailLayer::initWithNoFile()) return false;
    setBackground(kBackground);
    _mode = mode;
    setNailExitFunc(exitFunc);
    auto* manager = ToolManager::getInstance();
    // The manager is shared by the whole program, so tools and callbacks left in it are cleared
    // before this page registers its own content layer.
    manager->clear(true);
    manager->clearToolfnCall();
    manager->registerManager(getContentLayer(), 49);
    listenLogicDone();
    initUi();
    initBottomTable();
    initGridAndAdapter();
    // Needs the grid and the adapter made just before.
    showGrid();
    XNAdsManager::getInstance()->hideBannerAds();
    return true;
}

void NailScene::initModel() {
    _hand = NailHand::create();
    if (!_hand) {
        logMessage(LogLevel::Error, kTag, "the hand could not be built");
        return;
    }
    _hand->setNailTouchCallback(
        [this](NailHand::FingerType finger, NailItem* nail) { onNailItemClicked(finger, nail); });
    _hand->setScale(kHandScale);
    _hand->setPosition(nailscene::handRestPosition(kHandScale));
    addToContentLayer(_hand, 0, 0);
}

// Entering and leaving

void NailScene::onEnter() {
    NailLayer::onEnter();
    routeToolCallbacks(this);
    // Paired with stopListening in onExit, just as beginEvent is with endEvent.
    startListening();
    XNAnalysis::getInstance()->beginEvent("NailID");
}

void NailScene::onEnterTransitionDidFinish() {
    // Calls the engine's version directly: NailLayer's override is empty, and through it the
    // children would never get the event.
    engine::Node::onEnterTransitionDidFinish();
    playBarEntrance();
    if (auto* tab = findTab("btn_clippers")) tab->setSelected(true);
    XNAudioUtil::getInstance()->stopAllEffect();
    XNAudioUtil::getInstance()->playBackGroundMusic(kMusic);
}

void NailScene::onExit() {
    // The choices are saved on any way out of the scene, not only through the map button.
    saveData();
    engine::Director::getInstance()->getTextureCache()->removeUnusedTextures();
    stopListening();
    stopLogicDone();
    XNAnalysis::getInstance()->endEvent("NailID");
    NailLayer::onExit();
}

bool NailScene::onBackKeyDown() {
    backToMap();
    return true;
}

// Reward videos and unlocks

void NailScene::grantTool(Tool* tool) {
    engine::Node* badge = tool->getChildByTag(kTagVideo);
    if (!badge) badge = tool->getChildByTag(kTagLock);
    if (badge) {
        // The badge is in one of the two lists, depending on whether it was made as a video or a
        // lock badge, so both are tried. Left in the video list, it would still be updated at each
        // change of the ads' state.
        _toolVideoBadges.eraseObject(badge);
        _toolLockBadges.eraseObject(badge);
        badge->removeFromParent();
    }
    engine::Sprite* normal = tool->getNormalSprite();
    if (auto* particle = engine::ParticleSystemQuad::create(kUnlockParticle)) {
        particle->setAutoRemoveOnFinish(true);
        // The sparkle is centred on the tool's normal picture, or hangs on the tool itself when it
        // has none, and removes itself when finished.
        if (normal) {
            particle->setPosition(normal->getContentSize().width / 2, normal->getContentSize().height / 2);
            normal->addChild(particle);
        } else {
            tool->addChild(particle);
        }
    }
}

void NailScene::onRewardAdsPlayed(const std::string&, int result, bool skipped, const std::string& rewardName,
                                  int rewardIndex, int) {
    // The music paused for the video comes back whatever the video's outcome.
    XNAudioUtil::getInstance()->resumeBackgroundMusic();
    // A result is the pending tool's only when it names that tool's item; any outcome of that request ends
    // the wait, so a later video for a grid item never unlocks the tool.
    Tool* pending = _pendingRewardTool;
    // Both parts must match: a pending "colortool" on page 2 is not met by a reward for
    // "colortool" 3.
    const bool forPending =
        pending && rewardName == pending->getToolTag() && rewardIndex == pending->getToolPageIndex();
    if (forPending) _pendingRewardTool = nullptr;
    if (result != 1 && result != 5) return;
    if (skipped) return;
    const bool forTool = rewardName == "colortool" || rewardName == "blingtool";
    const auto& types = typeNames();
    // "color" and "bling" are grid types as well, but their rewards arrive under the tool names.
    // So "ring" 3 counts as an item, "colortool" 3 as a tool, and "color" 3 is logged and dropped.
    const bool forItem = !forTool && rewardName != "color" && rewardName != "bling" &&
                         std::find(types.begin(), types.end(), rewardName) != types.end();
    if (!forTool && !forItem) {
        logMessage(LogLevel::Warn, kTag, "reward for %s %d ignored", rewardName.c_str(), rewardIndex);
        return;
    }
    playEffect(kGotSound);
    // A copy of its own, independent of the caller's string during the calls that follow.
    const std::string name = rewardName;
    // The purchase comes before the refresh, so the grid is redrawn with the item already owned.
    IRCManager::getInstance()->purchase(name, rewardIndex);
    if (_gridView) _gridView->refresh();
    if (forTool) {
        // The pending tool is used directly; for any other result the tray is searched for a tool
        // with the same tag and page.
        Tool* tool = forPending ? pending : nullptr;
        // A video watched for a tool that is no longer the pending one still unlocks that tool.
        if (!tool && _paintTray)
            for (Tool* t : _paintTray->getTools())
                if (t->getToolTag() == name && t->getToolPageIndex() == rewardIndex) tool = t;
        if (tool) grantTool(tool);
        return;
    }
    // The item is owned; it is put on only while the grid shows its type.
    if (rewardIndex == 0 || !_adapter || _adapter->getType() != name) return;
    itemClick(_gridView, rewardIndex);
    if (engine::Node* cell = _gridView ? _gridView->getItemNode(rewardIndex) : nullptr) {
        if (auto* particle = engine::ParticleSystemQuad::create(kUnlockParticle)) {
            particle->setAutoRemoveOnFinish(true);
            particle->setPosition(cell->getContentSize().width / 2, cell->getContentSize().height / 2);
            cell->addChild(particle);
        }
    }
    // With no video left to offer, the tools' video badges turn into locks. The tag changes along
    // with the picture, and grantTool looks for both tags. The badges stay in the video list, so
    // the next change of the ads' state can update them again.
    if (!XNAdsManager::getInstance()->isRewardAvailable("main")) {
        for (engine::Node* badge : _toolVideoBadges) {
            if (auto* sprite = dynamic_cast<engine::Sprite*>(badge)) sprite->setTexture(kLockBadge);
            badge->setTag(kTagLock);
        }
    }
}

void NailScene::onRewardAdsStateChanged() {
    // Without a grid the change is ignored altogether, the tool badges included.
    if (!_gridView) return;
    SalonScene::onRewardAdsStateChanged();
    for (engine::Node* badge : _toolVideoBadges)
        if (auto* sprite = dynamic_cast<engine::Sprite*>(badge)) updateToolRewardLock(sprite);
}

// The record

void NailScene::saveData() {
    // With no choice ever made the record is left untouched. That differs from a map holding
    // nothing but zeros, which writes an empty list.
    if (_chosenMap.empty()) return;
    // Rebuilt at every save: a second save (map button, then leaving) hands each item over once.
    _savedIds.clear();
    auto* catalogue = IRCManager::getInstance();
    for (const auto& [category, index] : _chosenMap) {
        // Index 0 stands for nothing worn in that category: with nail at 3 and ring at 0, only
        // nail 3 is looked up. An index the catalogue does not know is dropped.
        if (index == 0) continue;
        if (CSVItem* item = catalogue->findCSVItem(category, index))
            _savedIds.push_back(std::atoi(item->getID().c_str()));
    }
    // The nail part counts as done when at least one id was found. The flag is written either way,
    // but the guide and the mission move on only when it is true.
    const bool done = !_savedIds.empty();
    auto* record = MatchRequireDataManager::getInstance();
    // Written also when empty, so items taken off since an earlier visit are no longer counted.
    record->setNailData(_savedIds);
    if (done) CommonGuideManager::getInstance()->setPlayModule(SceneEnter::SCENE_NAIL);
    record->setNail(done);
    if (done) MissionManager::getInstance()->finishMission(4, 1);
}

// The bar

engine::ui::Button* NailScene::overlayButton(const std::string& name) const {
    // The photo button is reached through the button layer and matched by its present name. While
    // it is the apply-all button, a search for the photos name finds nothing, so callers must ask
    // for the role it has at that moment.
    if (engine::ui::Button* button = barButton(name)) return button;
    engine::ui::Button* photo = _buttonLayer ? _buttonLayer->getPhotoBtn() : nullptr;
    return photo && photo->getName() == name ? photo : nullptr;
}

void NailScene::renameButton(engine::ui::Button* button, const std::string& name, const char* image) {
    if (!button) return;
    button->setName(name);
    button->loadTextures(image, "", "", engine::ui::Widget::TextureResType::LOCAL);
}

// Gives the shared button layer this page's look. Its preview callback swaps two states: with the
// preview shown, the photo button is on and the grid is away; with it hidden, the reverse.
void NailScene::initUi() {
    // Above the tab bar (z 100), without the logo on its photos.
    initButtonLayer(
        engine::Node::INVALID_TAG, [this](engine::Ref* sender, TouchType type) { uiClick(sender, type); },
        [this](bool shown) {
            if (shown) {
                showPhotoBtn();
                hideGrid();
            } else {
                hidePhotoBtn();
                showGrid();
            }
        },
        110, false);
    if (_buttonLayer) {
        // The layout's back button is the map button already; the photo button is the bar's own.
        renameButton(overlayButton(UIButtonLayer::kMap), UIButtonLayer::kMap, kMapImage);
        // Looked up under its first name and then renamed, so from here on it is found as the
        // apply-all button until showPhotoBtn changes it back.
        if (engine::ui::Button* photo = overlayButton(UIButtonLayer::kPhotos)) {
            renameButton(photo, kApplyAll, kApplyAllImage);
            photo->setPosition(appFramework::SCREEN_SIZE.width * 0.5f, kApplyAllY);
            photo->setVisible(false);
        }
        if (engine::ui::Button* done = overlayButton(UIButtonLayer::kDone)) {
            renameButton(done, UIButtonLayer::kDone, kDoneImage);
            done->setVisible(false);
        }
    }
    initCurrencyLayer(200, engine::Node::INVALID_TAG);
    renameMapButtonForGuide(true);
}

void NailScene::showPhotoBtn() {
    if (_hand) {
        // While the preview is up, the hand shows no prompt and takes no touches; hidePhotoBtn
        // restores both.
        _hand->setClickPromptVisiable(false);
        _hand->setEventEnable(false);
    }
    // The button is looked up when the half second is over, not before, so the step is skipped if
    // no button has the apply-all name by then.
    runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), engine::CallFunc::create([this] {
                                           engine::ui::Button* apply = overlayButton(kApplyAll);
                                           if (!apply) return;
                                           renameButton(apply, UIButtonLayer::kPhotos, kPhotoImage);
                                           apply->setVisible(true);
                                       })));
}

void NailScene::hidePhotoBtn() {
    if (_hand) {
        _hand->setClickPromptVisiable(true);
        _hand->setEventEnable(true);
    }
    if (engine::ui::Button* photo = overlayButton(UIButtonLayer::kPhotos)) {
        renameButton(photo, kApplyAll, kApplyAllImage);
        photo->setVisible(false);
    }
}

// Buttons are told apart by name alone, and just the end of a touch counts. Names not handled here
// go on to guideBackClick.
void NailScene::uiClick(engine::Ref* sender, TouchType type) {
    if (type != TouchType::ENDED) return;
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node) return;
    const std::string name = node->getName();
    auto* scenes = SceneEnter::getInstance();
    auto* guide = CommonGuideManager::getInstance();
    if (name == UIButtonLayer::kMap) {
        // In mode 0 the page leaves for the map scene. In any other mode it was opened on top of
        // another scene: the choices are saved first, so that the exit function already finds them
        // in the record, and then the scene is popped.
        if (_mode == 0) {
            scenes->enterScene(SceneEnter::SCENE_MAP, kAds);
        } else {
            saveData();
            if (_exitFunc) _exitFunc();
            SceneManager::getInstance()->popScene();
        }
    } else if (name == UIButtonLayer::kBack) {
        playEffect(kClickSound);
        if (_buttonLayer) _buttonLayer->hidePreview();
    } else if (name == UIButtonLayer::kNext) {
        engine::ui::Button* photo = _buttonLayer ? _buttonLayer->getPhotoBtn() : nullptr;
        // Going on is possible only while the button has its photo role, which it gets after the
        // preview has been shown.
        if (!photo || photo->getName() != UIButtonLayer::kPhotos) return;
        playEffect(kClickSound);
        if (guide->getCommonGuideMap() || guide->getCommonGuideMatch())
            guide->commonGuideModuleTransform(SceneEnter::SCENE_TRAIN);
        else
            guide->freeModuleTransform(SceneEnter::SCENE_TRAIN);
    } else if (name == "btn_done_Single") {
        exitSingleFingerDesign();
        playEffect(kDoneSound);
    } else if (name == "btn_back_Single") {
        _typeIndex = 1;
        exitSingleFingerDesign();
        playEffect(kClickSound);
    } else if (name == kApplyAll) {
        applyToAll(node);
    } else {
        guideBackClick(name);
    }
}

// Copies polish, pattern, decoration image, stickers and decorations from the current nail to the
// other fingers, then leaves the single-finger view. Without a hand or a current nail nothing is
// copied, but the view is still left.
void NailScene::applyToAll(engine::Node* pressed) {
    playEffect(kDoneSound);
    if (_hand && _currentNail) {
        for (NailItem* nail : _hand->allFingers()) {
            // The source is passed over, since it would otherwise be asked to replace its content
            // with itself.
            if (!nail || nail == _currentNail) continue;
            nail->copySmearNode(_currentNail->getSmearNode());
            nail->copyPattern(_currentNail->getPattern());
            nail->copyDeco(_currentNail->getDeco());
            // The children are gathered into lists because the copy methods take a list of nodes.
            // A missing layer gives an empty list.
            engine::Vector<engine::Node*> stickers, decorates;
            if (_currentNail->getStickerLayer())
                for (engine::Node* child : _currentNail->getStickerLayer()->getChildren())
                    stickers.pushBack(child);
            if (_currentNail->getDecorateLayer())
                for (engine::Node* child : _currentNail->getDecorateLayer()->getChildren())
                    decorates.pushBack(child);
            nail->copyStickers(stickers);
            nail->copyDecorates(decorates);
            nail->setEnteredDesign(true);
            _hand->removeClickPrompt();
        }
    }
    // Comes after the copying, which reads from _currentNail.
    exitSingleFingerDesign();
    if (pressed) pressed->setVisible(false);
    if (_hand) _hand->removeClickPrompt();
}

// Tabs and tips

engine::ui::CheckBox* NailScene::findTab(const std::string& name) const {
    // Null before the tab bar exists or when it has no such box; the callers test for it.
    if (!_tabBar) return nullptr;
    return AppHelper::findViewByName<engine::ui::CheckBox>(_tabBar->getRootNode(), name);
}

void NailScene::selectOnlyTab(const std::string& name) {
    logMessage(LogLevel::Debug, kTag, "=============>typeNames=%lu",
               static_cast<unsigned long>(tabNames().size()));
    // All tabs are cleared before one is set, so a name that matches no tab leaves none selected.
    for (const std::string& tab : tabNames())
        if (auto* box = findTab(tab)) box->setSelected(false);
    if (auto* box = findTab(name)) box->setSelected(true);
}

void NailScene::onCheckBoxClick(engine::Ref* sender, CheckBoxType) {
    auto* box = dynamic_cast<engine::ui::CheckBox*>(sender);
    if (!box) return;
    const std::string name = box->getName();
    logMessage(LogLevel::Debug, kTag, "=============>typeNames=%lu",
               static_cast<unsigned long>(tabNames().size()));
    for (const std::string& tab : tabNames())
        if (auto* other = findTab(tab)) other->setSelected(false);
    // Set explicitly, because a check box flips itself when tapped: a second tap on the open tab
    // would otherwise leave it unticked.
    box->setSelected(true);
    // The type is set before the grid is closed and reopened, so that it comes back for the new
    // one: gridOf(4) makes the current type "pattern".
    auto gridOf = [this](int index) {
        _typeIndex = index;
        _currentType = typeNames()[static_cast<size_t>(index)];
        hideGrid();
        showGrid();
    };
    // The two polish tabs open paint tools, the other four a grid. Going to patterns or
    // decorations also takes away the smear hint.
    if (name == "btn_purecolor") {
        _typeIndex = 2;
        showPaintTool("color");
    } else if (name == "btn_blingcolor") {
        _typeIndex = 3;
        showPaintTool("bling");
    } else if (name == "btn_pattern") {
        removeSmearPrompt();
        gridOf(4);
    } else if (name == "btn_diamond") {
        removeSmearPrompt();
        gridOf(5);
    } else if (name == "btn_clippers") {
        gridOf(0);
        if (_tipsPending) {
            // Cleared before the pop-up opens, so the tips come up at most once for each time the
            // flag is set.
            _tipsPending = false;
            ChangeNailTips();
        }
    } else if (name == "btn_rings") {
        gridOf(1);
    }
    playEffect(kClickSound);
}

// Shows the tips pop-up: "in" plays once, "standby" then loops, and the OK button plays "out"
// before the pop-up goes.
void NailScene::ChangeNailTips() {
    engine::Node* tips = AppHelper::loadCSB(kTipsLayout, "");
    if (!tips) return;
    AppHelper::fitToVisibleArea(tips);
    engine::studio::Timeline* timeline = AppHelper::getActionTimeLine(kTipsLayout, tips);
    if (timeline) {
        timeline->play("in", false);
        timeline->setLastFrameCallFunc([timeline] {
            timeline->clearLastFrameCallFunc();
            timeline->play("standby", true);
        });
    }
    addToUILayer(tips, 200);
    // The grid draws above everything (global z 300); while the pop-up is up its taps are the pop-up's.
    if (_gridView) _gridView->setTouchEnabled(false);
    // A counted reference keeps the grid alive for as long as the pop-up's callbacks may still
    // switch its touches back on. It is null when there is no grid.
    engine::RefPtr<GridView> grid(_gridView);
    auto closed = [grid] {
        if (grid) grid->setTouchEnabled(true);
    };
    if (auto* text = AppHelper::findViewByName<engine::ui::Text>(tips, "text_tips"))
        text->setString(appFramework::Localization::getInstance()->getString(kTipsString));
    if (auto* ok = AppHelper::findViewByName<engine::ui::Button>(tips, "btn_ok")) {
        ok->addTouchEventListener([tips, timeline, closed](engine::Ref*, TouchType type) {
            if (type != TouchType::ENDED) return;
            playEffect(kDoneSound);
            // Without an animation there is no last frame to wait for, so the grid gets its
            // touches back and the pop-up goes at once.
            if (!timeline) {
                closed();
                tips->removeFromParent();
                return;
            }
            timeline->play("out", false);
            // The grid stays blocked until "out" has finished, so taps during the closing
            // animation do not reach it.
            timeline->setLastFrameCallFunc([tips, timeline, closed] {
                timeline->clearLastFrameCallFunc();
                closed();
                tips->removeFromParent();
            });
        });
    }
}
