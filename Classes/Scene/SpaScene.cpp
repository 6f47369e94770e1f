/*
 * Runs the spa page: it puts the model and a tray of tools on screen, answers what the player does
 * with each tool, and pays a reward when a tool has done its work. Tool callbacks change the model
 * by showing, hiding and fading its bones, and they recognise a tool by its page and slot in the
 * tray. A reward comes either from the coverage callback or from logicDone, and both end in
 * completionReward, where the tool's own enable flag stops a second payment. pageChange brings
 * hair, eyes and mask into line with the new page, using the page remembered from the previous
 * call. init must fill the animation cache before tools ask for animations by key.
 */
#include "Scene/SpaScene.h"

#include "AppFramework/Create.h"
#include "AppFramework/ScreenFit.h"
#include "AppFramework/TomzelLibrary/systemfunction/android/XNSystemFunction.h"
#include "Component/controller/SceneEnter.h"
#include "Component/helper/AppHelper.h"
#include "Component/runtimeLibs/tool_core/LogicData.h"
#include "Component/runtimeLibs/tool_core/Tool.h"
#include "Component/runtimeLibs/tool_core/ToolManager.h"
#include "Component/runtimeLibs/tool_core/ToolPageControl.h"
#include "Component/runtimeLibs/tool_effect/FoamLogics.h"
#include "analytics/XNAnalysis.h"
#include "audio/XNAudioUtil.h"
#include "data/Coin.h"
#include "data/IRCManager.h"
#include "depends/module/makeup/SalonCoins.h"
#include "home/UIButtonLayer.h"
#include "home/VirtualCurrencyLayer.h"
#include "mission/MissionManager.h"

#include "engine/actions/Actions.h"
#include "engine/animation/Animation.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureData.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"

#include <cstdlib>
#include <new>

namespace {

constexpr const char* kTag = "SpaScene";
constexpr const char* kMagicSound = "sounds/ui/magic.mp3";
constexpr const char* kVoiceRoot = "sounds/voice/";
constexpr auto kAds = SceneEnter::ADS_3572;
// Pages count from 1, so this is also the number of the page on which pageChange turns the next
// button into the done button.
constexpr int kLastPage = 10;
// On this page the eyes stay shut after a tool is released, saved tools are switched off, and a
// tap can take the mask away.
constexpr int kEyeMaskPage = 8;
constexpr int kBadgeZ = 100;

// The model's bone images, in the order they are put on.
const char* const kSkins[][2] = {
    {"f_model", "f_model.png"},
    {"f_eye", "f_eye.png"},
    {"f_face", "f_face.png"},
    {"lip_0", "lip_0.png"},
    {"f_eyelash", "f_eyelash.png"},
    {"f_brow", "f_brow.png"},
    {"brow", "brow.png"},
    {"dark_circles", "dark_circles.png"},
    {"mess_hair", "mess_hair.png"},
    {"facial_dullness", "facial_dullness.png"},
    {"eye_mask_1", "eye_mask_1_s.png"},
    {"facial_scrub", "facial_scrub.png"},
    {"towel_on_hair", "towel_on_hair.png"},
    {"water_run", "water_1.png"},
    {"conditioner_on_hair", "conditioner_on_hair.png"},
    {"f_close_eye", "f_close_eye.png"},
    {"f_close_eyelash", "f_close_eyelash.png"},
    {"wet_hair_1", "wet_hair_1.png"},
    {"dry_hair", "dry_hair.png"},
};

// These bones stand for later stages of the care. With them hidden the model starts with messy
// hair and open eyes. Each name must also be a bone in kSkins, or it would be hidden without ever
// having been given its picture.
const char* const kHiddenAtStart[] = {"facial_scrub",        "eye_mask_1",    "water_run",
                                      "conditioner_on_hair", "towel_on_hair", "f_close_eye",
                                      "f_close_eyelash",     "wet_hair_1",    "dry_hair"};

// Takes a bare file name: "pimple.png" becomes "content/spa/tp/pimple.png".
std::string image(const std::string& file) {
    return std::string(SpaScene::kImageFolder) + "/" + file;
}

engine::Vec2 screenCentre() {
    return {appFramework::SCREEN_SIZE.width * 0.5f, appFramework::SCREEN_SIZE.height * 0.5f};
}

void sayLine(const std::string& file) {
    XNAudioUtil::getInstance()->playModelEffect(kVoiceRoot + file, 4.0f);
}

} // namespace

// A page that could not be made or initialised gives nullptr instead of an empty scene, so callers
// must check the result. On success the scene holds the page as its child.
engine::Scene* SpaScene::createScene(int mode, const std::function<void()>& exitCallback) {
    SpaScene* page = appFramework::autoreleased(new (std::nothrow) SpaScene(),
                                                [&](SpaScene* p) { return p->init(mode, exitCallback); });
    if (!page) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(page);
    return scene;
}

// The children go first because they hold references to their textures. Only when those are
// dropped does the cache see the pictures as unused and let them go.
SpaScene::~SpaScene() {
    removeAllChildren();
    engine::Director::getInstance()->getTextureCache()->removeUnusedTextures();
}

// Returns false before the tool manager is touched if the base layer cannot be set up. After that
// a missing model, tray or tool table does not make init fail; the methods that need them test for
// null.
bool SpaScene::init(int mode, const std::function<void()>& exitCallback) {
    bindSalonPage(this);
    if (!SpaLayer::initWithNoFile()) return false;
    _mode = mode;
    setSpaExitFunc(exitCallback);
    // The manager is a singleton and may still hold tools and callbacks from an earlier page, so
    // it is emptied before this page's content layer is registered with it.
    auto* manager = ToolManager::getInstance();
    manager->clear(true);
    manager->clearToolfnCall();
    manager->registerManager(getContentLayer(), 49);
    manager->setShouldSavedTool(true);
    setBackground(kBackground);
    initUi();
    initToolPages();
    initAnimation();
    return true;
}

// The model

void SpaScene::initModel() {
    // Without the armature the page still opens. That is why later methods test _model before they
    // read its position or run an action on it.
    if (!loadModel(kModelFile, kArmature)) {
        engine::logMessage(engine::LogLevel::Warn, kTag, "armature %s missing", kArmature);
        return;
    }
    _model->setScale(0.85f);
    addToContentLayer(_model, -1, 0);
    _model->setPosition(appFramework::CFVec2(appFramework::SCREEN_SIZE.width * 0.5f - 30,
                                             appFramework::SCREEN_SIZE.height * 0.5f - 100, false, false));
    AppHelper::setBonesBlendFuncAlpha(_model);
}

// The table covers the bones with a picture of their own. The twelve blemish bones are numbered
// instead: six pimples share one picture and six marks share another, so i = 3 dresses "pimple_3"
// and "pimple_marks_3".
void SpaScene::replaceModel() {
    for (const auto& skin : kSkins)
        changeBoneSkin(skin[0], image(skin[1]));
    for (int i = 1; i <= 6; ++i) {
        changeBoneSkin("pimple_" + std::to_string(i), image("pimple.png"));
        changeBoneSkin("pimple_marks_" + std::to_string(i), image("pimple_marks.png"));
    }
}

void SpaScene::preHideModel() {
    for (const char* bone : kHiddenAtStart)
        hideBone(bone);
}

// Screen furniture

void SpaScene::initUi() {
    initButtonLayer(
        110, [this](engine::Ref* sender, TouchType type) { uiClick(sender, type); }, nullptr);
    // uiClick tells the buttons apart by name alone, so the new names decide what a click does as
    // well as which picture is shown.
    renameBarButton("btn_back", "btn_map", "btn_map.png", true);
    renameBarButton("btn_done", "btn_next", "btn_next.png", true);
    initCurrencyLayer(100, engine::Node::INVALID_TAG);
}

void SpaScene::initToolPages() {
    engine::Sprite* table = engine::Sprite::create(kTrayPicture);
    // The tray needs a node to hang on even when its picture cannot be loaded, so a sprite without
    // a picture takes its place.
    if (!table) table = engine::Sprite::create();
    table->setAnchorPoint({0.5f, 0});
    // With the anchor at the bottom middle, the lower edge of the table lies 25 units below the
    // origin of its layer.
    table->setPosition(appFramework::SCREEN_SIZE.width * 0.5f, -25);
    addToUILayer(table, 50);
    _toolPageControl = loadTools(kToolTable, 250, 10);
    // The pointer stays null when the table of tools cannot be loaded. isTool then answers false
    // for every tool, and the other users of the tray check the pointer themselves.
    if (!_toolPageControl) return;
    _toolPageControl->setAnchorPoint({0.5f, 0});
    // This position is in the table's own coordinates, because the page control becomes the
    // table's child.
    _toolPageControl->setPosition(table->getContentSize().width * 0.5f, 120);
    table->addChild(_toolPageControl, 50);
    _toolPageControl->setPage(1);
    _toolPageControl->setIndicate(kPageDot, kPageDotSelected);
}

// Two of the animations loop without end: the water shows six frames of 0.15 s, a cycle of 0.9 s,
// until stopBoneAllAction ends it. The tweezers stop by themselves after 2 frames x 0.2 s x 4
// loops = 1.6 s.
void SpaScene::initAnimation() {
    std::vector<std::string> water;
    for (int i = 1; i <= 6; ++i)
        water.push_back(image("water_" + std::to_string(i) + ".png"));
    addAnimationToCache(kWaterRun, water, 0.15f, -1, false);
    addAnimationToCache(kDrierHair, {image("wet_hair_1.png"), image("wet_hair_2.png")}, 0.15f, -1, false);
    addAnimationToCache(kTweezers, {"content/spa/tweezers_u1.png", "content/spa/tweezers_u2.png"}, 0.2f, 4,
                        false);
}

// The cache is shared and outlives the page. Adding under a key that is already there replaces the
// entry, so a second visit simply stores the animations again.
void SpaScene::addAnimationToCache(const std::string& key, const std::vector<std::string>& imageFiles,
                                   float delayPerFrame, int loops, bool restoreOriginalFrame) {
    engine::Animation* animation = engine::Animation::create();
    for (const std::string& file : imageFiles)
        animation->addSpriteFrameWithFile(file);
    animation->setDelayPerUnit(delayPerFrame);
    animation->setLoops(loops);
    animation->setRestoreOriginalFrame(restoreOriginalFrame);
    engine::AnimationCache::getInstance()->addAnimation(animation, key);
}

// Each call builds a new action from the shared animation. The key must have been cached before,
// which initAnimation does during init.
engine::Action* SpaScene::getAnimateByKey(const std::string& key) {
    return engine::Animate::create(engine::AnimationCache::getInstance()->getAnimation(key));
}

// Shows the bone before asking for its display node, then starts the action on that node.
// enterDisplay has no matching exitDisplay here; stopBoneAllAction makes that call once the action
// has been stopped. A null action leaves the bone shown but still.
void SpaScene::runBoneAction(const std::string& bone, engine::Action* action) {
    if (!_model) return;
    showBone(bone);
    engine::Node* display = displayOf(bone);
    if (!display || !action) return;
    enterDisplay(display);
    display->runAction(action);
}

void SpaScene::stopBoneAllAction(const std::string& bone) {
    if (!_model) return;
    engine::Node* display = displayOf(bone);
    if (!display) return;
    enterDisplay(display);
    display->stopAllActions();
    exitDisplay(display);
}

// Locks and buying

void SpaScene::toolAdded(Tool* tool) {
    if (!tool) return;
    auto* catalogue = IRCManager::getInstance();
    const engine::Size size = tool->getContentSize();
    for (const char* key : {"coin", "sort"}) {
        const std::string category = tool->getConfigData(key);
        if (category.empty()) continue;
        const int kind = catalogue->isFree(category, 0);
        if (kind == 1) {
            XNSystemFunction system;
            engine::Sprite* badge = engine::Sprite::create("ui_public/public/get_free.png");
            if (!badge) continue;
            if (!system.checkNetworkAvailable()) badge->setTexture("ui_public/public/lock.png");
            badge->setScale(0.6f);
            badge->setPosition(size.width / 2, size.height / 4);
            tool->addChild(badge, kBadgeZ, kTagVideo);
        } else if (kind == 2 && catalogue->getVGC(category, 0) < 0) {
            if (engine::Sprite* badge = saloncoins::addPriceBadge(tool, catalogue->getVGC(category, 0), 0.6f,
                                                                  {size.width / 2, size.height / 4}, kBadgeZ))
                _coinBadges.pushBack(badge);
        } else if (kind == 2) {
            tool->setPrecentEnable(true);
            tool->setPrecentDelegate([this](Tool* t, float fraction) { toolPrecentCallback(t, fraction); });
            tool->setPrecentRect(engine::Rect(kCoverageX, kCoverageY, kCoverageW, kCoverageH));
        }
    }
}

// The price badge itself is the lock: while the tool has a child with that tag it cannot be picked
// up, and removing the badge after a purchase is all it takes to free it.
bool SpaScene::touchTool(Tool* tool) {
    return tool && !tool->getChildByTag(saloncoins::kBadgeTag);
}

// Gives the middle of the tool in world coordinates: a tool of 80 x 60 is measured at its local
// point (40, 30). The tool must not be null.
engine::Vec2 SpaScene::feedbackPoint(Tool* tool) const {
    return tool->convertToWorldSpace(
        engine::Vec2(tool->getContentSize().width / 2, tool->getContentSize().height / 2));
}

// Buying takes two taps on the same tool. The first only remembers the tool and gives feedback;
// the next one buys it or, if coins are short, offers the confirm text. Tapping another tool in
// between moves the memory there, so the first tool needs two taps again.
void SpaScene::toolCanNotUse(Tool* tool) {
    engine::Node* badge = tool ? tool->getChildByTag(saloncoins::kBadgeTag) : nullptr;
    if (!badge) return;
    const engine::Vec2 point = feedbackPoint(tool);
    const std::string category = tool->getConfigData("sort");
    auto* catalogue = IRCManager::getInstance();
    const int price = catalogue->getVGC(category, 0);
    if (tool != _buyTool) {
        _buyTool = tool;
        unlockFeedback(point);
    } else if (Coin::getInstance()->getCoin() + price >= 0) {
        // A purchase that does not go through leaves the badge in place, and with it the lock.
        if (!saloncoins::buy(category, 0, price, _currencyLayer, point)) return;
        // The badge leaves the list while the tool still holds it as a child, so the pointer is
        // still valid for the removal on the next line.
        _coinBadges.eraseObject(badge);
        badge->removeFromParent();
    } else if (_currencyLayer && !_currencyLayer->isShowingConfirmText()) {
        _currencyLayer->showConfirmTextOrGoShop(price, point, {1, 0.5f}, engine::TextHAlignment::RIGHT,
                                                engine::TextVAlignment::BOTTOM);
        unlockFeedback(point);
    }
}

// Tools and the model

bool SpaScene::isTool(Tool* tool, int page, int slot) const {
    return tool && _toolPageControl && _toolPageControl->getTool(page, slot) == tool;
}

// Open and closed eyes are told apart by three bones that must change together. openEyes is the
// exact reverse; changing only one of the two methods would leave both sets of lashes on the face.
void SpaScene::closeEyes() {
    showBone("f_close_eye");
    showBone("f_close_eyelash");
    hideBone("f_eyelash");
}

void SpaScene::openEyes() {
    hideBone("f_close_eye");
    hideBone("f_close_eyelash");
    showBone("f_eyelash");
}

void SpaScene::showGuide(const char* file, const char* name, float scale, const engine::Vec2& position) {
    engine::Sprite* guide = engine::Sprite::create(file);
    if (!guide) return;
    guide->setName(name);
    guide->setScale(scale);
    guide->setPosition(position);
    addChild(guide, 100);
    guide->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::Blink::create(1.0f, 3), engine::RemoveSelf::create())));
}

// Sets the stage for the tool just picked up. The eyes close for every tool except the one at page
// 9, slot 1, and toolEnd opens them again for most tools. The three hints are each shown once in
// the life of the page, since their flag is cleared before the hint appears.
void SpaScene::toolBegin(Tool* tool) {
    if (!tool) return;
    if (!isTool(tool, 9, 1)) closeEyes();
    if (isTool(tool, 2, 2)) hideBone("conditioner_on_hair");
    const float width = appFramework::SCREEN_SIZE.width;
    // The hints are placed relative to the model, so they follow it if it is moved; without a
    // model they are measured from height 0.
    const float modelY = _model ? _model->getPositionY() : 0;
    if (isTool(tool, 1, 1) && _hairTipPending) {
        _hairTipPending = false;
        showGuide("content/spa/tp/toufaxuxian.png", "water_run", 0.85f, {width * 0.5f - 50, modelY + 170});
    } else if (isTool(tool, 1, 2) || isTool(tool, 2, 2)) {
        hideBone("dry_hair");
        hideBone("mess_hair");
        showBone("wet_hair_1");
        showBone("water_run");
        runBoneAction("water_run", getAnimateByKey(kWaterRun));
    } else if (isTool(tool, 3, 1)) {
        showBone("wet_hair_1");
        // Drying starts from wet hair whatever was shown before, so a towel left from an earlier
        // step fades out and hair already dried is hidden.
        if (isBoneShow("towel_on_hair")) fadeBoneSkinOut("towel_on_hair", 0.5f);
        if (isBoneShow("dry_hair")) hideBone("dry_hair");
        runBoneAction("wet_hair_1", getAnimateByKey(kDrierHair));
    } else if (isTool(tool, 9, 1) && _darkCircleTipPending) {
        _darkCircleTipPending = false;
        showGuide("content/spa/tp/dark.png", "tool_tips", 0.9f, {width * 0.5f + 15, modelY + 160});
    } else if (isTool(tool, 9, 2) && _browTipPending) {
        _browTipPending = false;
        showGuide("content/spa/tp/meimaoxuxian.png", "brow", 0.9f, {width * 0.5f + 15, modelY + 260});
    }
}

void SpaScene::toolMove(Tool* tool) {
    if (!tool) return;
    if (isTool(tool, 1, 1) || isTool(tool, 1, 2)) {
        engine::Touch* touch = tool->getCurrentTouch();
        if (!touch) return;
        const engine::Vec2 delta = touch->getDelta();
        // One axis alone has to move more than 25 units between two touch events. A move of (26,
        // 0) counts, but (20, 20) does not, although it is longer overall. Slow strokes therefore
        // leave the hair as it is.
        if ((std::abs(delta.x) > 25 || std::abs(delta.y) > 25) && isBoneShow("mess_hair")) {
            fadeBoneSkinOut("mess_hair", 0.65f);
            fadeBoneSkinIn("wet_hair_1", 0.65f);
        }
    } else if (isTool(tool, 3, 1)) {
        // Restarts the drying animation only when the wet hair is no longer shown; restarting it
        // on each move would keep it at its first frame.
        if (!isBoneShow("wet_hair_1")) {
            showBone("wet_hair_1");
            runBoneAction("wet_hair_1", getAnimateByKey(kDrierHair));
        }
    } else if (isTool(tool, 9, 2)) {
        showBone("f_brow");
    }
}

// Undoes what toolBegin set up for the same tool, so a bone or animation started there needs its
// counterpart here.
void SpaScene::toolEnd(Tool* tool) {
    if (!tool) return;
    const int page = _toolPageControl ? _toolPageControl->getCurPageIndex() : 0;
    // The eyes stay shut on the mask page and after the tool at page 4, slot 1. In the second case
    // they open when a later tool is released or the page changes.
    if (page != kEyeMaskPage && !isTool(tool, 4, 1)) openEyes();
    if (isTool(tool, 1, 2) || isTool(tool, 2, 2)) {
        stopBoneAllAction("water_run");
        hideBone("water_run");
    } else if (isTool(tool, 3, 1)) {
        // The endless animation is stopped before its bone is hidden; the hair then stays dry
        // until water is used again or a page change replaces it.
        stopBoneAllAction("wet_hair_1");
        hideBone("wet_hair_1");
        showBone("dry_hair");
    } else if (isTool(tool, 10, 1) || isTool(tool, 10, 2)) {
        if (auto* particle = engine::ParticleSystemQuad::create(kCreamParticle)) {
            particle->setAutoRemoveOnFinish(true);
            particle->setScale(1.5f);
            // Half the model's position plus a fixed offset: a model at (300, 400) puts the
            // particles at (150, 200) + (200, 380) = (350, 580).
            const engine::Vec2 at = (_model ? _model->getPosition() : engine::Vec2()) * 0.5f;
            particle->setPosition(at + engine::Vec2(200, 380));
            addToUILayer(particle, 100);
        }
        playEffect(kMagicSound);
    }
}

// Completion

void SpaScene::completionReward(Tool* tool) {
    if (!tool || !tool->getPrecentEnable()) return;
    tool->setPrecentEnable(false);
    engine::logMessage(engine::LogLevel::Info, kTag, "tool %s finished", tool->getToolTag().c_str());
    if (_currencyLayer)
        _currencyLayer->addVirtualCurrencyWithAction(AppHelper::randomI(1, 2), screenCentre());
    _finishedTools.push_back(tool);
}

// Passes the nodes that the foam tool's logic produced to the logic of the spray tool at the given
// place. It does nothing unless that tool exists and its logic is a Logic_2_ext. The foam tool
// must not be null.
void SpaScene::handFoamOver(Tool* foam, int sprayPage, int spraySlot) {
    Tool* spray = _toolPageControl ? _toolPageControl->getTool(sprayPage, spraySlot) : nullptr;
    auto* shower = spray ? dynamic_cast<Logic_2_ext*>(spray->getLogic()) : nullptr;
    if (!shower || !foam->getLogic()) return;
    shower->addNode(foam->getLogic()->getLogicResults());
}

// Handles tools whose own logic reports that it is finished, in contrast to those judged by
// coverage in toolPrecentCallback. The event's user data must be a LogicData, as the cast does not
// check it.
void SpaScene::logicDone(engine::EventCustom* event) {
    auto* data = event ? static_cast<LogicData*>(event->getUserData()) : nullptr;
    Tool* tool = data ? data->tool : nullptr;
    // A logic that forgot to name its tool, or another scene's tool, concerns nothing here.
    if (!tool || !_toolPageControl) return;
    const engine::Vec2 place = _toolPageControl->getPageIndexByTool(tool);
    const int page = static_cast<int>(place.x);
    const int slot = static_cast<int>(place.y);
    // Page 0 means that the tray does not hold this tool, as real pages count from 1.
    if (page == 0) return;
    if (page == kEyeMaskPage) {
        _eyeMaskOn = true;
        // The picture held by the player disappears because the mask now lies on the model.
        if (engine::Sprite* use = tool->getUseSprite()) {
            use->setVisible(false);
            use->setOpacity(0);
        }
        // One bone serves all the masks, and its picture follows the slot: slot 2 loads
        // "eye_mask_2_s.png".
        changeBoneSkin("eye_mask_1", image("eye_mask_" + std::to_string(slot) + "_s.png"));
        showBone("eye_mask_1");
        closeEyes();
        completionReward(tool);
    }
    if (page == 1 && slot == 1) {
        handFoamOver(tool, 1, 2);
    } else if (page == 3 && slot == 2) {
        // Whichever hair is showing goes under the towel, so the tool works on wet and on dry
        // hair.
        fadeBoneSkinOut("wet_hair_1", 0.5f);
        fadeBoneSkinOut("dry_hair", 0.5f);
        fadeBoneSkinIn("towel_on_hair", 0.3f);
        completionReward(tool);
    } else if (page == 4 && slot == 1) {
        handFoamOver(tool, 4, 2);
    } else if (page == kEyeMaskPage && slot >= 1 && slot <= 3) {
        // The mask was laid above.
    } else if (page == 9 && slot == 2) {
        if (engine::Sprite* use = tool->getUseSprite())
            if (engine::Action* tweezers = getAnimateByKey(kTweezers)) use->runAction(tweezers);
        completionReward(tool);
    } else if (page == 6 && slot == 2) {
        sayLine("spa_remove_acne.mp3");
        completionReward(tool);
    } else if (page == 6 && slot == 3) {
        sayLine("spa_hairdrier.mp3");
        completionReward(tool);
    }
}

void SpaScene::toolPrecentCallback(Tool* tool, float fraction) {
    // The comparison is made in double, where the float 0.3f is about 0.30000001, so a coverage of
    // exactly 0.3f already counts. The negated form also turns away a fraction that is not a
    // number. The enable flag keeps the voice from being repeated on later reports.
    if (!tool || !(static_cast<double>(fraction) > 0.3) || !tool->getPrecentEnable()) return;
    completionReward(tool);
    toolPercentAddVoice(tool);
}

// Looks the tool up by page and slot, and stops at the first match. A null voice in the table
// means that one of two lines is picked at random; a tool not in the table stays silent.
void SpaScene::toolPercentAddVoice(Tool* tool) {
    struct Line {
        int page, slot;
        const char* voice;
    };
    static const Line kLines[] = {
        {1, 1, "spa_cleanser.mp3"},
        {1, 2, "spa_cleanser.mp3"},
        {1, 3, "spa_cleanser_showerhead.mp3"},
        {2, 1, "spa_scrub.mp3"},
        {2, 2, "spa_scrub.mp3"},
        {2, 3, "great.mp3"},
        {3, 1, "spa_steamer.mp3"},
        {3, 2, nullptr},
        {3, 3, "spa_hairdrier.mp3"},
        {4, 1, "spa_facial_mask.mp3"},
        {4, 2, "spa_facial_mask.mp3"},
        {4, 3, "spa_facial_mask_showerhead.mp3"},
        {6, 1, "spa_dark_circles.mp3"},
        {6, 2, "spa_eyebrow_remove.mp3"},
    };
    for (const Line& line : kLines) {
        if (!isTool(tool, line.page, line.slot)) continue;
        if (line.voice)
            sayLine(line.voice);
        else
            sayLine(lrand48() % 2 == 0 ? "spa_remove_acne.mp3" : "spa_eyebrow_remove.mp3");
        return;
    }
}

// Pages

void SpaScene::pageChange(long pageNumber) {
    const int page = static_cast<int>(pageNumber);
    openEyes();
    SpaLayer::pageChange(page);
    const int previous = _previousPage;
    if (previous == 1 && page > 1) {
        // Leaving page 1 forwards with unwashed hair makes it wet anyway, because the following
        // pages expect that.
        if (isBoneShow("mess_hair")) {
            fadeBoneSkinIn("wet_hair_1", 0.3f);
            fadeBoneSkinOut("mess_hair", 0.5f);
        }
    } else if (previous == 3 && page < 3) {
        fadeBoneSkinOut("dry_hair", 0.5f);
        fadeBoneSkinOut("towel_on_hair", 0.5f);
        fadeBoneSkinIn("wet_hair_1", 0.3f);
    } else if (previous == 3 && page > 3) {
        // Going forward from page 3 wraps whatever wet or dry hair is still showing. If neither is
        // shown, the towel is left as it is.
        if (isBoneShow("wet_hair_1") || isBoneShow("dry_hair")) {
            fadeBoneSkinIn("towel_on_hair", 0.3f);
            fadeBoneSkinOut("wet_hair_1", 0.5f);
            fadeBoneSkinOut("dry_hair", 0.5f);
        }
    } else if (previous == kEyeMaskPage && page != kEyeMaskPage) {
        resetEyeMask();
    }
    auto* manager = ToolManager::getInstance();
    if (page == kEyeMaskPage) {
        installEyeMaskListener();
        manager->setShouldSavedTool(false);
    } else {
        manager->setShouldSavedTool(true);
    }
    // The name shows which action is current: from page 9 to 10 "btn_next" becomes
    // "btn_next_done", and uiClick then enters the make-up scene instead of scrolling. Going back
    // restores the name.
    if (page == kLastPage)
        renameBarButton("btn_next", "btn_next_done", "btn_done.png", true);
    else
        renameBarButton("btn_next_done", "btn_next", "btn_next.png", true);
    _previousPage = page;
    manager->clearSavedTool();
}

void SpaScene::installEyeMaskListener() {
    if (!_model) return;
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // Old listeners on the model are removed first, so coming to the mask page repeatedly does not
    // stack them and handle one tap several times.
    dispatcher->removeEventListenersForTarget(_model);
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
        return touchBegan(touch, event);
    };
    dispatcher->addEventListenerWithSceneGraphPriority(listener, _model);
}

// The first tap after a mask was laid takes it off and opens the eyes; further taps find the flag
// cleared and change nothing. Returning true claims the touch in either case.
bool SpaScene::touchBegan(engine::Touch*, engine::Event*) {
    if (_eyeMaskOn) {
        hideBone("f_close_eye");
        hideBone("f_close_eyelash");
        hideBone("eye_mask_1");
        showBone("f_eyelash");
        _eyeMaskOn = false;
        playEffect(kMaskOffSound);
    }
    return true;
}

// Called on leaving the mask page. The bone and the flag are tested separately, because the mask
// may be visible without the flag being set.
void SpaScene::resetEyeMask() {
    if (isBoneShow("eye_mask_1")) fadeBoneSkinOut("eye_mask_1", 0.5f);
    if (_eyeMaskOn) {
        _eyeMaskOn = false;
        openEyes();
    }
}

// Navigation

void SpaScene::uiClick(engine::Ref* sender, TouchType type) {
    // A click counts when the finger is lifted, so pressing and moving do not trigger it.
    if (type != TouchType::ENDED) return;
    auto* button = dynamic_cast<engine::ui::Button*>(sender);
    if (!button) return;
    const std::string name = button->getName();
    if (name == "btn_next") {
        if (_toolPageControl) _toolPageControl->scrollToPage(_toolPageControl->getCurPageIndex() + 1, true);
        playEffect(kClickSound);
    } else if (name == "btn_next_done") {
        SceneEnter::getInstance()->enterScene(SceneEnter::SCENE_MAKEUP, kAds);
        playEffect(kClickSound);
    } else if (name == "btn_map") {
        SceneEnter::getInstance()->enterScene(SceneEnter::SCENE_MAP, kAds);
    }
}

bool SpaScene::onBackKeyDown() {
    engine::ArmatureDataManager::getInstance()->removeArmatureFileInfo(kModelFile);
    CFLayer::onBackKeyDown();
    backToMap();
    return true;
}

// Entering and leaving

void SpaScene::onEnter() {
    SpaLayer::onEnter();
    XNAudioUtil::getInstance()->playBackGroundMusic(kMusic);
    XNAnalysis::getInstance()->beginEvent(kAnalyticsEvent);
}

void SpaScene::onEnterTransitionDidFinish() {
    SpaLayer::onEnterTransitionDidFinish();
    if (_buttonLayer) _buttonLayer->playUIAction("btn_in", false);
    XNAudioUtil::getInstance()->stopAllEffect();
}

// The mission is reported once per exit if at least one tool was finished: five finished tools
// still count as 1. The base class is called last, after this page has done its own work.
void SpaScene::onExit() {
    if (!_finishedTools.empty()) MissionManager::getInstance()->finishMission(CONDITION_SPA_FINISHED, 1);
    engine::ArmatureDataManager::getInstance()->removeArmatureFileInfo(kModelFile);
    XNAnalysis::getInstance()->endEvent(kAnalyticsEvent);
    SpaLayer::onExit();
}
