// The make-up scene's tool pages: the remover's table, the tray of ten pages, the page rules, the tools'
// badges and unlocks, coverage coins and the eyes that close while the eyelids are painted.

#include "Scene/MakeUpScene.h"
#include "Scene/MakeUpSceneShared.h"

#include "AppFramework/NodeExpanded/GridView.h"
#include "AppFramework/ScreenFit.h"
#include "AppFramework/TomzelLibrary/systemfunction/android/XNSystemFunction.h"
#include "Component/effect/MakeUpLogics.h"
#include "Component/helper/AppHelper.h"
#include "Component/runtimeLibs/tool_core/LogicData.h"
#include "Component/runtimeLibs/tool_core/Tool.h"
#include "Component/runtimeLibs/tool_core/ToolManager.h"
#include "Component/runtimeLibs/tool_core/ToolPageControl.h"
#include "Component/runtimeLibs/tool_effect/PaintLogics.h"
#include "Component/smearnode/SmearBone.h"
#include "ads/XNRewardManager.h"
#include "audio/XNAudioUtil.h"
#include "data/Coin.h"
#include "data/IRCManager.h"
#include "depends/module/makeup/SalonCoins.h"
#include "home/VirtualCurrencyLayer.h"
#include "rewards/DailyBoundsLayer.h"

#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cstdlib>

using engine::LogLevel;
using engine::logMessage;
using namespace makeupscene;

// The tables and the tray

void MakeUpScene::initLeftTable() {
    // The anchor is the middle of the right edge, so x = 0 puts the whole table beyond the left
    // side of the screen. showRemoverTable moves x to the table's own width, which brings its left
    // edge to 0.
    _leftTable = engine::Sprite::create(kLeftTable);
    _leftTable->setAnchorPoint({1, 0.5f});
    _leftTable->setPosition(0, 400);
    _leftTable->setVisible(false);
    addToContentLayer(_leftTable, 50, 0);
}

// Builds the remover by hand, as it is not taken from the tool table and stays the same across
// pages. Needs the left table and the model to exist already; pageChange then points it at the
// bones of the current page.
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
    // prepareRemover and toolBegin cast the logic to Logic_11_Remover. With a logic of another
    // class they would skip their setup without a message.
    _removerTool->setLogicCode(manager->addLogic("Logic_11_Remover"));
    _removerTool->setResponsePoint({0.5f, 0.55f});
    _removerTool->setDragPoint({0.64f, 0.55f});
    // The tag is how touchTool, toolEnd and toolPrecentCallback tell the remover from the painting
    // tools.
    _removerTool->setToolTag("remover");
    ToolBean bean;
    // The remover works on the model as it is at this moment; the bean holds this pointer.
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
    // Without pages the scene goes on with an empty tray, so the other methods check
    // _toolPageControl before using it.
    if (!_toolPageControl) return;
    _toolPageControl->setAnchorPoint({0.5f, 0});
    _toolPageControl->setPosition(_trayBackground->getContentSize().width * 0.5f, 130);
    _trayBackground->addChild(_toolPageControl, 50);
    _toolPageControl->setPage(1);
    _toolPageControl->setIndicate(kPageDot, kPageDotSelected);
    _toolPageControl->setIndicateOffsetY(-9);

    // Each step depends on the one before. A canvas is only found through a logic and a logic only
    // through a tool, so brow is known to be set once canvas is.
    Tool* brow = _toolPageControl->getTool(2, 1);
    auto* logic = brow ? dynamic_cast<Logic_12*>(brow->getLogic()) : nullptr;
    SmearBone* canvas = logic ? logic->getCanvas() : nullptr;
    if (!canvas) return;
    // The brow canvas starts with the whole brow drawn on it. It has to be emptied before the
    // image is drawn, and the brush is set last so that later strokes use the tool's own brush.
    canvas->clear(0, 0, 0, 0);
    canvas->setTarget(kBrowImage);
    logMessage(LogLevel::Debug, kTag, "l->m_sDaubTargetPath====>%s", logic->getTargetPath().c_str());
    canvas->drawSelf();
    canvas->setPaint(brow->getToolBean()->brushPath, SmearNode::PAINT);
    // Lines the canvas up with the brow bone, so that the drawn brow lies where the model has it.
    if (engine::Bone* bone = _model->getBone("f_brow"))
        canvas->setPosition(bone->getWorldInfo()->x, bone->getWorldInfo()->y);
}

void MakeUpScene::showRemoverTable() {
    // Moving between two pages that both use the remover leaves the table where it is and does not
    // replay the slide.
    if (!_leftTable || _leftTable->isVisible()) return;
    _leftTable->stopAllActions();
    _leftTable->setVisible(true);
    _leftTable->runAction(
        engine::MoveTo::create(0.15f, engine::Vec2(_leftTable->getContentSize().width, 400)));
}

void MakeUpScene::hideRemoverTable() {
    if (!_leftTable || !_leftTable->isVisible()) return;
    _leftTable->stopAllActions();
    // Hiding waits for the end of the slide, or the table would vanish on the spot.
    _leftTable->runAction(engine::Sequence::create(engine::MoveTo::create(0.15f, engine::Vec2(0, 400)),
                                                   engine::Hide::create()));
}

// Pages

void MakeUpScene::pageChange(long pageNumber) {
    // Resets what belongs to the old page, then prepares the remover and the side table for the
    // new one. The page is passed on as an argument because _curPage still holds the old value
    // until the last line.
    const int page = static_cast<int>(pageNumber);
    _chosenIndex = 1;
    MakeUpLayer::pageChange(page);
    auto* manager = ToolManager::getInstance();
    // A tool remembered from the previous page must not stay active on this one. Pages 1, 5 and 10
    // do not remember a tool at all.
    manager->clearSavedTool();
    manager->setShouldSavedTool(page != 1 && page != 5 && page != 10);
    // Only page 4 works on closed eyes, so on other pages those bones must not stay over the face.
    if (page != 4) hideClosedEyes();
    // The last page turns the next button into a done button, and going back to an earlier page
    // turns it into next again.
    if (page == 10)
        renameBarButton("btn_next", "btn_done", "btn_done.png", true);
    else
        renameBarButton("btn_done", "btn_next", "btn_next.png", true);
    prepareRemover(page);
    // The same three pages have no use for the remover, so its table leaves the screen.
    if (page == 1 || page == 5 || page == 10)
        hideRemoverTable();
    else
        showRemoverTable();
    _curPage = page;
}

// Points the remover at what the page's tools paint. It collects their bone names, resets the
// remover's logic and measures coverage over the first usable bone.
void MakeUpScene::prepareRemover(int page) {
    if (!_removerTool || !_toolPageControl) return;
    std::vector<std::string> bones;
    // Slots are read until one is missing, so a page may have any number of tools but no gap
    // between them.
    for (int slot = 1;; ++slot) {
        Tool* tool = _toolPageControl->getTool(page, slot);
        if (!tool) break;
        bones.push_back(tool->getBoneName());
    }
    if (auto* logic = dynamic_cast<Logic_11_Remover*>(_removerTool->getLogic())) {
        // Canvases and bones of the previous page are dropped, or the remover would go on wiping
        // make-up that does not belong to this page.
        logic->getCanvases().clear();
        logic->getPendingBones() = bones;
        // On page 2 the remover paints instead of erasing: toolBegin gives its canvases the brow
        // image, so wiping brings the original brow back.
        logic->setPaintType(page == 2 ? SmearNode::PAINT : SmearNode::ERASE);
    }
    _removerTool->setPrecentEnable(true);
    _removerTool->setPrecentDelegate([this](Tool* tool, float share) { toolPrecentCallback(tool, share); });
    std::string first = bones.empty() ? std::string() : bones.front();
    // A name made of one space stands for a tool without a bone. With the names " " and "lip" the
    // second one is used; a lone " " stays as it is.
    if (first == " " && bones.size() > 1) first = bones[1];
    setCoverageRect(_removerTool, firstBone(first));
}

// Coverage is measured in a box of 136 by 48 that starts at the bone's position and reaches right
// and up from it. An unknown bone leaves the tool's earlier box in place.
void MakeUpScene::setCoverageRect(Tool* tool, const std::string& boneName) {
    if (!_model || boneName.empty()) return;
    engine::Bone* bone = _model->getBone(boneName);
    if (!bone || !bone->getBoneData()) return;
    // The bone data is relative to the model, so it is converted to world space first.
    const engine::Vec2 origin =
        _model->convertToWorldSpace(engine::Vec2(bone->getBoneData()->x, bone->getBoneData()->y));
    tool->setPrecentRect(engine::Rect(origin.x, origin.y, 136, 48));
}

// Tool rules

void MakeUpScene::toolAdded(Tool* tool) {
    // Looks up the tool's categories in the catalogue and hangs on the badge that fits: kind 1 is
    // unlocked by a video, kind 6 by the daily layer, kind 2 by coins. The tag given to a badge
    // matters more than its picture, since touchTool and toolCanNotUse go by the tag.
    if (!tool) return;
    auto* catalogue = IRCManager::getInstance();
    const engine::Size size = tool->getContentSize();
    for (const char* key : {"coin", "sort"}) {
        const std::string category = tool->getConfigData(key);
        if (category.empty()) continue;
        const int kind = catalogue->isFree(category, 0);
        if (kind == 1) {
            XNSystemFunction system;
            // The picture is picked from the network state at the moment the tool is added.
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
            // Costs are negative numbers, so -200 gets a price badge. A kind 2 category with 0 or
            // more costs nothing and falls through to the next branch.
            tool->addChild(badge, kBadgeZ, kTagDaily);
        } else if (kind == 2 && catalogue->getVGC(category, 0) < 0) {
            if (engine::Sprite* badge =
                    saloncoins::addPriceBadge(tool, catalogue->getVGC(category, 0), 0.45f,
                                              {size.width * 0.5f, size.height * 0.2f}, kBadgeZ))
                _coinBadges.pushBack(badge);
        } else if (kind == 2) {
            // Free tools of kind 2 earn coins instead of costing them, so their strokes are
            // measured and reported to toolPrecentCallback.
            tool->setPrecentEnable(true);
            tool->setPrecentDelegate([this](Tool* t, float share) { toolPrecentCallback(t, share); });
            setCoverageRect(tool, firstBone(tool->getBoneName()));
        }
    }
}

bool MakeUpScene::touchTool(Tool* tool) {
    if (!tool) return false;
    // The remover closes the eyes as soon as it is touched on page 4, so that the painted eyelids
    // are in view before wiping starts.
    if (_curPage == 4 && tool->getToolTag() == "remover") closeEyes();
    // One badge is enough to refuse the tool. Removing the badge is therefore what unlocks it; no
    // other flag is kept.
    for (int tag : {kTagLock, kTagVideo, kTagCoin, kTagGame, kTagDaily})
        if (tool->getChildByTag(tag)) return false;
    return true;
}

// Decides what a refused tool leads to. The tags are tested in the order lock, video, daily, coin,
// and the first one found wins.
void MakeUpScene::toolCanNotUse(Tool* tool) {
    if (!tool) return;
    if (tool->getChildByTag(kTagLock)) {
        XNSystemFunction system;
        system.popAlertDialog(kNoVideo, "");
        ToolManager::getInstance()->clearSavedTool();
    } else if (tool->getChildByTag(kTagVideo)) {
        const std::string category = tool->getConfigData("sort");
        if (category.empty()) return;
        // Kept in a member because the ad starts only after this method has returned.
        _rewardTool = tool;
        playEffect(kUnlockSound);
        if (auto* particle = engine::ParticleSystemQuad::create(kUnlockParticle)) {
            particle->setPosition(tool->getOriginDefault());
            tool->addChild(particle, kBadgeZ);
        }
        // The quarter of a second lets the sound and particles start before the ad covers the
        // screen. The category is captured by value, as the local is gone by the time the callback
        // runs.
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
        // The middle of the tool in world space, used for the price text, the purchase and the
        // feedback alike.
        const engine::Vec2 point = tool->convertToWorldSpace(
            engine::Vec2(tool->getContentSize().width / 2, tool->getContentSize().height / 2));
        const std::string category = tool->getConfigData("sort");
        auto* catalogue = IRCManager::getInstance();
        const int price = catalogue->getVGC(category, 0);
        auto feedback = [this, point] { unlockFeedback(point); };
        // Buying takes two taps. The first remembers the tool and shows its price, and only a
        // second tap on the same tool spends coins.
        if (tool != _buyTool) {
            _buyTool = tool;
            if (_currencyLayer)
                _currencyLayer->showConfirmTextOrGoShop(price, point, {0.5f, 0.5f},
                                                        engine::TextHAlignment::RIGHT,
                                                        engine::TextVAlignment::BOTTOM);
            // The price is negative and is added, not subtracted. At a price of -200, a balance of
            // 250 leaves 50 and the purchase goes ahead, while 150 gives -50 and goes to the next
            // branch.
            feedback();
        } else if (Coin::getInstance()->getCoin() + price >= 0) {
            // If the purchase fails the badge stays, and with it the lock.
            if (!saloncoins::buy(category, 0, price, _currencyLayer, point)) return;
            // Once the badge is off the tool, touchTool lets it through; it also leaves the list
            // so that the list holds only badges still shown.
            _coinBadges.eraseObject(badge);
            // While the text is still showing, further taps do not put up another one.
            badge->removeFromParent();
        } else if (_currencyLayer && !_currencyLayer->isShowingConfirmText()) {
            _currencyLayer->showConfirmTextOrGoShop(price, point, {1, 0.5f}, engine::TextHAlignment::RIGHT,
                                                    engine::TextVAlignment::BOTTOM);
            feedback();
        }
    }
}

// Goes by the page the tool belongs to, which need not be the page on display.
bool MakeUpScene::onPage(Tool* tool, std::initializer_list<int> pages) const {
    if (!_toolPageControl || !tool) return false;
    const int page = static_cast<int>(_toolPageControl->getPageIndexByTool(tool).x);
    for (int p : pages)
        if (p == page) return true;
    return false;
}

// Prepares a stroke: it stops the blinking, closes the eyes where needed, picks the variant from
// the tool's slot and shows a first-use hint. The base class takes over last, when the logic
// already has its index.
void MakeUpScene::toolBegin(Tool* tool) {
    if (!tool) return;
    _currentTool = tool;
    engine::Vec2 place = _toolPageControl ? _toolPageControl->getPageIndexByTool(tool) : engine::Vec2();
    // This is the tool's own page. The remover belongs to no page of the tray, so rules about it
    // use the page on display instead.
    const int page = static_cast<int>(place.x);
    const int slot = static_cast<int>(place.y);
    // Stops the repeating blink that toolEnd starts, so that it does not move the eyelids during a
    // stroke.
    unschedule(kBlinkKey);
    if (_curPage == 4) closeEyes();
    // Adds a hint that blinks three times in one second and then removes itself. If the bone has
    // no display node, the offset is measured from the model's origin.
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
    // Page 2 is where prepareRemover set the remover to paint, and this is the image it paints
    // with.
    if (tool == _removerTool && trayPage == 2) {
        if (auto* logic = dynamic_cast<Logic_11_Remover*>(tool->getLogic()))
            for (SmearBone* canvas : logic->getCanvases())
                canvas->setTarget(kBrowImage);
    } else if (page == 8 || page == 9) {
        // On these pages the slot is the variant: the tool in slot 3 uses index 3.
        if (auto* logic = dynamic_cast<Logic_MakeUp*>(tool->getLogic())) logic->updateIndex(slot);
        logMessage(LogLevel::Debug, kTag, "(int)pageIndex.y=====>%d", slot);
    } else if (page == 6 && slot != 1 && slot != 8) {
        // Slots 2 to 5 pass on their own number, while 6 and 7 start again and become 1 and 2.
        if (auto* logic = dynamic_cast<Logic_10_Type*>(tool->getLogic()))
            logic->updateIndex(slot > 5 ? slot - 5 : slot);
    } else if (page == 2 && _firstBrowTip) {
        // The flag is cleared before the hint is shown, so it appears at most once per scene, even
        // if its image fails to load.
        _firstBrowTip = false;
        tipSprite("content/spa/tp/meimaoxuxian.png", "brow", 1.0f, "f_brow", {10, 0});
    } else if (_curPage == 3 && _firstEyeshadowTip) {
        _firstEyeshadowTip = false;
        tipSprite("content/makeup/eyeshadow_indicate.png", "tool_tips", 1.0f, "eyeliner", {20, 10});
    } else if (page == 4 && _firstEyelineTip) {
        _firstEyelineTip = false;
        tipSprite("content/makeup/eyelash_indicate.png", "tool_tips", 1.4f, "close_eyeshadow", {40, -30});
    }
    // Coverage is counted for each stroke separately; what an earlier stroke covered does not add
    // up.
    tool->setPrecentCount(0);
    MakeUpLayer::toolBegin(tool);
}

// Hides the grid when the finger comes over the right table, so that the part of the face behind
// it can be reached.
void MakeUpScene::toolMove(Tool* tool) {
    MakeUpLayer::toolMove(tool);
    if (!tool || !_rightTable || !tool->getCurrentTouch()) return;
    const engine::Vec2 a = _rightTable->convertToWorldSpace(engine::Vec2::ZERO);
    const engine::Vec2 b = _rightTable->convertToWorldSpace(
        engine::Vec2(_rightTable->getContentSize().width, _rightTable->getContentSize().height));
    // Built from two opposite corners. Taking the smaller coordinates and the absolute differences
    // keeps the size positive even if the table is mirrored: corners at x 600 and 400 give a box
    // from 400 with width 200.
    const engine::Rect box(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    if (box.containsPoint(tool->getCurrentTouch()->getLocation())) hideGrid();
}

void MakeUpScene::toolEnd(Tool* tool) {
    MakeUpLayer::toolEnd(tool);
    if (!tool) return;
    // toolPrecentCallback switches coverage off once a stroke has paid. Switching it on here lets
    // the next stroke earn again.
    tool->setPrecentEnable(true);
    // A stroke that paid switched coverage off before its end, so its cells are still marked: clear them, or
    // the next stroke over the same place could never pay.
    tool->precentEnd();
    if (_curPage == 4) openEyes();
    const int trayPage = _toolPageControl ? _toolPageControl->getCurPageIndex() : 0;
    // Pages with no grid to bring back. Leaving early also means that the blink timer is not
    // started again.
    const bool quietPage = trayPage == 1 || trayPage == 5 || trayPage == 6 || trayPage == 8 || trayPage == 9;
    if (quietPage || tool->getToolTag() == "remover") return;
    // Only the table has to slide in, because hideGrid left the grid at its place inside it. The
    // items are filled in before the grid becomes visible.
    if (_gridView && _rightTable && !_gridView->isVisible()) {
        changeShownGridData();
        _rightTable->stopAllActions();
        _rightTable->runAction(engine::Sequence::create(engine::Show::create(),
                                                        engine::MoveTo::create(0.15f, _rightTableInPos)));
        _gridView->setVisible(true);
    }
    // The eyes blink every five seconds between strokes, except on page 10, where the timer is
    // taken off.
    if (trayPage < 10)
        schedule([this](float dt) { updateEyeImage(dt); }, 5.0f, kBlinkKey);
    else
        unschedule(kBlinkKey);
}

void MakeUpScene::toolClick(Tool* tool) {
    MakeUpLayer::toolClick(tool);
}

// Finds the tool by comparing it with slots 1 to 7 of the page and uses the slot as the variant
// index. Returns false if the tool is not there, its logic is of another class or there are no
// pages.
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

// Coverage coins

void MakeUpScene::payCoins() {
    // Without a currency layer nothing is paid, and the stroke or item that earned the coins still
    // counts.
    if (_currencyLayer)
        _currencyLayer->addVirtualCurrencyWithAction(AppHelper::randomI(2, 3), screenCentre());
}

// Called with the share of the box that a stroke has covered, and does nothing below the
// threshold. The remover takes records away and earns nothing, while other tools add records and
// pay.
void MakeUpScene::toolPrecentCallback(Tool* tool, float share) {
    if (!tool || share < kCoverageThreshold) return;
    toolPrecentAddVoice(tool);
    if (tool->getToolTag() == "remover") {
        removerData();
        return;
    }
    addData();
    // Keeps the rest of this stroke from paying again; toolEnd switches coverage back on.
    tool->setPrecentEnable(false);
    payCoins();
}

// Handles page 5, where an item counts as applied when its logic reports that it is done and not
// when enough is covered. It pays, puts the chosen lashes on the face and passes the style on to
// page 6.
void MakeUpScene::logicDone(engine::EventCustom* event) {
    auto* data = event ? static_cast<LogicData*>(event->getUserData()) : nullptr;
    Tool* tool = data ? data->tool : nullptr;
    if (!tool || !_toolPageControl) return;
    const engine::Vec2 place = _toolPageControl->getPageIndexByTool(tool);
    if (static_cast<int>(place.x) != 5) return;
    const int slot = static_cast<int>(place.y);
    // The coverage switch doubles as a mark for not yet paid, so repeated events within one use
    // pay once.
    if (tool->getPrecentEnable()) {
        addData();
        tool->setPrecentEnable(false);
        payCoins();
    }
    if (tool->getUseSprite()) tool->getUseSprite()->setVisible(false);
    engine::Bone* bone = _model ? _model->getBone(tool->getBoneName()) : nullptr;
    if (auto* canvas = bone ? dynamic_cast<SmearBone*>(bone->getDisplayRenderNode()) : nullptr) {
        // The old lashes are wiped first, or both styles would show. Slot 3, for example, then
        // draws makeup/eyelashes/3/1.png.
        canvas->clearSelf();
        canvas->setTarget("makeup/eyelashes/" + std::to_string(slot) + "/1.png");
        canvas->drawSelf();
    }
    // The tools in slots 2 to 7 of page 6 work on the style chosen here. They take the type from
    // this loop and their index from toolBegin.
    for (int s = 2; s <= 7; ++s) {
        Tool* styled = _toolPageControl->getTool(6, s);
        if (auto* logic = styled ? dynamic_cast<Logic_10_Type*>(styled->getLogic()) : nullptr)
            logic->setType(slot);
    }
}

// Eyes

void MakeUpScene::closeEyes() {
    // Swaps two sets of bones. openEyes must stay the exact reverse, or a bone would remain shown
    // or hidden after the eyes open.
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

// Unlike openEyes it leaves the open-eye bones alone, so it changes nothing else when the page
// changes.
void MakeUpScene::hideClosedEyes() {
    for (const char* bone : kClosedEyes)
        AppHelper::hideBone(_model, bone);
}

// One blink: the eyes close after 0.1 seconds and open 0.1 seconds later. The second timer is
// started inside the first, so that opening always follows closing.
void MakeUpScene::updateEyeImage(float) {
    scheduleOnce(
        [this](float) {
            closeEyes();
            scheduleOnce([this](float) { openEyes(); }, 0.1f, "openEyeAnimation");
        },
        0.1f, "closeEyeAnimation");
}
