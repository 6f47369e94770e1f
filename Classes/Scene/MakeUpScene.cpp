#include "Scene/MakeUpScene.h"

#include "AppFramework/Create.h"
#include "AppFramework/NodeExpanded/GridView.h"
#include "AppFramework/ScreenFit.h"
#include "AppFramework/TomzelLibrary/systemfunction/android/XNSystemFunction.h"
#include "Competition/Data/MatchRequireDataManager.h"
#include "Component/controller/SceneEnter.h"
#include "Component/effect/MakeUpLogics.h"
#include "Component/helper/AppHelper.h"
#include "Component/runtimeLibs/tool_core/LogicData.h"
#include "Component/runtimeLibs/tool_core/Tool.h"
#include "Component/runtimeLibs/tool_core/ToolManager.h"
#include "Component/runtimeLibs/tool_core/ToolPageControl.h"
#include "Component/runtimeLibs/tool_effect/PaintLogics.h"
#include "ads/XNAdsManager.h"
#include "ads/XNRewardManager.h"
#include "analytics/XNAnalysis.h"
#include "audio/XNAudioUtil.h"
#include "data/CSVItem.h"
#include "data/Coin.h"
#include "data/IRCManager.h"
#include "depends/component/data/GameData.h"
#include "depends/module/makeup/SalonCoins.h"
#include "guide/CommonGuideManager.h"
#include "guide/NoviceGuideManager.h"
#include "home/UIButtonLayer.h"
#include "home/VirtualCurrencyLayer.h"
#include "rewards/DailyBoundsLayer.h"
#include "utils/FileUtility.h"
#include "utils/StringHelper.h"
#include "widgets/IRCAdapter.h"

#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureData.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"

#include <cstdlib>
#include <new>

using engine::LogLevel;
using engine::logMessage;

namespace {

constexpr const char* kTag = "MakeUpScene";
constexpr const char* kClick = SalonScene::kClickSound;
constexpr const char* kFinishParticle = "particle/finish.plist";
constexpr const char* kSourcePath = "jni/../../../Classes/Scene/MakeUpScene";
constexpr const char* kGetFree = "ui_public/public/get_free.png";
constexpr const char* kLockImage = "ui_public/public/lock.png";
constexpr const char* kBlinkKey = "updateEyeImage";
constexpr auto kAds = SceneEnter::ADS_3572;
constexpr float kModelScale = 0.8f;
constexpr float kCoverageThreshold = 0.1f;
constexpr int kBadgeZ = 100;
constexpr int kTagGame = 60;
constexpr int kTagDaily = 70;

const char* const kClosedEyes[] = {"f_close_eye", "close_eyeshadow", "f_close_eyelash"};
const char* const kOpenEyes[] = {"eyeliner", "f_eyelash", "f_eyelash2", "bling_eyelash_1"};

engine::Vec2 modelHome() {
    return {appFramework::SCREEN_SIZE.width / 2 - 58, appFramework::SCREEN_SIZE.height / 2 - 140};
}

engine::Vec2 screenCentre() {
    return {appFramework::SCREEN_SIZE.width * 0.5f, appFramework::SCREEN_SIZE.height * 0.5f};
}

bool wearable(const std::string& type) {
    return type == "eye" || type == "earrings";
}

// The first name of a brace list, or the text itself.
std::string firstBone(const std::string& boneName) {
    std::vector<std::string> names;
    if (StringHelper::splitWithForm(boneName, names) && !names.empty()) return names.front();
    return boneName;
}

} // namespace

engine::Scene* MakeUpScene::createScene(int mode, const std::function<void()>& exitFunc) {
    MakeUpScene* page = appFramework::autoreleased(new (std::nothrow) MakeUpScene(),
                                                   [&](MakeUpScene* p) { return p->init(mode, exitFunc); });
    return sceneWith(page);
}

MakeUpScene::~MakeUpScene() {
    removeAllChildren();
    if (_adapter) _adapter->release();
    engine::Director::getInstance()->getTextureCache()->removeUnusedTextures();
}

bool MakeUpScene::init(int mode, const std::function<void()>& exitFunc) {
    bindSalonPage(this);
    if (!MakeUpLayer::initWithNoFile()) return false;
    _mode = mode;
    setMakeUpExitFunc(exitFunc);
    startListening();
    auto* manager = ToolManager::getInstance();
    manager->clear(true);
    manager->clearToolfnCall();
    manager->setShouldSavedTool(false);
    manager->registerManager(getContentLayer(), 49);
    setBackground("bg/makeup.jpg");
    initUi();
    initLeftTable();
    initRemover();
    initToolPages();
    schedule([this](float dt) { updateEyeImage(dt); }, 5.0f, kBlinkKey);
    _logicDoneListener = engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        "logic_done", [this](engine::EventCustom* event) { logicDone(event); });
    return true;
}

// The model

void MakeUpScene::initModel() {
    auto* data = engine::ArmatureDataManager::getInstance();
    data->removeArmatureFileInfo(kModelFile);
    data->addArmatureFileInfo(kModelFile);
    _model = engine::Armature::create(kArmature);
    _model->setScale(kModelScale);
    _model->setPosition(modelHome());
    addToContentLayer(_model, 0, 0);
    AppHelper::setBonesBlendFuncAlpha(_model);
}

void MakeUpScene::replaceModel() {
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
    for (const char* bone : {"lip_1", "f_close_eye", "blusher", "bling_eyeshadow", "close_eyeshadow",
                             "f_close_eyelash", "eyeliner", "f_eyelash2", "bling_eyelash_1"})
        AppHelper::hideBone(_model, bone);
}

void MakeUpScene::initSaveBoneNames(std::vector<std::string>& names) {
    for (const char* bone :
         {"lip_1", "blusher", "bling_eyeshadow", "f_eyelash2", "bling_eyelash_1", "eyeliner"})
        names.emplace_back(bone);
    setMakeUpSizeAndScale(engine::Size(512, 512), 0.185f);
}

void MakeUpScene::initSaveBoneNameBrow(std::vector<std::string>& names) {
    names.emplace_back("f_brow");
    setMakeUpSizeAndScale(engine::Size(512, 512), 0.185f);
}

// The bar and the tables

void MakeUpScene::initUi() {
    initButtonLayer(
        110, [this](engine::Ref* sender, TouchType type) { uiClick(sender, type); },
        [this](bool opening) { previewAction(opening); });
    renameBarButton("btn_back", "btn_map", "btn_map.png", true);
    renameBarButton("btn_done", "btn_next", "btn_next.png", true);
    initCurrencyLayer(100, 0);
    renameMapButtonForGuide();
}

void MakeUpScene::previewAction(bool opening) {
    if (!_model) return;
    const engine::Size& screen = appFramework::SCREEN_SIZE;
    if (opening) {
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
        const int page = _toolPageControl ? _toolPageControl->getCurPageIndex() : 1;
        if (page != 1 && page != 5 && page != 10 && page != 11) showRemoverTable();
        if (_trayBackground)
            _trayBackground->runAction(engine::MoveTo::create(0.25f, engine::Vec2(screen.width / 2, -40)));
    }
}

void MakeUpScene::initLeftTable() {
    _leftTable = engine::Sprite::create(kLeftTable);
    _leftTable->setAnchorPoint({1, 0.5f});
    _leftTable->setPosition(0, 400);
    _leftTable->setVisible(false);
    addToContentLayer(_leftTable, 50, 0);
}

void MakeUpScene::initRemover() {
    _removerTool = Tool::create("content/makeup/makeup_remover_d.png", "content/makeup/cotton_d.png",
                                "content/makeup/cotton_s.png");
    if (!_removerTool) return;
    auto* manager = ToolManager::getInstance();
    _removerTool->setDefaultState(manager->addDefaultEffect("DefaultShadow_3"));
    _removerTool->setBeforeState(manager->addBeforeEffect("none"));
    _removerTool->setUsingState(manager->addUsingEffect("UsingShadow_3"));
    _removerTool->setAfterState(manager->addAfterEffect("AfterShadow_4"));
    _removerTool->setClickState(manager->addClickEffect("ClickShadow_2"));
    _removerTool->setLogicCode(manager->addLogic("Logic_11_Remover"));
    _removerTool->setResponsePoint({0.5f, 0.55f});
    _removerTool->setDragPoint({0.64f, 0.55f});
    _removerTool->setToolTag("remover");
    ToolBean bean;
    bean.node = _model;
    bean.brushPath = "content/brush/solid_brush_48.png";
    bean.soundLoop = "sounds/tool/cotton_use.mp3";
    bean.soundClick = "sounds/tool/select1.mp3";
    _removerTool->setLogicData(bean);
    _removerTool->setPosition(95, 150);
    if (_removerTool->getNormalSprite()) _removerTool->getNormalSprite()->setPosition(72, 160);
    _leftTable->addChild(_removerTool);
    manager->registerTool(_removerTool);
}

void MakeUpScene::initToolPages() {
    const engine::Size& screen = appFramework::SCREEN_SIZE;
    _trayBackground = engine::Sprite::create(kTrayBg);
    _trayBackground->setAnchorPoint({0.5f, 0});
    _trayBackground->setPosition(screen.width * 0.5f, -40);
    addToUILayer(_trayBackground, 50, 0);
    _toolPageControl = loadTools(kToolTable, 250, 10);
    if (!_toolPageControl) return;
    _toolPageControl->setAnchorPoint({0.5f, 0});
    _toolPageControl->setPosition(_trayBackground->getContentSize().width * 0.5f, 130);
    _trayBackground->addChild(_toolPageControl, 50);
    _toolPageControl->setPage(1);
    _toolPageControl->setIndicate(kPageDot, kPageDotSelected);
    _toolPageControl->setIndicateOffsetY(-9);

    Tool* brow = _toolPageControl->getTool(2, 1);
    auto* logic = brow ? dynamic_cast<Logic_12*>(brow->getLogic()) : nullptr;
    SmearBone* canvas = logic ? logic->getCanvas() : nullptr;
    if (!canvas) return;
    canvas->clear(0, 0, 0, 0);
    canvas->setTarget(kBrowImage);
    logMessage(LogLevel::Debug, kTag, "l->m_sDaubTargetPath====>%s", logic->getTargetPath().c_str());
    canvas->drawSelf();
    canvas->setPaint(brow->getToolBean()->brushPath, SmearNode::PAINT);
    if (engine::Bone* bone = _model->getBone("f_brow"))
        canvas->setPosition(bone->getWorldInfo()->x, bone->getWorldInfo()->y);
}

void MakeUpScene::initGridAndAdapter() {
    initRightTable();
    if (!_gridView && _rightTable) {
        const engine::Size size = _rightTable->getContentSize();
        _gridView = GridView::create(engine::Size(size.width + 40, size.height - 24));
        _gridView->setAnchorPoint({1, 0.5f});
        _gridView->setPosition(size.width, size.height * 0.5f);
        _rightTable->addChild(_gridView, 50);
        _gridView->setDirection(GridView::VERTICAL, 1);
        _gridView->setVSpace(10);
        _gridView->setOnItemClick([this](GridView* grid, long index) { itemClick(grid, index); });
    }
    if (!_adapter) {
        IRCAdapter* adapter =
            IRCAdapter::createWithFiles(_gridView, kLockImage, kGetFree, "ui_public/public/currency/coin.png",
                                        "", "", kLockImage, "content/public/icon_select.png");
        if (adapter) {
            adapter->setSelectedZorder(-1);
            adapter->retain();
            _adapter = adapter;
        }
    }
    if (_gridView) _gridView->setVisible(false);
}

IRCAdapter* MakeUpScene::getAdapter() const {
    return dynamic_cast<IRCAdapter*>(_adapter);
}

void MakeUpScene::initRightTable() {
    const engine::Size& screen = appFramework::SCREEN_SIZE;
    _rightTable = engine::Sprite::create(kRightTable);
    const float w = _rightTable->getContentSize().width;
    const float h = _rightTable->getContentSize().height;
    _rightTableOutPos = {screen.width, screen.height * 0.5f + 30};
    _rightTableInPos = {screen.width - w, screen.height * 0.5f + 30};
    _gridOutPos = {2 * w, h / 2};
    _gridInPos = {w + 50, h / 2};
    _rightTable->setAnchorPoint({0, 0.5f});
    _rightTable->setPosition(_rightTableOutPos);
    addToUILayer(_rightTable, 100, 0);
}

// The item table

int MakeUpScene::trayPage() const {
    return _toolPageControl ? _toolPageControl->getCurPageIndex() : 0;
}

std::string MakeUpScene::gridType(const std::string& target) {
    if (target == "{eye_shadow,close_eye_shadow}") return "eye_shadow";
    if (target == "{bling_eye_shadow,close_bling_eye_shadow}") return "bling_eye_shadow";
    return target;
}

void MakeUpScene::changeShownGridData() {
    if (_currentTool) changeGridDataSuitble(gridType(_currentTool->getToolBean()->targetPath));
}

void MakeUpScene::showGrid() {
    const int page = trayPage();
    if (page == 5 || page == 6 || page == 8 || page == 9) return;
    if (!_gridView || !_rightTable) return;
    if (_gridView->isVisible()) {
        // Another tool's items: the grid slides out, changes and comes back.
        _gridView->stopAllActions();
        _gridView->runAction(engine::Sequence::create(
            engine::MoveTo::create(0.15f, _gridOutPos),
            engine::CallFunc::create([this] { changeShownGridData(); }),
            engine::MoveTo::create(0.15f, _gridInPos),
            engine::CallFunc::create([this] { _gridView->scrollToLeftAndTop(0.1f, true); })));
    } else {
        changeShownGridData();
        _rightTable->stopAllActions();
        _gridView->stopAllActions();
        _rightTable->runAction(engine::Sequence::create(engine::Show::create(),
                                                        engine::MoveTo::create(0.15f, _rightTableInPos)));
        _gridView->runAction(engine::MoveTo::create(0.15f, _gridInPos));
        _gridView->setVisible(true);
        _gridView->scrollToRightAndBottom(0, true);
        _gridView->scrollToLeftAndTop(0.5f, true);
    }
    _gridView->setVisible(true);
    _gridView->refresh();
}

void MakeUpScene::hideGrid() {
    if (!_gridView || !_gridView->isVisible()) return;
    if (_rightTable) {
        _rightTable->stopAllActions();
        _rightTable->runAction(engine::Sequence::create(engine::MoveTo::create(0.35f, _rightTableOutPos),
                                                        engine::Hide::create()));
    }
    _gridView->setVisible(false);
}

void MakeUpScene::changeGridDataSuitble(const std::string& type) {
    changeGridData(type);
    if (_gridView) _gridView->refresh();
}

void MakeUpScene::changeGridData(const std::string& type) {
    engine::Vector<engine::Node*> icons = getIconData(type);
    if (!_adapter) {
        engine::assertFailed("数据适配器Apdapter未初始化", kSourcePath, "changeGridData", __LINE__);
        return;
    }
    _adapter->setData(icons, type, 1);
    if (wearable(type))
        _adapter->setChoose(-1);
    else
        _adapter->defaultChoose(1);
}

engine::Vector<engine::Node*> MakeUpScene::loadIconData(const std::string& type) {
    std::string folder = getIconPath(type);
    if (type == "{eye_shadow,close_eye_shadow}")
        folder = std::string(kRootPath) + "/eye_shadow/icon";
    else if (type == "{bling_eye_shadow,close_bling_eye_shadow}")
        folder = std::string(kRootPath) + "/bling_eye_shadow/icon";
    const int count = FileUtility::getImgFileCount(folder);
    logMessage(LogLevel::Debug, kTag, "icon count = %d", count);
    engine::Vector<engine::Node*> icons;
    for (int n = 1; n <= count; ++n) {
        engine::Sprite* icon = engine::Sprite::create(folder + "/" + std::to_string(n) + ".png");
        if (!icon) continue;
        icon->setScale(0.6f);
        icons.pushBack(icon);
    }
    if (!isIconLoaded(type)) _iconDataMap[type] = icons;
    return icons;
}

std::string MakeUpScene::getMakeUpRootPath() {
    return kRootPath;
}

void MakeUpScene::itemClick(GridView* grid, long index) {
    IRCAdapter* adapter = getAdapter();
    if (!adapter) return;
    const std::string type = adapter->getType();
    if (handleLockedCell(
            adapter, index, getScene(), [this, grid, index] { itemClick(grid, index); }, nullptr))
        return;
    // Gift and game items have no unlock here: they are neither put on, recorded nor paid for.
    if (IRCManager::getInstance()->isFree(type, static_cast<int>(index)) != 0) return;
    engine::Node* cell = adapter->getItem(index - 1);
    engine::Node* frame = cell ? cell->getChildByTag(IAPAdapter::kSelectionTag) : nullptr;
    const bool takenOff = frame && frame->isVisible() && wearable(type);
    if (takenOff) {
        changeClothes(type, 0);
        adapter->setChoose(0);
    } else {
        if (wearable(type) && _pickedSorts.find(type) == _pickedSorts.end()) {
            _pickedSorts[type] = true;
            payCoins();
        }
        MakeUpLayer::itemClick(grid, index);
        addParticles(type);
        itemClickAddVoice(type);
        itemClickeyeVoice(type);
        if (frame) frame->setScale(1.0f);
    }
    _chosenIndex = static_cast<int>(index);
    // What was taken off is no longer worn: the wardrobe and the competition read the run state.
    GameData::getInstance()->insertIndexData(type, takenOff ? 0 : static_cast<int>(index));
    playEffect(kClick);
}

void MakeUpScene::addParticles(const std::string& type) {
    if (type != "earrings" || !_model) return;
    for (const engine::Vec2& at : {engine::Vec2(-180, 90), engine::Vec2(220, 90)}) {
        if (auto* particle = engine::ParticleSystemQuad::create("particle/choose_bling.plist")) {
            particle->setPosition(at);
            _model->addChild(particle, 100);
        }
    }
}

bool MakeUpScene::changeClothes(const std::string& type, long index) {
    GameData::getInstance()->insertIndexData(type, static_cast<int>(index));
    if (type == "eye" || type == "earrings") {
        _appliedItems[type] = index;
        if (auto* particle = engine::ParticleSystemQuad::create(kFinishParticle)) {
            particle->setPosition(screenCentre());
            addChild(particle, 100);
        }
    }
    return MakeUpLayer::changeClothes(type, index);
}

void MakeUpScene::showRemoverTable() {
    if (!_leftTable || _leftTable->isVisible()) return;
    _leftTable->stopAllActions();
    _leftTable->setVisible(true);
    _leftTable->runAction(
        engine::MoveTo::create(0.15f, engine::Vec2(_leftTable->getContentSize().width, 400)));
}

void MakeUpScene::hideRemoverTable() {
    if (!_leftTable || !_leftTable->isVisible()) return;
    _leftTable->stopAllActions();
    _leftTable->runAction(engine::Sequence::create(engine::MoveTo::create(0.15f, engine::Vec2(0, 400)),
                                                   engine::Hide::create()));
}

// Pages

void MakeUpScene::pageChange(long pageNumber) {
    const int page = static_cast<int>(pageNumber);
    _chosenIndex = 1;
    MakeUpLayer::pageChange(page);
    auto* manager = ToolManager::getInstance();
    manager->clearSavedTool();
    manager->setShouldSavedTool(page != 1 && page != 5 && page != 10);
    if (page != 4) hideClosedEyes();
    if (page == 10)
        renameBarButton("btn_next", "btn_done", "btn_done.png", true);
    else
        renameBarButton("btn_done", "btn_next", "btn_next.png", true);
    prepareRemover(page);
    if (page == 1 || page == 5 || page == 10)
        hideRemoverTable();
    else
        showRemoverTable();
    _curPage = page;
}

void MakeUpScene::prepareRemover(int page) {
    if (!_removerTool || !_toolPageControl) return;
    std::vector<std::string> bones;
    for (int slot = 1;; ++slot) {
        Tool* tool = _toolPageControl->getTool(page, slot);
        if (!tool) break;
        bones.push_back(tool->getBoneName());
    }
    if (auto* logic = dynamic_cast<Logic_11_Remover*>(_removerTool->getLogic())) {
        logic->getCanvases().clear();
        logic->getPendingBones() = bones;
        logic->setPaintType(page == 2 ? SmearNode::PAINT : SmearNode::ERASE);
    }
    _removerTool->setPrecentEnable(true);
    _removerTool->setPrecentDelegate([this](Tool* tool, float share) { toolPrecentCallback(tool, share); });
    std::string first = bones.empty() ? std::string() : bones.front();
    if (first == " " && bones.size() > 1) first = bones[1];
    setCoverageRect(_removerTool, firstBone(first));
}

void MakeUpScene::setCoverageRect(Tool* tool, const std::string& boneName) {
    if (!_model || boneName.empty()) return;
    engine::Bone* bone = _model->getBone(boneName);
    if (!bone || !bone->getBoneData()) return;
    const engine::Vec2 origin =
        _model->convertToWorldSpace(engine::Vec2(bone->getBoneData()->x, bone->getBoneData()->y));
    tool->setPrecentRect(engine::Rect(origin.x, origin.y, 136, 48));
}

// Eyes

void MakeUpScene::closeEyes() {
    for (const char* bone : kClosedEyes)
        AppHelper::showBone(_model, bone);
    for (const char* bone : kOpenEyes)
        AppHelper::hideBone(_model, bone);
}

void MakeUpScene::openEyes() {
    for (const char* bone : kClosedEyes)
        AppHelper::hideBone(_model, bone);
    for (const char* bone : kOpenEyes)
        AppHelper::showBone(_model, bone);
}

void MakeUpScene::hideClosedEyes() {
    for (const char* bone : kClosedEyes)
        AppHelper::hideBone(_model, bone);
}

void MakeUpScene::updateEyeImage(float) {
    scheduleOnce(
        [this](float) {
            closeEyes();
            scheduleOnce([this](float) { openEyes(); }, 0.1f, "openEyeAnimation");
        },
        0.1f, "closeEyeAnimation");
}

// Buttons and the back key

void MakeUpScene::uiClick(engine::Ref* sender, TouchType type) {
    if (type != TouchType::ENDED) return;
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (!node) return;
    const std::string name = node->getName();
    auto* scenes = SceneEnter::getInstance();
    if (name == "btn_next") {
        const int page = _toolPageControl ? _toolPageControl->getCurPageIndex() : 10;
        if (page < 10) {
            _toolPageControl->scrollToPage(page + 1, true);
        } else {
            auto* guide = CommonGuideManager::getInstance();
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
    saveData();
    saveMakeup();
    if (_logicDoneListener) {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(_logicDoneListener);
        _logicDoneListener = nullptr;
    }
    stopListening();
    XNAudioUtil::getInstance()->stopAllEffect();
    engine::ArmatureDataManager::getInstance()->removeArmatureFileInfo(kModelFile);
    XNAnalysis::getInstance()->endEvent("MakeUpID");
    MakeUpLayer::onExit();
}

// Reward videos and unlocks

// Reward results arrive on the engine thread. A grant goes to what it was asked for: a tool's video names the
// tool's category with index 0, a grid item's video its type and cell.
void MakeUpScene::onRewardAdsPlayed(const std::string&, int result, bool skipped,
                                    const std::string& rewardName, int rewardIndex, int) {
    logMessage(LogLevel::Info, kTag, "makeup======reward=====>");
    if ((result == 1 || result == 5) && !skipped) {
        logMessage(LogLevel::Info, kTag, "makeup======reward2222=====>");
        grantItem(rewardName, rewardIndex);
        if (_rewardTool && rewardIndex == 0 && _rewardTool->getConfigData("sort") == rewardName) {
            engine::Node* badge = _rewardTool->getChildByTag(kTagVideo);
            if (!badge) badge = _rewardTool->getChildByTag(kTagLock);
            if (badge) {
                _rewardBadges.eraseObject(badge);
                badge->removeFromParent();
            }
            _rewardTool = nullptr;
        } else if (rewardIndex != 0 && getAdapter() && getAdapter()->getType() == rewardName) {
            itemClick(_gridView, rewardIndex);
        }
    } else {
        // A failed or skipped video grants nothing; the next touch on the badge asks again.
        _rewardTool = nullptr;
    }
    XNAudioUtil::getInstance()->resumeBackgroundMusic();
}

void MakeUpScene::videoRequested(const std::string&, long) {
    _rewardTool = nullptr;
}

void MakeUpScene::onRewardAdsStateChanged() {
    SalonScene::onRewardAdsStateChanged();
    for (engine::Node* badge : _rewardBadges)
        updateToolRewardLock(badge);
}

void MakeUpScene::updateToolRewardLock(engine::Node* badge) {
    auto* sprite = dynamic_cast<engine::Sprite*>(badge);
    if (!sprite) return;
    const bool ready = rewardVideoReady();
    sprite->setTexture(ready ? kGetFree : kLockImage);
    sprite->setTag(ready ? kTagVideo : kTagLock);
}

const std::vector<std::string>& MakeUpScene::pickVoices() {
    static const std::vector<std::string> voices =
        voiceLines({"it_looks_perfect_on_me.mp3", "this_is_made_for_me.mp3", "classy.mp3", "charming.mp3",
                    "perfect.mp3", "elegant.mp3", "classy.mp3", "love_it_so_much.mp3", "stunning.mp3",
                    "you_always_choose_best_for_me.mp3"},
                   10);
    return voices;
}

const std::vector<std::string>& MakeUpScene::eyeVoices() {
    static const std::vector<std::string> voices = voiceLines(
        {"nice_choice.mp3", "it_fits_me_perfectly.mp3", "i_look_different_now.mp3", "i'm_looking_good.mp3",
         "what_a_look.mp3", "you_always_choose_best_for_me.mp3", "my_favourite_color.mp3"},
        10);
    return voices;
}

void MakeUpScene::itemClickAddVoice(const std::string& type) {
    if (type == "hair" || type == "earrings" || type == "necklace" || type == "headwear" || type.empty())
        playVoice(pickVoices());
}

void MakeUpScene::itemClickeyeVoice(const std::string& type) {
    if (type == "eye") playVoice(eyeVoices());
}

// Tool rules

void MakeUpScene::toolAdded(Tool* tool) {
    if (!tool) return;
    auto* catalogue = IRCManager::getInstance();
    const engine::Size size = tool->getContentSize();
    for (const char* key : {"coin", "sort"}) {
        const std::string category = tool->getConfigData(key);
        if (category.empty()) continue;
        const int kind = catalogue->isFree(category, 0);
        if (kind == 1) {
            XNSystemFunction system;
            auto* badge =
                engine::Sprite::create(system.checkNetworkAvailable() ? "ui_public/public/get_free.png"
                                                                      : "ui_public/public/lock.png");
            badge->setPosition(size.width / 2, size.height / 5);
            badge->setScale(0.5f);
            tool->addChild(badge, kBadgeZ, kTagVideo);
            _rewardBadges.pushBack(badge);
        } else if (kind == 6) {
            auto* badge = engine::Sprite::create("ui_public/public/lock.png");
            badge->setScale(0.5f);
            badge->setPosition(size.width / 2, size.height / 5);
            tool->addChild(badge, kBadgeZ, kTagDaily);
        } else if (kind == 2 && catalogue->getVGC(category, 0) < 0) {
            if (engine::Sprite* badge =
                    saloncoins::addPriceBadge(tool, catalogue->getVGC(category, 0), 0.45f,
                                              {size.width * 0.5f, size.height * 0.2f}, kBadgeZ))
                _coinBadges.pushBack(badge);
        } else if (kind == 2) {
            tool->setPrecentEnable(true);
            tool->setPrecentDelegate([this](Tool* t, float share) { toolPrecentCallback(t, share); });
            setCoverageRect(tool, firstBone(tool->getBoneName()));
        }
    }
}

bool MakeUpScene::touchTool(Tool* tool) {
    if (!tool) return false;
    if (_curPage == 4 && tool->getToolTag() == "remover") closeEyes();
    for (int tag : {kTagLock, kTagVideo, kTagCoin, kTagGame, kTagDaily})
        if (tool->getChildByTag(tag)) return false;
    return true;
}

void MakeUpScene::toolCanNotUse(Tool* tool) {
    if (!tool) return;
    if (tool->getChildByTag(kTagLock)) {
        XNSystemFunction system;
        system.popAlertDialog(kNoVideo, "");
        ToolManager::getInstance()->clearSavedTool();
    } else if (tool->getChildByTag(kTagVideo)) {
        const std::string category = tool->getConfigData("sort");
        if (category.empty()) return;
        _rewardTool = tool;
        playEffect(kUnlockSound);
        if (auto* particle = engine::ParticleSystemQuad::create(kUnlockParticle)) {
            particle->setPosition(tool->getOriginDefault());
            tool->addChild(particle, kBadgeZ);
        }
        AppHelper::delayInvoked(
            0.25f,
            [category] {
                XNRewardManager::getInstance()->showRewardAd(category, 0);
                XNAudioUtil::getInstance()->pauseBackgroundMusic();
            },
            this);
    } else if (tool->getChildByTag(kTagDaily)) {
        DailyBoundsLayer::showInNode(getScene(), 1, nullptr);
    } else if (engine::Node* badge = tool->getChildByTag(kTagCoin)) {
        const engine::Vec2 point = tool->convertToWorldSpace(
            engine::Vec2(tool->getContentSize().width / 2, tool->getContentSize().height / 2));
        const std::string category = tool->getConfigData("sort");
        auto* catalogue = IRCManager::getInstance();
        const int price = catalogue->getVGC(category, 0);
        auto feedback = [this, point] { unlockFeedback(point); };
        if (tool != _buyTool) {
            _buyTool = tool;
            if (_currencyLayer)
                _currencyLayer->showConfirmTextOrGoShop(price, point, {0.5f, 0.5f},
                                                        engine::TextHAlignment::RIGHT,
                                                        engine::TextVAlignment::BOTTOM);
            feedback();
        } else if (Coin::getInstance()->getCoin() + price >= 0) {
            if (!saloncoins::buy(category, 0, price, _currencyLayer, point)) return;
            _coinBadges.eraseObject(badge);
            badge->removeFromParent();
        } else if (_currencyLayer && !_currencyLayer->isShowingConfirmText()) {
            _currencyLayer->showConfirmTextOrGoShop(price, point, {1, 0.5f}, engine::TextHAlignment::RIGHT,
                                                    engine::TextVAlignment::BOTTOM);
            feedback();
        }
    }
}

bool MakeUpScene::onPage(Tool* tool, std::initializer_list<int> pages) const {
    if (!_toolPageControl || !tool) return false;
    const int page = static_cast<int>(_toolPageControl->getPageIndexByTool(tool).x);
    for (int p : pages)
        if (p == page) return true;
    return false;
}

void MakeUpScene::toolBegin(Tool* tool) {
    if (!tool) return;
    _currentTool = tool;
    engine::Vec2 place = _toolPageControl ? _toolPageControl->getPageIndexByTool(tool) : engine::Vec2();
    const int page = static_cast<int>(place.x);
    const int slot = static_cast<int>(place.y);
    unschedule(kBlinkKey);
    if (_curPage == 4) closeEyes();
    auto tipSprite = [this](const char* image, const char* name, float scale, const char* bone,
                            const engine::Vec2& offset) {
        engine::Bone* b = _model ? _model->getBone(bone) : nullptr;
        engine::Node* display = b ? b->getDisplayRenderNode() : nullptr;
        auto* tip = engine::Sprite::create(image);
        if (!tip || !_model) return;
        tip->setName(name);
        tip->setScale(scale);
        tip->setPosition((display ? display->getPosition() : engine::Vec2()) + offset);
        _model->addChild(tip, 100);
        tip->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::Blink::create(1.0f, 3), engine::RemoveSelf::create())));
    };
    const int trayPage = _toolPageControl ? _toolPageControl->getCurPageIndex() : 0;
    if (tool == _removerTool && trayPage == 2) {
        if (auto* logic = dynamic_cast<Logic_11_Remover*>(tool->getLogic()))
            for (SmearBone* canvas : logic->getCanvases())
                canvas->setTarget(kBrowImage);
    } else if (page == 8 || page == 9) {
        if (auto* logic = dynamic_cast<Logic_MakeUp*>(tool->getLogic())) logic->updateIndex(slot);
        logMessage(LogLevel::Debug, kTag, "(int)pageIndex.y=====>%d", slot);
    } else if (page == 6 && slot != 1 && slot != 8) {
        if (auto* logic = dynamic_cast<Logic_10_Type*>(tool->getLogic()))
            logic->updateIndex(slot > 5 ? slot - 5 : slot);
    } else if (page == 2 && _firstBrowTip) {
        _firstBrowTip = false;
        tipSprite("content/spa/tp/meimaoxuxian.png", "brow", 1.0f, "f_brow", {10, 0});
    } else if (_curPage == 3 && _firstEyeshadowTip) {
        _firstEyeshadowTip = false;
        tipSprite("content/makeup/eyeshadow_indicate.png", "tool_tips", 1.0f, "eyeliner", {20, 10});
    } else if (page == 4 && _firstEyelineTip) {
        _firstEyelineTip = false;
        tipSprite("content/makeup/eyelash_indicate.png", "tool_tips", 1.4f, "close_eyeshadow", {40, -30});
    }
    tool->setPrecentCount(0);
    MakeUpLayer::toolBegin(tool);
}

void MakeUpScene::toolMove(Tool* tool) {
    MakeUpLayer::toolMove(tool);
    if (!tool || !_rightTable || !tool->getCurrentTouch()) return;
    const engine::Vec2 a = _rightTable->convertToWorldSpace(engine::Vec2::ZERO);
    const engine::Vec2 b = _rightTable->convertToWorldSpace(
        engine::Vec2(_rightTable->getContentSize().width, _rightTable->getContentSize().height));
    const engine::Rect box(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    if (box.containsPoint(tool->getCurrentTouch()->getLocation())) hideGrid();
}

void MakeUpScene::toolEnd(Tool* tool) {
    MakeUpLayer::toolEnd(tool);
    if (!tool) return;
    tool->setPrecentEnable(true);
    // A stroke that paid switched coverage off before its end, so its cells are still marked: clear them, or
    // the next stroke over the same place could never pay.
    tool->precentEnd();
    if (_curPage == 4) openEyes();
    const int trayPage = _toolPageControl ? _toolPageControl->getCurPageIndex() : 0;
    const bool quietPage = trayPage == 1 || trayPage == 5 || trayPage == 6 || trayPage == 8 || trayPage == 9;
    if (quietPage || tool->getToolTag() == "remover") return;
    if (_gridView && _rightTable && !_gridView->isVisible()) {
        changeShownGridData();
        _rightTable->stopAllActions();
        _rightTable->runAction(engine::Sequence::create(engine::Show::create(),
                                                        engine::MoveTo::create(0.15f, _rightTableInPos)));
        _gridView->setVisible(true);
    }
    if (trayPage < 10)
        schedule([this](float dt) { updateEyeImage(dt); }, 5.0f, kBlinkKey);
    else
        unschedule(kBlinkKey);
}

void MakeUpScene::toolClick(Tool* tool) {
    MakeUpLayer::toolClick(tool);
}

bool MakeUpScene::changeIndexBySlot(Tool* tool, int pageNumber) {
    for (int slot = 1; slot <= 7 && _toolPageControl; ++slot) {
        if (_toolPageControl->getTool(pageNumber, slot) != tool) continue;
        auto* logic = dynamic_cast<Logic_MakeUp*>(tool->getLogic());
        if (!logic) return false;
        logic->updateIndex(slot);
        return true;
    }
    return false;
}

bool MakeUpScene::changeRougeIndex(Tool* tool) {
    return changeIndexBySlot(tool, 9);
}

bool MakeUpScene::changeLipRougeIndex(Tool* tool) {
    return changeIndexBySlot(tool, 8);
}

const std::vector<std::string>& MakeUpScene::toolVoices() {
    static const std::vector<std::string> voices = voiceLines(
        {"it_fits_me_perfectly.mp3", "splendid.mp3", "gorgeous.mp3", "you_always_choose_best_for_me.mp3",
         "it_looks_perfect_on_me.mp3", "my_favourite_color.mp3", "classy.mp3", "i_look_different_now.mp3",
         "love_it_so_much.mp3", "wow_stunning.mp3"},
        10);
    return voices;
}

void MakeUpScene::toolPrecentAddVoice(Tool*) {
    playVoice(toolVoices());
}

void MakeUpScene::payCoins() {
    if (_currencyLayer)
        _currencyLayer->addVirtualCurrencyWithAction(AppHelper::randomI(2, 3), screenCentre());
}

void MakeUpScene::toolPrecentCallback(Tool* tool, float share) {
    if (!tool || share < kCoverageThreshold) return;
    toolPrecentAddVoice(tool);
    if (tool->getToolTag() == "remover") {
        removerData();
        return;
    }
    addData();
    tool->setPrecentEnable(false);
    payCoins();
}

void MakeUpScene::logicDone(engine::EventCustom* event) {
    auto* data = event ? static_cast<LogicData*>(event->getUserData()) : nullptr;
    Tool* tool = data ? data->tool : nullptr;
    if (!tool || !_toolPageControl) return;
    const engine::Vec2 place = _toolPageControl->getPageIndexByTool(tool);
    if (static_cast<int>(place.x) != 5) return;
    const int slot = static_cast<int>(place.y);
    if (tool->getPrecentEnable()) {
        addData();
        tool->setPrecentEnable(false);
        payCoins();
    }
    if (tool->getUseSprite()) tool->getUseSprite()->setVisible(false);
    engine::Bone* bone = _model ? _model->getBone(tool->getBoneName()) : nullptr;
    if (auto* canvas = bone ? dynamic_cast<SmearBone*>(bone->getDisplayRenderNode()) : nullptr) {
        canvas->clearSelf();
        canvas->setTarget("makeup/eyelashes/" + std::to_string(slot) + "/1.png");
        canvas->drawSelf();
    }
    for (int s = 2; s <= 7; ++s) {
        Tool* styled = _toolPageControl->getTool(6, s);
        if (auto* logic = styled ? dynamic_cast<Logic_10_Type*>(styled->getLogic()) : nullptr)
            logic->setType(slot);
    }
}

// The record and the captures

void MakeUpScene::eraseRecords(int page, int firstSlot, int lastSlot) {
    if (!_toolPageControl) return;
    for (int slot = firstSlot; slot <= lastSlot; ++slot)
        if (Tool* tool = _toolPageControl->getTool(page, slot)) _appliedItems.erase(tool->getTargetSort());
}

void MakeUpScene::addData() {
    if (!_currentTool) return;
    const int p = _curPage;
    if (p == 8 || p == 9)
        eraseRecords(p, 1, 8);
    else if (p == 3)
        eraseRecords(3, 1, 3);
    else if (p == 5)
        eraseRecords(5, 1, 5);
    const std::string category = _currentTool->getTargetSort();
    _appliedItems.erase(category);
    _appliedItems[category] = _chosenIndex;
    if (auto* particle = engine::ParticleSystemQuad::create(kFinishParticle)) {
        particle->setPosition(screenCentre());
        addChild(particle, 100);
    }
}

void MakeUpScene::removerData() {
    switch (_curPage) {
    case 3:
        eraseRecords(1, 1, 1);
        eraseRecords(2, 1, 1);
        eraseRecords(3, 1, 1);
        break;
    case 4:
        eraseRecords(4, 1, 2);
        break;
    case 6:
        eraseRecords(5, 1, 5);
        eraseRecords(6, 2, 7);
        break;
    case 7:
        eraseRecords(7, 1, 1);
        break;
    case 8:
    case 9:
        eraseRecords(_curPage, 1, 8);
        break;
    default:
        break;
    }
}

void MakeUpScene::saveData() {
    if (_appliedItems.empty()) return;
    // Each applied item is handed over once, however often the scene saves.
    _makeupIds.clear();
    auto* catalogue = IRCManager::getInstance();
    for (const auto& [category, index] : _appliedItems) {
        if (index == 0) continue;
        if (CSVItem* item = catalogue->findCSVItem(category, static_cast<int>(index)))
            _makeupIds.push_back(std::atoi(item->getID().c_str()));
    }
    bool done = false;
    if (!_makeupIds.empty()) {
        MatchRequireDataManager::getInstance()->setMakeupData(_makeupIds);
        CommonGuideManager::getInstance()->setPlayModule(SceneEnter::SCENE_MAKEUP);
        done = true;
    }
    MatchRequireDataManager::getInstance()->setMakeup(done);
}

void MakeUpScene::saveMakeup() {
    // A capture taken in the middle of a blink would lack the open eyes' make-up.
    unschedule("closeEyeAnimation");
    unschedule("openEyeAnimation");
    if (_model && _model->getBone("f_close_eye") &&
        _model->getBone("f_close_eye")->getDisplayManager()->getCurrentDisplayIndex() >= 0)
        openEyes();
    engine::Sprite* captures[2] = {saveMakeUpSprite(_saveBoneNames, 0, 0),
                                   saveMakeUpSprite(_saveBoneNamesBrow, 0, 0)};
    engine::Sprite* results[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; ++i) {
        if (!captures[i]) continue;
        captures[i]->setFlippedY(true);
        engine::RenderTexture* rt = AppHelper::captureNodeImage(captures[i], engine::Vec2(-220, -185), 0.2f);
        if (!rt) continue;
        results[i] = engine::Sprite::createWithTexture(rt->getTexture());
        results[i]->setBlendFunc({engine::gl::ONE, engine::gl::ONE_MINUS_SRC_ALPHA});
    }
    GameData::getInstance()->setMakeUpSprite(results[0]);
    GameData::getInstance()->setMakeUpSpriteBrow(results[1]);
}
