/*
 * Runs the make-up page: it builds the model, the tools and the bar, walks the player through the
 * tool pages and then moves on to the dress-up scene. createScene calls init, which prepares the
 * shared ToolManager before the tables and tool pages are set up. Bar buttons come in through
 * uiClick and the preview toggle through previewAction, both steered by the current tool page.
 * onEnter registers the page for callbacks and starts the music, while onExit saves and then tears
 * down what was started.
 */
#include "Scene/MakeUpScene.h"
#include "Scene/MakeUpSceneShared.h"

#include "AppFramework/Create.h"
#include "AppFramework/ScreenFit.h"
#include "Component/controller/SceneEnter.h"
#include "Component/helper/AppHelper.h"
#include "Component/runtimeLibs/tool_core/Tool.h"
#include "Component/runtimeLibs/tool_core/ToolManager.h"
#include "Component/runtimeLibs/tool_core/ToolPageControl.h"
#include "ads/XNRewardManager.h"
#include "analytics/XNAnalysis.h"
#include "audio/XNAudioUtil.h"
#include "data/IRCManager.h"
#include "guide/CommonGuideManager.h"
#include "widgets/IRCAdapter.h"

#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureData.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Scene.h"

#include <new>

using engine::LogLevel;
using engine::logMessage;
using namespace makeupscene;

// A failed allocation gives a null pointer instead of an exception. The lambda captures its
// arguments by reference, so it is valid only during this call.
engine::Scene* MakeUpScene::createScene(int mode, const std::function<void()>& exitFunc) {
    MakeUpScene* page = appFramework::autoreleased(new (std::nothrow) MakeUpScene(),
                                                   [&](MakeUpScene* p) { return p->init(mode, exitFunc); });
    return sceneWith(page);
}

// Children go first because their sprites hold textures too. The purge drops only textures nobody
// uses, and the base destructors run too late to free any for it.
MakeUpScene::~MakeUpScene() {
    removeAllChildren();
    // Let go before the unused textures are dropped, so that the icons' go too.
    _adapter.reset();
    engine::Director::getInstance()->getTextureCache()->removeUnusedTextures();
}

bool MakeUpScene::init(int mode, const std::function<void()>& exitFunc) {
    bindSalonPage(this);
    if (!MakeUpLayer::initWithNoFile()) return false;
    _mode = mode;
    setMakeUpExitFunc(exitFunc);
    startListening();
    auto* manager = ToolManager::getInstance();
    // The tool manager is a singleton that outlives the page, so leftovers and callbacks from
    // earlier use are cleared before this page registers its content layer. Registering first
    // would expose the new registration to the clearing.
    manager->clear(true);
    manager->clearToolfnCall();
    manager->setShouldSavedTool(false);
    manager->registerManager(getContentLayer(), 49);
    setBackground("bg/makeup.jpg");
    initUi();
    initLeftTable();
    initRemover();
    initToolPages();
    // The eye update repeats about every five seconds, under a key by which it can be unscheduled.
    schedule([this](float dt) { updateEyeImage(dt); }, 5.0f, kBlinkKey);
    listenLogicDone();
    return true;
}

// The model

void MakeUpScene::initModel() {
    // On failure the page carries on without placing a model, so code that runs later has to allow
    // for a null _model, as previewAction does.
    if (!loadModel(kModelFile, kArmature)) {
        logMessage(LogLevel::Warn, kTag, "armature %s missing", kArmature);
        return;
    }
    _model->setScale(kModelScale);
    _model->setPosition(modelHome());
    addToContentLayer(_model, 0, 0);
    AppHelper::setBonesBlendFuncAlpha(_model);
}

void MakeUpScene::replaceModel() {
    // Pairs a bone with the image it wears. The names need not match: "f_hair" takes hair.png.
    static const std::pair<const char*, const char*> kSkins[] = {
        {"f_model", "content/makeup/model/f_model.png"},
        {"f_eye", "content/makeup/model/f_eye.png"},
        {"f_face", "content/makeup/model/f_face.png"},
        {"lip_1", "content/makeup/model/lip_1.png"},
        {"lip_0", "content/makeup/model/lip_0.png"},
        {"f_brow", "content/makeup/model/f_brow.png"},
        {"f_hair", "content/makeup/model/hair.png"},
        {"close_eyeshadow", "content/makeup/model/close_eyeshadow.png"},
        {"f_close_eyelash", "content/makeup/model/f_close_eyelash.png"},
        {"f_close_eye", "content/makeup/model/f_close_eye.png"},
        {"blusher", "content/makeup/model/blusher.png"},
        {"bling_eyeshadow", "content/makeup/model/bling_eyeshadow.png"},
        {"bling_eyelash_1", "content/makeup/model/bling_eyelash_1.png"},
        {"f_eyelash2", "content/makeup/model/f_eyelash2.png"},
        {"f_eyelash", "content/makeup/model/f_eyelash.png"},
        {"eyeliner", "content/makeup/model/eyeliner.png"},
    };
    for (const auto& [bone, image] : kSkins)
        changeBoneSkin(bone, image);
    // These nine bones have just been given skins and are now hidden, so the model starts without
    // lipstick, blusher, eyeliner or closed eyes. A bone added to the table above shows from the
    // start unless it is listed here as well.
    for (const char* bone : {"lip_1", "f_close_eye", "blusher", "bling_eyeshadow", "close_eyeshadow",
                             "f_close_eyelash", "eyeliner", "f_eyelash2", "bling_eyelash_1"})
        AppHelper::hideBone(_model, bone);
}

void MakeUpScene::initSaveBoneNames(std::vector<std::string>& names) {
    // All six are bones that replaceModel hides at the start. The brow is visible from the start
    // and has its own list below, with the same size and scale, so a change to these numbers
    // probably concerns both.
    for (const char* bone :
         {"lip_1", "blusher", "bling_eyeshadow", "f_eyelash2", "bling_eyelash_1", "eyeliner"})
        names.emplace_back(bone);
    setMakeUpSizeAndScale(engine::Size(512, 512), 0.185f);
}

void MakeUpScene::initSaveBoneNameBrow(std::vector<std::string>& names) {
    names.emplace_back("f_brow");
    setMakeUpSizeAndScale(engine::Size(512, 512), 0.185f);
}

// The bar, its buttons and the back key

void MakeUpScene::initUi() {
    initButtonLayer(
        110, [this](engine::Ref* sender, TouchType type) { uiClick(sender, type); },
        [this](bool opening) { previewAction(opening); });
    // uiClick compares against the new names, so these renames and its branches must change
    // together.
    renameBarButton("btn_back", "btn_map", "btn_map.png", true);
    renameBarButton("btn_done", "btn_next", "btn_next.png", true);
    initCurrencyLayer(100, 0);
    renameMapButtonForGuide();
}

void MakeUpScene::previewAction(bool opening) {
    if (!_model) return;
    const engine::Size& screen = appFramework::SCREEN_SIZE;
    if (opening) {
        // Spawn runs the move and the scaling side by side over a quarter of a second. On a 640 by
        // 960 screen the model goes to (300, 320). Closing the preview returns it to modelHome()
        // and kModelScale, the values initModel used.
        _model->runAction(engine::Spawn::create(
            engine::MoveTo::create(0.25f, engine::Vec2(screen.width / 2 - 20, screen.height / 2 - 160)),
            engine::ScaleTo::create(0.25f, 0.95f)));
        hideRemoverTable();
        hideGrid();
        if (_trayBackground)
            _trayBackground->runAction(engine::MoveTo::create(0.25f, engine::Vec2(screen.width / 2, -350)));
    } else {
        _model->runAction(engine::Spawn::create(engine::MoveTo::create(0.25f, modelHome()),
                                                engine::ScaleTo::create(0.25f, kModelScale)));
        // Opening hid the remover table on whatever page was current, but it returns only where it
        // belongs: page 4 brings it back, while pages 1, 5, 10 and 11 leave it hidden. Without a
        // page control, page 1 is assumed and it stays hidden.
        const int page = _toolPageControl ? _toolPageControl->getCurPageIndex() : 1;
        if (page != 1 && page != 5 && page != 10 && page != 11) showRemoverTable();
        if (_trayBackground)
            _trayBackground->runAction(engine::MoveTo::create(0.25f, engine::Vec2(screen.width / 2, -40)));
    }
}

void MakeUpScene::uiClick(engine::Ref* sender, TouchType type) {
    // Only the end of a touch counts, so one press does not act several times.
    if (type != TouchType::ENDED) return;
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node) return;
    const std::string name = node->getName();
    auto* scenes = SceneEnter::getInstance();
    if (name == "btn_next") {
        // Page 9 scrolls on to 10, and from page 10 the button leaves for the dress-up scene. A
        // missing page control counts as page 10, which also keeps the scroll call below from
        // using a null pointer.
        const int page = _toolPageControl ? _toolPageControl->getCurPageIndex() : 10;
        if (page < 10) {
            _toolPageControl->scrollToPage(page + 1, true);
        } else {
            auto* guide = CommonGuideManager::getInstance();
            // Either guide flag is enough to take the guided route. Both routes name the same
            // target scene.
            if (guide->getCommonGuideMap() || guide->getCommonGuideMatch())
                guide->commonGuideModuleTransform(SceneEnter::SCENE_DRESSUP);
            else
                guide->freeModuleTransform(SceneEnter::SCENE_DRESSUP);
        }
        playEffect(kClick);
    } else if (name == "btn_map") {
        saveMakeup();
        saveData();
        scenes->enterScene(SceneEnter::SCENE_MAP, kAds);
    } else {
        // Names other than the two above end up here, including one given by
        // renameMapButtonForGuide if it differs from "btn_map".
        guideBackClick(name);
    }
}

bool MakeUpScene::onBackKeyDown() {
    backToMap();
    return true;
}

// Entering and leaving

void MakeUpScene::onEnter() {
    MakeUpLayer::onEnter();
    XNAnalysis::getInstance()->beginEvent("MakeUpID");
    // Earlier delegates are dropped before this page adds itself; in the opposite order it would
    // remove its own registration.
    IRCManager::getInstance()->clearDelegates();
    XNRewardManager::getInstance()->addDelegate(this);
    IRCManager::getInstance()->addDelegate(this);
    XNAudioUtil::getInstance()->playBackGroundMusic("sounds/bg/soft.mp3");
}

void MakeUpScene::onEnterTransitionDidFinish() {
    engine::Node::onEnterTransitionDidFinish();
    playBarEntrance();
    XNAudioUtil::getInstance()->stopAllEffect();
}

void MakeUpScene::onExit() {
    // Saving comes first, while the model data and the layer are still in place. Since this runs
    // whenever the page leaves the stage, the next button and the back key need no save of their
    // own in this code.
    saveData();
    saveMakeup();
    stopLogicDone();
    stopListening();
    XNAudioUtil::getInstance()->stopAllEffect();
    // Drops the armature data cached under kModelFile, so it does not stay in memory after the
    // page.
    engine::ArmatureDataManager::getInstance()->removeArmatureFileInfo(kModelFile);
    XNAnalysis::getInstance()->endEvent("MakeUpID");
    MakeUpLayer::onExit();
}
