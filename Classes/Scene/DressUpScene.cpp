/*
 * Runs the dress-up page: a category tab decides what the grid lists, a tapped item goes onto the
 * skeleton model, and the outfit is recorded on leaving. _dressUpData maps a category to the
 * number of the worn item, with 0 for nothing, and drives both the Done button and the saved
 * result. Item taps pass through changeClothes, which keeps a dress and a top with skirts from
 * being worn together. Button names serve as state: uiClick picks its action by the name a button
 * has at that moment, so renaming a button changes what it does.
 */
#include "Scene/DressUpScene.h"

#include "AppFramework/Create.h"
#include "AppFramework/Localization.h"
#include "AppFramework/NodeExpanded/GridView.h"
#include "AppFramework/ScreenFit.h"
#include "AppFramework/TomzelLibrary/spine/SpineUtils.h"
#include "AppFramework/TomzelLibrary/systemfunction/android/XNSystemFunction.h"
#include "Competition/Data/MatchRequireDataManager.h"
#include "Component/controller/SceneEnter.h"
#include "Component/helper/AppHelper.h"
#include "ads/XNRewardManager.h"
#include "analytics/XNAnalysis.h"
#include "audio/XNAudioUtil.h"
#include "data/CSVItem.h"
#include "data/Coin.h"
#include "data/IRCManager.h"
#include "data/RoleManager.h"
#include "depends/component/data/GameData.h"
#include "guide/CommonGuideManager.h"
#include "guide/NoviceGuideLayer.h"
#include "guide/NoviceGuideManager.h"
#include "home/UIButtonLayer.h"
#include "home/VirtualCurrencyLayer.h"
#include "rewards/DailyBoundsLayer.h"
#include "utils/FileUtility.h"
#include "widgets/IRCAdapter.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <new>

namespace {

constexpr const char* kTag = "DressUpScene";
constexpr const char* kClick = SalonScene::kClickSound;
constexpr const char* kNoviceNotification = "novice_guidance";
constexpr const char* kButtonRoot = "ui_public/public/button/";
// Offsets from the screen centre. kModelLeft is added to make room beside an open panel and left
// out when the model stands in the middle.
constexpr float kModelY = -430.0f;
constexpr float kModelLeft = -90.0f;
constexpr float kModelScale = 0.9f;
constexpr int kTipsZOrder = 200;

// These names serve as tab names, as folder names under content/dress and as reward names, so a
// change here must be matched in the layout and the resources.
const char* const kCategories[] = {"hair", "top", "skirts", "dress", "socks", "shoes"};
// Clothing slots that replaceModel makes transparent before an outfit goes on. No hair slot is
// listed, so hair keeps the state it has on the skeleton.
const char* const kHiddenAtStart[] = {"shoes_1", "shoes_2", "shoes_3", "shoes_4", "socks_1", "dress_1",
                                      "dress_2", "dress_3", "dress_4", "dress_5", "dress_6", "dress_7",
                                      "top_1",   "top_2",   "top_3",   "top_4",   "top_5",   "skirts_1"};

engine::Vec2 screenCentre() {
    return {appFramework::SCREEN_SIZE.width / 2, appFramework::SCREEN_SIZE.height / 2};
}

// A null model or an unknown slot name is ignored, so callers may name slots that a skeleton
// lacks.
void setSlotAlpha(engine::SkeletonAnimation* model, const std::string& slotName, float alpha) {
    if (!model) return;
    if (auto* slot = model->findSlot(slotName)) slot->color.a = alpha;
}

} // namespace

engine::Scene* DressUpScene::createScene(int mode, const std::function<void()>& exitCallback) {
    DressUpScene* page = appFramework::autoreleased(
        new (std::nothrow) DressUpScene(), [&](DressUpScene* p) { return p->init(mode, exitCallback); });
    return sceneWith(page);
}

DressUpScene::~DressUpScene() = default;

bool DressUpScene::init(int mode, const std::function<void()>& exitCallback) {
    bindSalonPage(this);
    if (!DressLayer::initWithCSBFile(kLayout)) return false;
    _mode = mode;
    setDressExitFunc(exitCallback);
    startListening();
    setBackground("bg/dress.png");
    // Puts the recorded outfit on the model. changeClothes fills _dressUpData on the way, partner
    // pieces included, and initUi then replaces that with a fresh copy of the record.
    modelDressup();
    initUi();
    addGuidanceNode();
    if (auto* scroll = findViewByName<engine::ui::ScrollView>(_rootNode, "dress_ScrollView"))
        scroll->setScrollBarEnabled(false);
    return true;
}

void DressUpScene::initUi() {
    _dressUpData.clear();
    _dressUpData = MatchRequireDataManager::getInstance()->getDressUpData();

    initButtonLayer(
        engine::Node::INVALID_TAG, [this](engine::Ref* sender, TouchType type) { uiClick(sender, type); },
        [this](bool preview) {
            // A preview centres the model; ending it moves the model back beside the panel.
            if (preview) {
                moveModelTo(screenCentre().x);
            } else {
                enlargeModel(false);
            }
        });

    // The bar's next button becomes the Done button here. The rename matters as much as the new
    // picture, because uiClick and the later barButton calls go by the name.
    if (auto* next = barButton("btn_next")) {
        next->loadTextures(std::string(kButtonRoot) + "btn_done.png", "", "");
        next->setName("btn_done");
    }
    auto shoes = _dressUpData.find("shoes");
    // Shoes recorded as 0 switch the button to "btn_donedress", whose tap opens the tip instead of
    // finishing. itemClick switches the name back once shoes are on.
    if (shoes != _dressUpData.end() && shoes->second == 0)
        if (auto* done = barButton("btn_done")) done->setName("btn_donedress");
    renameBarButton("btn_back", "btn_map", "btn_map.png");
    if (_timeline) _timeline->play("default", false);

    initCurrencyLayer(110, engine::Node::INVALID_TAG);
    renameMapButtonForGuide();
}

// Entering and leaving

void DressUpScene::onEnter() {
    DressLayer::onEnter();
    // Paired with the endEvent of the same name in onExit.
    XNAnalysis::getInstance()->beginEvent("DressID");
}

void DressUpScene::onEnterTransitionDidFinish() {
    DressLayer::onEnterTransitionDidFinish();
    // The opening animations play once per page object, while the tab and the music below are set
    // again after each finished transition.
    if (_isFirstEnter) {
        _isFirstEnter = false;
        if (_buttonLayer) _buttonLayer->playEnterAction();
        if (_timeline) _timeline->play("dress_popup_in", false);
    }
    _curType = "hair";
    if (auto* tab = findTab("hair")) {
        // Going through false first makes the selection a real change even when the tab was
        // already ticked.
        tab->setSelected(false);
        tab->setSelected(true);
    }
    XNAudioUtil::getInstance()->stopAllEffect();
    XNAudioUtil::getInstance()->playBackGroundMusic("sounds/bg/happy.mp3");
}

void DressUpScene::onExit() {
    // Does nothing more when the map button has already saved, since _isSaved is then set.
    saveData();
    RoleManager::getInstance()->saveModelsData();
    stopListening();
    // Hands the model on to GameData, where initModel looks for one before it loads a new
    // skeleton.
    GameData::getInstance()->setDressModel(_dressModel);
    engine::NotificationCenter::getInstance()->removeObserver(this, kNoviceNotification);
    XNAnalysis::getInstance()->endEvent("DressID");
    DressLayer::onExit();
}

bool DressUpScene::onBackKeyDown() {
    backToMap();
    return true;
}

// The bar

void DressUpScene::uiClick(engine::Ref* sender, TouchType type) {
    // The delegate gets the other touch phases too. Acting on the release alone keeps one tap from
    // running its action twice.
    if (type != TouchType::ENDED) return;
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node) return;
    const std::string name = node->getName();
    auto* scenes = SceneEnter::getInstance();
    if (name == "btn_map") {
        // While the novice guidance runs, the map button shows the tip instead of leaving.
        // Otherwise the outfit is saved before the scene change is requested.
        if (NoviceGuideManager::getInstance()->startGuidance()) {
            DressTips();
        } else {
            saveData();
            scenes->enterScene(SceneEnter::SCENE_MAP, SceneEnter::ADS_3572);
        }
    } else if (name == "btn_done" || name == "btn_photos" || name == "btn_back") {
        barTransition(name);
    } else if (name == "btn_donedress") {
        DressTips();
    } else if (name == "btn_next") {
        playEffect(kClick);
        auto* guide = CommonGuideManager::getInstance();
        if (guide->getCommonGuideMap() || guide->getCommonGuideMatch())
            guide->commonGuideModuleTransform(SceneEnter::SCENE_NAIL);
        else
            guide->freeModuleTransform(SceneEnter::SCENE_NAIL);
    } else {
        guideBackClick(name);
    }
}

// The pop-up goes through three animations: "in" once, "standby" in a loop, and "out" after the OK
// button, whose last frame removes the node.
void DressUpScene::DressTips() {
    engine::Node* tips = AppHelper::loadCSB("tips.csb", "");
    if (!tips) return;
    AppHelper::fitToVisibleArea(tips);
    engine::studio::Timeline* timeline = AppHelper::getActionTimeLine("tips.csb", tips);
    if (timeline) {
        timeline->play("in", false);
        timeline->setLastFrameCallFunc([timeline] {
            // Cleared before the loop starts; otherwise the callback would fire at the end of
            // "standby" too and start it again each time round.
            timeline->clearLastFrameCallFunc();
            timeline->play("standby", true);
        });
    }
    addToUILayer(tips, kTipsZOrder);
    if (auto* text = findViewByName<engine::ui::Text>(tips, "text_tips"))
        text->setString(appFramework::Localization::getInstance()->getString(16116));
    if (auto* ok = findViewByName<engine::ui::Button>(tips, "btn_ok")) {
        ok->addTouchEventListener([tips, timeline](engine::Ref*, TouchType type) {
            if (type != TouchType::ENDED) return;
            playEffect("sounds/ui/done.mp3");
            // Without a timeline there is no last frame to wait for, so the pop-up is removed
            // directly.
            if (!timeline) {
                tips->removeFromParent();
                return;
            }
            timeline->play("out", false);
            timeline->setLastFrameCallFunc([tips] { tips->removeFromParent(); });
        });
    }
}

// itemClick calls this whenever a tap ends with shoes on. Outside the guidance it does nothing.
void DressUpScene::noviceGuide() {
    if (!NoviceGuideManager::getInstance()->startGuidance()) return;
    // One overlay and one observer per visit, however often the shoes go on again.
    if (_isNoviceGuideShown) return;
    _isNoviceGuideShown = true;
    NoviceGuideLayer::showGuide(this, 4);
    engine::NotificationCenter::getInstance()->addObserver(this, &DressUpScene::noviceGuideNoti,
                                                           kNoviceNotification);
}

void DressUpScene::noviceGuideNoti(engine::Ref*) {
    AppHelper::lockScreen(this);
    if (NoviceGuideManager::getInstance()->getCompleteStep() == 4)
        SceneEnter::getInstance()->enterScene(SceneEnter::SCENE_MAP, SceneEnter::ADS_3572);
}

void DressUpScene::saveData() {
    // Saves once per visit. An empty map returns before _isSaved is set, so a later call can still
    // save.
    if (_isSaved || _dressUpData.empty()) return;
    _isSaved = true;
    _savedItemIds.clear();
    auto* catalogue = IRCManager::getInstance();
    for (const auto& [category, index] : _dressUpData) {
        // Numbers below 1 mean nothing worn in that category. Items the catalogue does not know
        // are left out of the id list, though their numbers stay in the map.
        if (index < 1) continue;
        if (CSVItem* item = catalogue->findCSVItem(category, index))
            _savedItemIds.push_back(std::atoi(item->getID().c_str()));
    }
    // Reads a missing category as 0 through find. Using operator[] would insert an entry, and that
    // would change both the count tests below and the map being recorded.
    auto indexOf = [this](const char* category) {
        auto it = _dressUpData.find(category);
        return it == _dressUpData.end() ? 0 : it->second;
    };
    // The outfit counts as done with shoes plus either a dress or the two-piece pair. Shoes 2 with
    // dress 3 is done; shoes 0 with dress 3 is not.
    const bool done = indexOf("shoes") != 0 &&
                      (indexOf("dress") != 0 || (_dressUpData.count("skirts") && _dressUpData.count("top")));
    auto* record = MatchRequireDataManager::getInstance();
    // Written even when empty, so that what an earlier visit wore is not scored again.
    record->setDressData(_savedItemIds);
    // A visit that ends with no known item worn does not mark the dress-up module as played.
    if (!_savedItemIds.empty()) CommonGuideManager::getInstance()->setPlayModule(SceneEnter::SCENE_DRESSUP);
    record->setDressUpData(_dressUpData);
    record->setDress(done);
}

// The model and the outfit rules

void DressUpScene::initModel() {
    auto* data = GameData::getInstance();
    // A model left by an earlier page is reused. Scale, position and blending are set again below,
    // because that page may have changed them.
    _dressModel = data->getDressModel();
    if (!_dressModel)
        _dressModel = engine::SkeletonAnimation::createWithFile(kSkeletonFile, kAtlasFile, 1.0f);
    // Leaves _dressModel null. The clothing and movement methods check for that, so the page still
    // opens without a model.
    if (!_dressModel) {
        engine::logMessage(engine::LogLevel::Error, kTag, "no model: %s", kSkeletonFile);
        return;
    }
    _dressModel->setScale(kModelScale);
    _dressModel->setPosition(screenCentre() + engine::Vec2(kModelLeft, kModelY));
    _dressModel->setBlendFunc(engine::BlendFunc::ALPHA_PREMULTIPLIED);
    // A node can have one parent at a time, so a reused model has to leave its old layer before it
    // is added here.
    if (_dressModel->getParent()) _dressModel->removeFromParent();
    addToContentLayer(_dressModel, 50, 0);
    _dressModel->addAnimation(0, "stand_1", true, 0);
}

void DressUpScene::replaceModel() {
    if (!_dressModel) return;
    // Starts from a bare model, so that slots left visible by an earlier outfit do not show
    // through the next one.
    for (const char* slot : kHiddenAtStart)
        setSlotAlpha(_dressModel, slot, 0.0f);
    auto* data = GameData::getInstance();
    // Copies a made-up sprite into a slot. The slot is looked up before the copy is made, and a
    // failed copy leaves the slot's alpha and picture untouched.
    auto capture = [this](engine::Sprite* sprite, const char* slotName) {
        if (!_dressModel->findSlot(slotName)) return;
        engine::Sprite* scaled = getScaleSprite(sprite, 1.0f);
        if (!scaled) return;
        setSlotAlpha(_dressModel, slotName, 1.0f);
        SpineUtils::changeDisplay(_dressModel, slotName, scaled->getTexture());
    };
    if (engine::Sprite* face = data->getMakeUpSprite()) capture(face, "make_other");
    if (engine::Sprite* brow = data->getMakeUpSpriteBrow()) {
        // The skeleton's own brow is hidden first, or it would show together with the painted one
        // in "make_brow".
        setSlotAlpha(_dressModel, "brow_1", 0.0f);
        capture(brow, "make_brow");
    }
    // One fixed slot changes its picture by item number: type "eye" with number 3 loads
    // res-normal/content/makeup/eye/3.png into "eye_1". A number below 1 hides the slot.
    auto makeup = [this, data](const char* type, const char* slotName) {
        const int n = data->getIndexByType(type);
        if (!_dressModel->findSlot(slotName)) return;
        if (n < 1) {
            setSlotAlpha(_dressModel, slotName, 0.0f);
            return;
        }
        setSlotAlpha(_dressModel, slotName, 1.0f);
        SpineUtils::changeDisplay(_dressModel, slotName,
                                  "res-normal/content/makeup/" + std::string(type) + "/" + std::to_string(n) +
                                      ".png");
    };
    makeup("earrings", "earrings_1");
    makeup("eye", "eye_1");
}

engine::Sprite* DressUpScene::getScaleSprite(engine::Sprite* sprite, float scale) {
    return AppHelper::getScaleSprite(sprite, scale);
}

void DressUpScene::modelDressup() {
    for (const auto& [category, index] : MatchRequireDataManager::getInstance()->getDressUpData())
        changeClothes(category, index);
}

// A dress excludes top and skirts. Say dress 3 is worn, GameData remembers skirts 4, and top 2 is
// tapped: the dress slots are hidden, skirts 4 comes back, then top 2 goes on. _dressUpData ends
// with top 2 and skirts 4 and no dress entry.
void DressUpScene::changeClothes(const std::string& category, long index) {
    auto* data = GameData::getInstance();
    if (category == "skirts" || category == "top") {
        hideSlotsAlpha("dress");
        showSlotsAlpha("skirts");
        showSlotsAlpha("top");
        const std::string other = category == "top" ? "skirts" : "top";
        const int remembered = data->getIndexByType(other);
        // The other half is put back from memory, or set to 0 when nothing is remembered, so both
        // halves end up with an entry in the map.
        changeClothesWithSpine(other, remembered >= 1 ? remembered : 0, true);
        data->setLatestType(category);
        _dressUpData.erase("dress");
    } else if (category == "dress" && index != 0) {
        hideSlotsAlpha("top");
        hideSlotsAlpha("skirts");
        showSlotsAlpha("dress");
        data->setLatestType("dress");
        // Erased from this page's map alone. GameData keeps the numbers, and a later tap on a top
        // or skirts finds its partner there.
        _dressUpData.erase("top");
        _dressUpData.erase("skirts");
    } else if (category == "dress") {
        hideSlotsAlpha("dress");
        showSlotsAlpha("skirts");
        showSlotsAlpha("top");
        // Taking a dress off sets both halves to 0. That also overwrites their remembered numbers
        // in GameData, so an earlier top and skirts do not return.
        changeClothesWithSpine("skirts", 0, true);
        changeClothesWithSpine("top", 0, true);
    }
    // Runs last, after the rules above have shown or hidden the slot groups and erased the entries
    // that clash.
    changeClothesWithSpine(category, index, true);
}

// The partner pieces set by changeClothes come through here as well, which gives GameData,
// _dressUpData and the model the same number.
void DressUpScene::changeClothesWithSpine(const std::string& category, long index, bool hideWhenMissing) {
    GameData::getInstance()->insertIndexData(category, static_cast<int>(index));
    _dressUpData[category] = static_cast<int>(index);
    DressLayer::changeClothesWithSpine(category, index, hideWhenMissing);
}

std::string DressUpScene::getDressRootPath() {
    return _curType == "earrings" ? "res-normal/content/makeup" : "res-normal/content/dress";
}

// Walks prefix_1, prefix_2 and so on, and stops at the first missing number. With top_1, top_2 and
// top_4 in a skeleton, top_4 would not be reached, so slot numbers must have no gap.
void DressUpScene::setSlotsAlpha(const std::string& prefix, float alpha) {
    if (!_dressModel) return;
    for (int n = 1;; ++n) {
        auto* slot = _dressModel->findSlot(prefix + "_" + std::to_string(n));
        if (!slot) break;
        slot->color.a = alpha;
    }
}

// The last slot of the unbroken run speaks for the whole group, which fits setSlotsAlpha giving
// the group one alpha. An unknown prefix counts as hidden.
bool DressUpScene::isShowSlots(const std::string& prefix) {
    if (!_dressModel) return false;
    engine::skeleton::Slot* last = nullptr;
    for (int n = 1;; ++n) {
        auto* slot = _dressModel->findSlot(prefix + "_" + std::to_string(n));
        if (!slot) break;
        last = slot;
    }
    return last && last->color.a != 0.0f;
}

void DressUpScene::moveModelTo(float x) {
    if (!_dressModel) return;
    engine::Vec2 target(x, screenCentre().y + kModelY);
    // Both actions run side by side, so the model arrives after 0.3 seconds while its scale
    // settles at kModelScale by 0.5.
    _dressModel->runAction(engine::Spawn::create(engine::MoveTo::create(0.3f, target),
                                                 engine::ScaleTo::create(0.5f, kModelScale)));
}

void DressUpScene::enlargeModel(bool enlarge) {
    if (enlarge) return;
    moveModelTo(screenCentre().x + kModelLeft);
}

// The category panel and the grid

void DressUpScene::initGridAndAdapter() {
    auto* panel = findViewByName<engine::ui::Layout>(_rootNode, "Panel_2");
    // Grid and adapter are guarded separately, so a repeated call builds just what is still absent
    // and does not add a second grid to the panel.
    if (!_gridView && panel) {
        const engine::Size size = panel->getContentSize();
        _gridView = GridView::create(engine::Size(size.width, size.height - 6));
        _gridView->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        // The anchor is the grid's middle, so this places its centre. A 200 x 600 panel gets a 200
        // x 594 grid centred at (60, 301).
        _gridView->setPosition(size.width * 0.3f, size.height / 2 + 1);
        panel->addChild(_gridView);
        _gridView->setDirection(GridView::VERTICAL, 1);
        _gridView->setVSpace(10);
        _gridView->setOnItemClick([this](GridView* grid, long index) { itemClick(grid, index); });
    }
    if (_adapter) return;
    IRCAdapter* adapter =
        IRCAdapter::createWithFiles(_gridView, "ui_public/public/lock.png", "ui_public/public/get_free.png",
                                    "ui_public/public/currency/coin.png", "", "", "ui_public/public/lock.png",
                                    "res-normal/content/public/icon_select.png");
    // The grid then stays without an adapter, and itemClick ignores taps while there is none. A
    // later call tries again.
    if (!adapter) return;
    adapter->setSelectedZorder(-1);
    setAdapter(adapter);
    changeGridData("hair");
}

engine::Vector<engine::Node*> DressUpScene::loadIconData(const std::string& category) {
    return loadIconDataScaled(category, category == "shoes" ? 0.6f : 0.66f);
}

// A hidden grid is filled and slides in with the panel. A visible one moves aside by 150, changes
// its content there and moves back, so the swap happens away from its resting place.
void DressUpScene::showGrid() {
    if (!_gridView) return;
    if (!_gridView->isVisible()) {
        changeGridData(_curType);
        if (_timeline) _timeline->play("dress_popup_in", false);
        _gridView->setVisible(true);
        // Goes to the far end first and then back to the start, so the list is seen running past
        // as it opens.
        _gridView->scrollToRightAndBottom(0, true);
        _gridView->scrollToLeftAndTop(0.5f, true);
    } else {
        // A second slide begun halfway would overlap the first and refill the grid while it is
        // moving.
        if (_isGridMoving) return;
        _isGridMoving = true;
        _gridView->runAction(engine::Sequence::create(
            engine::MoveBy::create(0.25f, engine::Vec2(150, 0)), engine::CallFunc::create([this] {
                // _curType is read when the callback runs, a quarter of a second in, so the grid
                // shows the category current at that moment.
                changeGridData(_curType);
                _gridView->refresh();
            }),
            engine::MoveBy::create(0.25f, engine::Vec2(-150, 0)), engine::CallFunc::create([this] {
                _isGridMoving = false;
                _gridView->scrollToLeftAndTop(0.5f, true);
            })));
    }
    _gridView->setVisible(true);
    _gridView->refresh();
    _isGridShown = true;
}

// Picks the closing animation by whether the panel is out. Hiding the grid view also makes the
// next showGrid take its opening path.
void DressUpScene::hideGrid() {
    if (_isGridShown) {
        _isGridShown = false;
        if (_timeline) _timeline->play("dress_popup_out", false);
    } else if (_timeline) {
        _timeline->play("dress_popup_standby_out_sub", false);
    }
    if (_gridView) _gridView->setVisible(false);
}

engine::ui::CheckBox* DressUpScene::findTab(const std::string& name) {
    return findViewByName<engine::ui::CheckBox>(_rootNode, name);
}

void DressUpScene::unselectAllTabs() {
    auto* tabs = findViewByName<engine::Node>(_rootNode, "Panel_1");
    if (!tabs) return;
    // Names are looked up again as check boxes, so other children of the panel are passed over.
    for (engine::Node* child : tabs->getChildren())
        if (auto* tab = findTab(child->getName())) tab->setSelected(false);
}

void DressUpScene::selectOnlyTab(const std::string& name) {
    unselectAllTabs();
    if (auto* tab = findTab(name)) tab->setSelected(true);
}

void DressUpScene::onCheckBoxClick(engine::Ref* sender, CheckBoxType) {
    auto* tab = dynamic_cast<engine::ui::CheckBox*>(sender);
    if (!tab) return;
    const float centre = screenCentre().x;
    // The box has already toggled when this runs, so an unticked sender means the current tab was
    // tapped again. That folds the panel or brings it back and leaves _curType alone.
    if (!tab->isSelected()) {
        if (_timeline)
            _timeline->play(_isGridShown ? "dress_popup_standby_out" : "dress_popup_standby_in", false);
        moveModelTo(centre);
        _isGridShown = !_isGridShown;
        return;
    }
    _curType = tab->getName();
    // Remembered for barTransition, which ticks this tab again after the photo view has cleared
    // them.
    _lastType = _curType;
    // Check boxes do not exclude one another, so the others have to be unticked by hand.
    selectOnlyTab(_curType);
    if (!_isGridShown) {
        if (_timeline) _timeline->play("dress_popup_standby_in", false);
        moveModelTo(centre + kModelLeft);
        _isGridShown = true;
    }
    showGrid();
    // Touches are blocked for half a second, the time showGrid needs for its two quarter-second
    // slides.
    AppHelper::lockScreen(nullptr);
    runAction(engine::Sequence::create(engine::DelayTime::create(0.5f),
                                       engine::CallFunc::create([] { AppHelper::unlockScreen(nullptr); })));
    playEffect(kClick);
}

// Photo view centres the model and puts the panel away with no tab ticked. Back reverses the panel
// part, and Done just hides the grid.
void DressUpScene::barTransition(const std::string& name) {
    if (name == "btn_photos") {
        moveModelTo(screenCentre().x);
        if (_isGridShown) {
            if (_timeline) _timeline->play("dress_popup_standby_out", false);
            _isGridShown = false;
            unselectAllTabs();
        }
    } else if (name == "btn_back") {
        // The flag tells whether the photo view closed the panel; if so, the last tab is ticked
        // again before the grid opens.
        if (!_isGridShown) {
            if (auto* tab = findTab(_lastType)) tab->setSelected(true);
            _isGridShown = true;
        }
        showGrid();
    } else if (name == "btn_done") {
        hideGrid();
    }
}

void DressUpScene::addGuidanceNode() {
    auto* catalogue = IRCManager::getInstance();
    auto* store = engine::UserDefault::getInstance();
    for (const char* category : kCategories) {
        // The number of icon files stands for the number of items, so icons must be numbered from
        // 1 without gaps to be covered.
        const int count =
            FileUtility::getImgFileCount(std::string("res-normal/content/dress/") + category + "/icon");
        bool hasNew = false;
        // Stops at the first new item, since one is enough for the tab's mark. An item without a
        // stored flag counts as not new.
        for (int n = 1; n <= count && !hasNew; ++n) {
            catalogue->isFree(category, n);
            CSVItem* item = catalogue->findCSVItem(category, n);
            if (item && std::atoi(item->getType().c_str()) != 0)
                hasNew = store->getBoolForKey(guidanceKey(category, n).c_str(), false);
        }
        auto* tab = findTab(category);
        if (!tab) continue;
        // The old mark goes before the check, so repeated calls do not stack marks and a tab with
        // nothing new left loses its own.
        if (engine::Node* mark = tab->getChildByName("guidance")) mark->removeFromParent();
        if (!hasNew) continue;
        if (auto* mark = engine::Sprite::create("content/public/guidance.png")) {
            mark->setName("guidance");
            mark->setPosition(40, tab->getContentSize().height - 20);
            tab->addChild(mark);
        }
    }
}

// Item taps

void DressUpScene::itemClick(GridView* grid, long index) {
    if (!_adapter) return;
    const std::string category = _adapter->getType();
    // The first callback repeats this tap, and the second refreshes the tab marks. A true result
    // means the tap has been dealt with and nothing is put on here.
    if (handleLockedCell(
            _adapter, index, this, [this, grid, index] { itemClick(grid, index); },
            [this] { addGuidanceNode(); }))
        return;
    // Item numbers start at 1 because 0 means nothing worn, while the adapter's cells start at 0:
    // item 3 is cell 2.
    engine::Node* cell = _adapter->getItem(index - 1);

    // addAnimation queues on the track, so quick taps would pile up poses to be played one after
    // another. The flag lets one pose in per two seconds.
    if (!_isPickAnimating && _dressModel) {
        _isPickAnimating = true;
        // Blends the return from the pose to the idle loop over 0.3 seconds instead of jumping.
        _dressModel->setMix("stand_2", "stand_1", 0.3f);
        _dressModel->addAnimation(0, "stand_2", false, 0);
        _dressModel->addAnimation(0, "stand_1", true, 0);
        runAction(engine::Sequence::create(engine::DelayTime::create(2.0f),
                                           engine::CallFunc::create([this] { _isPickAnimating = false; })));
    }

    engine::Node* frame = cell->getChildByTag(IRCAdapter::kSelectionTag);
    // A visible frame means the item is being worn, so this tap takes it off: number 0 for the
    // category and no cell chosen.
    if (frame && frame->isVisible()) {
        changeClothes(category, 0);
        _adapter->setChoose(0);
    } else {
        // Coins come with the first item put on in a category. The map lives as long as the page,
        // so further picks in that category earn none.
        if (_coinRewardedTypes.find(category) == _coinRewardedTypes.end()) {
            _coinRewardedTypes[category] = true;
            const int coins = AppHelper::randomI(3, 4);
            if (_currencyLayer) _currencyLayer->addVirtualCurrencyWithAction(coins, screenCentre());
        }
        changeClothes(category, index);
        DressLayer::itemClick(grid, index);
        // The frame marks the item just put on, whatever badge it came with (the base frames free ones).
        if (_adapter) _adapter->setChoose(index);
        addParticles();
        itemClickAddVoice(category);
    }
    playEffect(kClick);

    // Checked after putting on and after taking off. barButton searches by the present name, so
    // when the button already has the right name the look-up finds nothing and it stays as it is.
    auto shoes = _dressUpData.find("shoes");
    if (shoes == _dressUpData.end() || shoes->second == 0) {
        if (auto* done = barButton("btn_done")) done->setName("btn_donedress");
    } else {
        if (auto* done = barButton("btn_donedress")) done->setName("btn_done");
        noviceGuide();
    }
}

void DressUpScene::onRewardAdsPlayed(const std::string&, int result, bool skipped,
                                     const std::string& rewardName, int rewardIndex, int) {
    engine::log("dressup======reward=====>");
    auto* audio = XNAudioUtil::getInstance();
    // A video for any wardrobe category unlocks its item (the tab may have changed while the request went
    // out); the item is put on only when the grid still shows that category.
    const bool wardrobe =
        std::find(std::begin(kCategories), std::end(kCategories), rewardName) != std::end(kCategories);
    if ((result == 1 || result == 5) && !skipped && wardrobe) {
        // Granted before the tap is repeated, because itemClick goes through handleLockedCell
        // again and has to find the item unlocked.
        grantItem(rewardName, rewardIndex);
        clearNewFlag(rewardName, rewardIndex);
        if (_adapter && rewardName == _adapter->getType()) itemClick(_gridView, rewardIndex);
    } else if (!wardrobe && (result == 1 || result == 5) && !skipped) {
        engine::logMessage(engine::LogLevel::Warn, kTag, "reward for %s ignored", rewardName.c_str());
    }
    // Stands outside the checks, so the music also resumes after a skipped or unsuccessful video.
    audio->resumeBackgroundMusic();
}

// Sends one particle along each path; the paths share the durations. A path needs at least one
// point, and one duration for each step between points: the dress paths have four points and three
// durations, 1.3 seconds in total. The model is not checked here, as addParticles has done so.
void DressUpScene::addWandParticles(const std::vector<std::vector<engine::Vec2>>& paths,
                                    const std::vector<float>& durations) {
    for (const auto& path : paths) {
        auto* particle = engine::ParticleSystemQuad::create("particle/magic_wand2.plist");
        if (!particle) continue;
        particle->setPosition(path.front());
        _dressModel->addChild(particle);
        engine::Vector<engine::FiniteTimeAction*> steps;
        for (size_t i = 1; i < path.size(); ++i)
            steps.pushBack(engine::MoveTo::create(durations[i - 1], path[i]));
        // The wand effect ends with its path, so the action removes it. The star effects remove
        // themselves when finished.
        steps.pushBack(engine::RemoveSelf::create());
        particle->runAction(engine::Sequence::create(steps));
    }
}

void DressUpScene::addParticles() {
    if (!_dressModel) return;
    // Positions are in the model's own space, so the effects follow its movement and scale: hair
    // at 790, a top at 580, skirts at 450.
    auto star = [this](const char* file, const engine::Vec2& at, float scale) {
        auto* particle = engine::ParticleSystemQuad::create(file);
        if (!particle) return;
        particle->setAutoRemoveOnFinish(true);
        particle->setScale(scale);
        particle->setPosition(at);
        _dressModel->addChild(particle);
    };
    if (_curType == "hair") {
        star("particle/dressup_star_3.plist", {0, 790}, 0.6f);
    } else if (_curType == "top") {
        star("particle/dressup_star_3.plist", {0, 580}, 1.0f);
    } else if (_curType == "skirts") {
        star("particle/dressup_star_3.plist", {0, 450}, 1.0f);
    } else if (_curType == "socks") {
        // Two mirrored paths that cross in the middle and climb the legs, 0.6 seconds each.
        addWandParticles({{{-80, 50}, {80, 250}, {-80, 450}}, {{80, 50}, {-80, 250}, {80, 450}}},
                         {0.3f, 0.3f});
    } else if (_curType == "shoes") {
        star("particle/choose_bling.plist", {-120, 10}, 1.0f);
        star("particle/choose_bling.plist", {60, 30}, 1.0f);
    } else if (_curType == "dress") {
        addWandParticles({{{-50, 250}, {130, 500}, {-200, 600}, {-50, 700}},
                          {{-50, 250}, {-200, 500}, {130, 600}, {-50, 700}}},
                         {0.3f, 0.5f, 0.5f});
    }
}

const std::vector<std::string>& DressUpScene::voiceList() {
    // Built on the first call and shared by later ones, so the returned reference stays valid.
    static const std::vector<std::string> voices =
        voiceLines({"it_looks_perfect_on_me.mp3", "this_is_made_for_me.mp3", "classy.mp3", "charming.mp3",
                    "perfect.mp3", "elegant.mp3", "classy.mp3", "love_it_so_much.mp3", "stunning.mp3",
                    "you_always_choose_best_for_me.mp3", "it_fits_me_perfectly.mp3"},
                   10);
    return voices;
}

void DressUpScene::itemClickAddVoice(const std::string&) {
    // The category has no influence: one list serves them all.
    playVoice(voiceList());
}
