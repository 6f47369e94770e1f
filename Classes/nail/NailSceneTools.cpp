// The nail salon's paint tools and their tray, the tool manager's callbacks with the unlocks, the remover and
// the brush size slider.
#include "nail/NailScene.h"
#include "nail/NailSceneShared.h"

#include "AppFramework/ScreenFit.h"
#include "AppFramework/TomzelLibrary/systemfunction/android/XNSystemFunction.h"
#include "Component/helper/AppHelper.h"
#include "Component/runtimeLibs/tool_core/LogicData.h"
#include "Component/runtimeLibs/tool_core/Tool.h"
#include "Component/runtimeLibs/tool_core/ToolManager.h"
#include "Component/runtimeLibs/tool_core/ToolScrollControl.h"
#include "Component/smearnode/SmearNode.h"
#include "ads/XNRewardManager.h"
#include "audio/XNAudioUtil.h"
#include "data/Coin.h"
#include "data/IRCManager.h"
#include "home/VirtualCurrencyLayer.h"
#include "nail/NailItem.h"
#include "nail/NailPaintLogics.h"
#include "utils/FileUtility.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/Slider.h"

#include <cstdio>
#include <cstdlib>

using engine::LogLevel;
using engine::logMessage;
using namespace nailscene;

namespace {

constexpr const char* kPriceFont = "ui_public/cuyuanjianti.ttf";
constexpr const char* kPromptImage = "ui_public/public/hint/hand_2.png";
// createTool writes this flag for the row being built and toolBegin reads it back to pick the
// folder for the brush head, so both must use the same key.
constexpr const char* kToolColorKey = "KEY_TOOL_COLOR";
// The three flags from here to the hint key are read with a default of true, so a tip appears on a
// fresh install and stays on until the matching gesture stores false.
constexpr const char* kPureTipKey = "KEY_SHOW_PURE_TIP";
constexpr const char* kBlingTipKey = "KEY_SHOW_BLING_TIP";
constexpr const char* kHintKey = "KEY_SHOW_HINT";
constexpr const char* kRemoverTable = "res-normal/content/Nail/nail_table_sub.png";
constexpr const char* kSizePrompt = "res-normal/content/Nail/sizerompt.png";
constexpr const char* kKnobImage = "ui_public/nail/btn_adjust_d.png";
// Only the hidden height is fixed here; the hidden x comes from the table's own width in
// hideRemoverTable.
constexpr float kRemoverShownX = 0, kRemoverShownY = 600, kRemoverHiddenY = 450;

// What differs between the polish and the glitter tools.
struct PaintKind {
    // Doubles as a folder name: updateToolImage puts it into its image paths, and the unlock
    // lookups and _chosenMap use it as a key. Renaming a tag means changing all of these together.
    const char* tag;
    // The number of images in this folder decides how many tools the row gets.
    const char* folder;
    const char* normal;
    const char* use;
    const char* particle;
    // A pattern for format, with one %d that takes the tool's number counted from 1.
    const char* target;
};

// The two records are built once and live until the program ends, so callers may keep the
// reference.
const PaintKind& paintKind(bool colour) {
    static const PaintKind polish{"colortool",
                                  "res-normal/content/Nail/color",
                                  "res-normal/content/Nail/colortool/purecolor_d.png",
                                  "res-normal/content/Nail/colortool/1_5.png",
                                  "particle/paint_1.plist",
                                  "res-normal/content/Nail/color/%d.png"};
    static const PaintKind glitter{"blingtool",
                                   "res-normal/content/Nail/bling_color",
                                   "res-normal/content/Nail/blingtool/blingcolor_d.png",
                                   "res-normal/content/Nail/blingtool/1_5.png",
                                   "particle/paint_heart.plist",
                                   "res-normal/content/Nail/bling_color/%d.png"};
    return colour ? polish : glitter;
}

// The pattern must hold a %s followed by a %d, in that order.
// "res-normal/content/Nail/%s/%d_4.png" with "colortool" and 3 gives
// "res-normal/content/Nail/colortool/3_4.png". A result longer than 255 characters is cut off.
std::string format(const char* pattern, const std::string& text, int n) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, pattern, text.c_str(), n);
    return buffer;
}

// Takes a pattern with a single %d and has the same limit of 255 characters.
std::string format(const char* pattern, int n) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, pattern, n);
    return buffer;
}

engine::UserDefault* store() {
    return engine::UserDefault::getInstance();
}

// The effect and logic names of a tool, in the tool manager's order: default, before, using, after, click,
// logic.
struct Looks {
    const char* effects[5];
    const char* logic;
};

// Registers each name with the manager and stores what comes back in the tool. Both callers do
// this before registerTool and before they ask the tool for its logic, which depends on the name
// given here.
void setLooks(Tool* tool, const Looks& looks) {
    auto* manager = ToolManager::getInstance();
    tool->setDefaultState(manager->addDefaultEffect(looks.effects[0]));
    tool->setBeforeState(manager->addBeforeEffect(looks.effects[1]));
    tool->setUsingState(manager->addUsingEffect(looks.effects[2]));
    tool->setAfterState(manager->addAfterEffect(looks.effects[3]));
    tool->setClickState(manager->addClickEffect(looks.effects[4]));
    tool->setLogicCode(manager->addLogic(looks.logic));
}

// A sprite of the image centred on the parent.
engine::Sprite* addCentred(engine::Node* parent, const std::string& image, const std::string& name = "") {
    // A missing parent or an image that cannot be loaded gives null and adds nothing.
    // updateToolImage ignores the result, so a tool with a missing picture still works without
    // that layer.
    if (!parent) return nullptr;
    auto* sprite = engine::Sprite::create(image);
    if (!sprite) return nullptr;
    sprite->setPosition(parent->getContentSize().width / 2, parent->getContentSize().height / 2);
    if (!name.empty()) sprite->setName(name);
    parent->addChild(sprite);
    return sprite;
}

// The first descendant of the node that is a sprite with the name.
engine::Sprite* findSprite(engine::Node* node, const std::string& name) {
    // Searches depth first: a child is tested, then everything below it, then the next sibling.
    // The starting node itself is not tested, and it must not be null.
    for (engine::Node* child : node->getChildren()) {
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child); sprite && child->getName() == name)
            return sprite;
        if (engine::Sprite* inner = findSprite(child, name)) return inner;
    }
    return nullptr;
}

} // namespace

// The tray

void NailScene::showPaintTool(const std::string& type) {
    // These three calls come before the tray lookup, so the remover and the slider appear even
    // when the tab bar has no tray to fill.
    hideGrid();
    showRemoverTable();
    showSlider();
    engine::Node* table = findInTabBar(kTrayName);
    if (!table) {
        logMessage(LogLevel::Warn, kTag, "the tab bar has no %s", kTrayName);
        return;
    }
    // The tray is kept between calls and only refilled, for example when switching from polish to
    // glitter; hidePaintTool clears the pointer, after which a new one is made here.
    if (!_paintTray) {
        const engine::Size size(appFramework::SCREEN_SIZE.width, 200);
        _paintTray = ToolScrollControl::create(size);
        if (!_paintTray) return;
        // The row is made as tall as the screen; it takes touches only where it stands, so that the cotton
        // pad and the stickers above it can be dragged sideways without scrolling the row.
        _paintTray->setContentSize(size);
        // A brush taken out of its bottle is drawn over the nail, far above the row.
        _paintTray->setClippingEnabled(false);
        _paintTray->setAnchorPoint(engine::Vec2(0.5f, 0));
        table->addChild(_paintTray, 50);
    }
    // The old listener is taken off while the row is emptied and refilled. The new one is set
    // further down, once the first and last tools are known.
    _paintTray->addEventListener(nullptr);
    _paintTray->setPosition(table->getContentSize().width * 0.5f, 230);
    _paintTray->clearTools();
    ToolManager::getInstance()->clearSavedTool();
    // The lists refer to badges on the tools just cleared, so they are emptied along with the row;
    // toolAdded fills them again.
    _toolLockBadges.clear();
    _toolVideoBadges.clear();
    _toolCoinBadges.clear();
    // Only the exact text "color" selects the polish; any other type gives the glitter row.
    const engine::Vector<Tool*> tools = createSubTools(type == "color");
    for (Tool* tool : tools) {
        // The tool must be in the tray before toolAdded runs, because toolAdded asks for its world
        // position, which is worked out through its parents.
        _paintTray->addTool(tool);
        toolAdded(tool);
    }
    engine::ui::Layout* inner = _paintTray->getInnerContainer();
    // Only the width is widened for scrolling; the height stays as the tray set it.
    _paintTray->setInnerContainerSize(engine::Size(kTrayInnerWidth, inner->getContentSize().height));
    // The ends of the row are found by tag, 1 for the first and the tool count for the last: with
    // 24 tools, tags 1 and 24. The scroll code depends on the tools carrying these tags.
    _trayFirstTool = _paintTray->getInnerContainer()->getChildByTag(1);
    _trayLastTool = _paintTray->getInnerContainer()->getChildByTag(static_cast<int>(tools.size()));
    // The container's x is stored after the update, so the update still runs with the earlier
    // value in _trayLastContainerX.
    _paintTray->addEventListener([this](engine::Ref*, engine::ui::ScrollView::EventType) {
        udpateItemPositionAndScale();
        if (_paintTray) _trayLastContainerX = _paintTray->getInnerContainer()->getPositionX();
    });
    // The tools move right by half the inner width and the container moves left by the same
    // amount, so the two shifts cancel on screen. A tool at x 0 lands at half inside the
    // container, and half - half = 0 in the tray. This leaves room to scroll both ways from the
    // starting view.
    const float half = kTrayInnerWidth / 2;
    for (engine::Node* child : inner->getChildren())
        child->setPositionX(child->getPositionX() + half);
    inner->setPosition(-half, 0);
    _trayLastContainerX = -half;
    // The button groups are swapped before the tab bar slides in, so the slide already shows the
    // tray's group.
    if (engine::Node* group = findInTabBar("btn_1")) group->setVisible(false);
    if (engine::Node* group = findInTabBar("btn_2")) group->setVisible(true);
    playTabBar("in");
}

void NailScene::hidePaintTool(bool withRemover) {
    // With false the cotton pad stays out while the tray and the slider go.
    if (withRemover) hideRemoverTable();
    hideSlider();
    if (_paintTray) {
        // The end tools are children of the tray and leave with it, so their pointers are cleared
        // too. The null tray pointer is what makes the next showPaintTool build a new one.
        _paintTray->removeFromParent();
        _paintTray = nullptr;
        _trayFirstTool = nullptr;
        _trayLastTool = nullptr;
    }
    ToolManager::getInstance()->clearSavedTool();
}

engine::Vector<Tool*> NailScene::createSubTools(bool colour) {
    engine::Vector<Tool*> tools;
    // The images have to be numbered from 1 without gaps, since tool i asks for number i + 1: 12
    // files give tools 1 to 12. A tool that cannot be created is left out and the rest of the row
    // is still built.
    const int count = FileUtility::getImgFileCount(paintKind(colour).folder);
    for (int i = 0; i < count; ++i)
        if (Tool* tool = createTool(i, colour)) tools.pushBack(tool);
    return tools;
}

Tool* NailScene::createTool(int i, bool colour) {
    const PaintKind& kind = paintKind(colour);
    // Written again for each tool, but a row holds one kind only, so after the loop the flag
    // describes the whole row.
    store()->setBoolForKey(kToolColorKey, colour);
    store()->flush();
    Tool* tool = Tool::create(kind.normal, "", kind.use);
    if (!tool) return nullptr;
    auto* manager = ToolManager::getInstance();
    setLooks(tool, {{"NailDefault_1", "none", "NailUse_1", "NailAfter_1", "NailClick_1"}, "NailLogic_1"});
    // Images and unlock entries count from 1 while the loop counts from 0. The page index carries
    // this number to toolAdded, toolBegin and the purchase.
    const int n = i + 1;
    tool->setToolPageIndex(n);
    tool->setResponsePoint(engine::Vec2(0.5f, 0.3f));
    tool->setDragPoint(engine::Vec2(0.5f, 0.9f));
    tool->setActionPoint(engine::Vec2(0.5f, 0.3f));
    tool->setToolTag(kind.tag);
    ToolBean bean;
    bean.node = getModelNode();
    bean.particle = kind.particle;
    bean.brushPath = "content/Nail/solid_brush_120.png";
    bean.soundLoop = "sounds/tool/cotton_use.mp3";
    bean.soundClick = "sounds/tool/tweezers_pick.mp3";
    tool->setLogicData(bean);
    // Registration comes after the looks and the bean are set, and the logic object is fetched
    // only after it.
    manager->registerTool(tool);
    if (auto* logic = dynamic_cast<NailLogic_1*>(tool->getLogic())) {
        // The tool is tied to the nail that is current when the row is built, or to none if there
        // is no nail. A change of nail has to hand the logic its new smear node.
        logic->setSmearNode(_currentNail ? _currentNail->getSmearNode() : nullptr);
        logic->setPowderEnable(false);
        // Tool 3 of the polish row paints with "res-normal/content/Nail/color/3.png".
        logic->setPatternTarget(format(kind.target, n));
    }
    updateToolImage(tool, n, colour);
    return tool;
}

// Dresses the tool's sprites with numbered pictures. For polish number 3, 3_4.png goes on the
// normal sprite, 3_2.png on the selected one, and the shared head 1_5.png with 3_1.png on the one
// in use.
void NailScene::updateToolImage(Tool* tool, int n, bool colour) {
    if (!tool) return;
    const std::string tag = tool->getToolTag();
    addCentred(tool->getNormalSprite(), format("res-normal/content/Nail/%s/%d_4.png", tag, n));
    // The name lets toolBegin find this sprite and change its picture. It is added before the
    // numbered picture on the same sprite, so it is drawn beneath it.
    addCentred(tool->getUseSprite(), paintKind(colour).use, "head");
    addCentred(tool->getSelectSprite(), format("res-normal/content/Nail/%s/%d_2.png", tag, n));
    addCentred(tool->getUseSprite(), format("res-normal/content/Nail/%s/%d_1.png", tag, n));
}

void NailScene::toolAdded(Tool* tool) {
    if (!tool) return;
    const std::string tag = tool->getToolTag();
    if (tag != "colortool" && tag != "blingtool") return;
    const char* tipKey = tag == "colortool" ? kPureTipKey : kBlingTipKey;
    // This runs for each tool in the row, but showSmearPrompt keeps a single prompt, so a new hand
    // starts from the first tool added and later calls only leave it showing.
    if (store()->getBoolForKey(tipKey, true)) {
        const engine::Vec2 screen(appFramework::SCREEN_SIZE.width / 2, appFramework::SCREEN_SIZE.height / 2);
        showSmearPrompt(worldCentre(tool), screen);
    }
    const int n = tool->getToolPageIndex();
    // 1 means the tool is opened by a video and 2 that it is bought with coins. Any other value
    // adds no badge, and touchTool then lets the tool be used.
    const int kind = IRCManager::getInstance()->isFree(tag, n);
    const engine::Vec2 at(tool->getContentSize().width * 0.5f, tool->getContentSize().height * 0.3f);
    if (kind == 1) {
        XNSystemFunction system;
        // The network only decides the picture. The badge gets the video tag either way, so the
        // tool counts as locked online and offline.
        auto* badge = engine::Sprite::create(system.checkNetworkAvailable() ? kVideoBadge : kLockBadge);
        if (!badge) return;
        badge->setPosition(at);
        badge->setScale(0.5f);
        badge->setTag(kTagVideo);
        tool->addChild(badge, 100);
        _toolVideoBadges.pushBack(badge);
        updateToolRewardLock(badge);
    } else if (kind == 2) {
        auto* badge = engine::Sprite::create(kCoinBadge);
        if (!badge) return;
        badge->setPosition(at);
        badge->setScale(0.5f);
        badge->setTag(kTagCoin);
        const int price = IRCManager::getInstance()->getVGC(tag, n);
        // Prices are negative because they are added to the balance, so the label drops the sign:
        // -200 is shown as 200.
        if (auto* label = engine::Label::createWithTTF(std::to_string(std::abs(price)), kPriceFont, 62)) {
            label->setName("coin_num");
            label->setTextColor(engine::Color4B::WHITE);
            label->setPosition(badge->getContentSize().width * 0.5f, badge->getContentSize().height * 0.15f);
            badge->addChild(label);
        }
        tool->addSlefChild(badge, false);
        badge->setLocalZOrder(65535);
        // toolCanNotUse takes the badge out of this list again once the tool has been bought.
        _toolCoinBadges.pushBack(badge);
    }
}

void NailScene::showSmearPrompt(const engine::Vec2& from, const engine::Vec2& to) {
    // An existing prompt is shown again and continues its loop; from and to are ignored in that
    // case.
    if (engine::Node* prompt = getUILayer()->getChildByTag(kSmearPromptTag)) {
        prompt->setVisible(true);
        prompt->resume();
        return;
    }
    auto* prompt = engine::Sprite::create(kPromptImage);
    if (!prompt) return;
    // The picture's top left corner is the point that travels from the tool to the target.
    prompt->setAnchorPoint(engine::Vec2(0, 1));
    prompt->setPosition(from);
    addToUILayer(prompt, 120, kSmearPromptTag);
    // One round lasts 2.5 seconds: a glide of 1 second, an instant jump back to the start, then
    // 1.5 seconds hidden before the hand reappears. The jump comes before the fade, and both take
    // no time, so the way back is not seen.
    prompt->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::MoveTo::create(1.0f, to), engine::MoveTo::create(0, from), engine::FadeOut::create(0),
        engine::DelayTime::create(1.5f), engine::FadeIn::create(0))));
}

void NailScene::removeSmearPrompt() {
    // Removing the prompt, unlike hiding it, means toolEnd has nothing to bring back; only
    // showSmearPrompt can make a new one.
    if (engine::Node* prompt = getUILayer()->getChildByTag(kSmearPromptTag)) prompt->removeFromParent();
}

// Hiding also pauses the loop, so the hand continues from where it stopped when it is shown again.
// Once the prompt has been removed this does nothing.
void NailScene::setSmearPromptVisiable(bool visible) {
    engine::Node* prompt = getUILayer()->getChildByTag(kSmearPromptTag);
    if (!prompt) return;
    prompt->setVisible(visible);
    if (visible)
        prompt->resume();
    else
        prompt->pause();
}

// Tool callbacks

bool NailScene::touchTool(Tool* tool) {
    if (!tool) return false;
    // The lock state is held by the badges themselves: a tool is usable when it has no child with
    // one of these tags. Taking the badge off is therefore what opens the tool in the tray.
    for (int tag : {kTagLock, kTagVideo, kTagCoin})
        if (tool->getChildByTag(tag)) return false;
    return true;
}

void NailScene::toolCanNotUse(Tool* tool) {
    if (!tool) return;
    // The badges are tested in the order lock, video, coin, and the first one found decides what
    // the tap does.
    if (tool->getChildByTag(kTagLock)) {
        XNSystemFunction().popAlertDialog(kNoVideo, "");
        return;
    }
    if (tool->getChildByTag(kTagVideo)) {
        // The ad manager receives only a name and an index, so the tool itself is remembered here.
        _pendingRewardTool = tool;
        playEffect(kUnlockSound);
        if (auto* particle = engine::ParticleSystemQuad::create(kUnlockParticle)) {
            particle->setAutoRemoveOnFinish(true);
            particle->setPosition(tool->getOriginDefault());
            tool->addChild(particle, 100);
        }
        // The tag and the number are copied for the delayed call because the tray may be taken
        // down within the quarter second; the lambda never touches the tool.
        const std::string name = tool->getToolTag();
        const int index = tool->getToolPageIndex();
        AppHelper::delayInvoked(
            0.25f, [name, index] { XNRewardManager::getInstance()->showRewardAd(name, index); },
            engine::Director::getInstance()->getRunningScene());
        return;
    }
    engine::Node* badge = tool->getChildByTag(kTagCoin);
    if (!badge) return;
    const engine::Vec2 p = worldCentre(tool);
    auto* coin = Coin::getInstance();
    const int price = IRCManager::getInstance()->getVGC(tool->getToolTag(), tool->getToolPageIndex());
    // The price is negative, so adding it gives the balance after the purchase. 150 coins and a
    // price of -200 give -50, which is too little; 200 coins give 0, which is enough.
    if (coin->getCoin() + price < 0) {
        // While the confirm text is up, further taps are dropped, so neither the text nor the
        // feedback is started a second time.
        if (_currencyLayer && _currencyLayer->isShowingConfirmText()) return;
        if (_currencyLayer)
            _currencyLayer->showConfirmTextOrGoShop(price, p, engine::Vec2(1, 0.5f),
                                                    engine::TextHAlignment::RIGHT,
                                                    engine::TextVAlignment::BOTTOM);
        unlockFeedback(p);
        return;
    }
    // Debit first: the tool is unlocked only when the coins were really taken; both in one commit.
    engine::UserDefault::Group group;
    if (!coin->updateCoin(price)) return;
    IRCManager::getInstance()->purchase(tool->getToolTag(), tool->getToolPageIndex());
    // The layer only displays the change; without it the purchase is still complete.
    if (_currencyLayer) {
        _currencyLayer->showText(price, p, engine::Vec2(1, 0), engine::TextHAlignment::RIGHT,
                                 engine::TextVAlignment::BOTTOM);
        _currencyLayer->updateUI();
    }
    // With the coin badge gone from the tool, touchTool accepts it at the next touch, and the tray
    // need not be rebuilt.
    _toolCoinBadges.eraseObject(badge);
    badge->removeFromParent();
}

// Remembers which polish or glitter is on the nail once more than 0.4 of it is covered; exactly
// 0.4 does not count. Tool 3 of the polish row at 0.5 stores 3 under "colortool", replacing the
// earlier number, while the glitter entry stays. The tool must not be null.
void NailScene::paintRecorder(Tool* tool, float share) {
    if (share <= 0.4f) return;
    const std::string tag = tool->getToolTag();
    if (tag == "colortool" || tag == "blingtool") _chosenMap[tag] = tool->getToolPageIndex();
}

// The counterpart of paintRecorder: wiping more than 0.4 forgets both the polish and the glitter,
// whichever of them was painted.
void NailScene::removerRecorder(Tool* tool, float share) {
    if (share <= 0.4f || tool->getToolTag() != "remover") return;
    _chosenMap.erase("colortool");
    _chosenMap.erase("blingtool");
}

void NailScene::toolBegin(Tool* tool) {
    if (!tool) return;
    // The paint tools get a sprite of this name in updateToolImage, so this block prepares a
    // brush.
    if (engine::Sprite* head = findSprite(tool, "head")) {
        const bool colour = store()->getBoolForKey(kToolColorKey, true);
        // Swaps the shared head picture for the one in the tool's colour: polish number 4 gets
        // "colortool/4_3.png".
        head->setTexture(format(colour ? "res-normal/content/Nail/colortool/%d_3.png"
                                       : "res-normal/content/Nail/blingtool/%d_3.png",
                                tool->getToolPageIndex()));
        for (engine::Node* sprite : {static_cast<engine::Node*>(tool->getUseSprite()),
                                     static_cast<engine::Node*>(tool->getNormalSprite()),
                                     static_cast<engine::Node*>(tool->getSelectSprite())})
            if (sprite) sprite->stopAllActions();
        tool->setActionLock(false);
    }
    setSmearPromptVisiable(false);
    // Holds a reference until the end of this call, so the tool stays valid below even if the
    // manager lets go of it.
    engine::RefPtr<Tool> keep(tool);
    if (auto* logic = dynamic_cast<NailLogic_1*>(tool->getLogic()); logic && logic->getSmearNode()) {
        // The share is reset before the recorder is attached, so earlier strokes do not count
        // towards the 0.4 limit. Brush and remover can work on the same smear node, so the
        // recorder is set at each start and the reports go to the tool picked up last.
        logic->getSmearNode()->resetPercentage();
        logic->getSmearNode()->setPercentDelegate([this, tool](float share) { paintRecorder(tool, share); });
    }
    if (auto* logic = dynamic_cast<NailRemoverLogic_1*>(tool->getLogic()); logic && logic->getSmearNode()) {
        logic->getSmearNode()->resetPercentage();
        logic->getSmearNode()->setPercentDelegate(
            [this, tool](float share) { removerRecorder(tool, share); });
    }
    // A tool that still carries a badge is put down here, before it can change the grid or become
    // the last tool begun.
    if (!touchTool(tool)) {
        ToolManager::getInstance()->toolExitUse();
        return;
    }
    // A tool without a target closes the grid. One with a target opens it for that type, but
    // picking up the same tool again leaves the grid as it is.
    const std::string target = tool->getToolBean()->targetPath;
    if (target.empty()) {
        hideGrid();
    } else if (tool != getLastBeganTool()) {
        setLastBeganTool(tool);
        _currentType = target;
        showGrid();
    }
}

void NailScene::toolMove(Tool* tool) {
    if (!_gridView || !tool) return;
    const std::string tag = tool->getToolTag();
    if (tag == "colortool") {
        // The first real drag ends the tip: the hand goes now, and the stored false stops
        // toolAdded from showing it again. Polish and glitter have separate flags, so learning one
        // keeps the tip for the other.
        removeSmearPrompt();
        store()->setBoolForKey(kPureTipKey, false);
    } else if (tag == "blingtool") {
        removeSmearPrompt();
        store()->setBoolForKey(kBlingTipKey, false);
    }
    store()->flush();
}

void NailScene::toolEnd(Tool*) {
    // The hand hidden by toolBegin returns only if toolMove has not removed it, as after a tap
    // without a drag.
    setSmearPromptVisiable(true);
    if (_removerTool) XNAudioUtil::getInstance()->stopAllEffect();
}

void NailScene::toolClick(Tool*) {}

// Remover

void NailScene::initRemover() {
    // The table marks the setup as done, so it is made at most once, and the tool and its logic
    // with it.
    if (_removerTable) return;
    _removerTable = engine::Sprite::create(kRemoverTable);
    if (!_removerTable) return;
    // The anchor is on the left edge, so the x values here and in hideRemoverTable refer to that
    // edge.
    _removerTable->setAnchorPoint(engine::Vec2(0, 0.5f));
    _removerTable->setPosition(appFramework::CFVec2(kRemoverShownX, kRemoverShownY, false, false));
    addToContentLayer(_removerTable, 49);
    _removerTool =
        Tool::create("res-normal/content/Nail/makeup_remover_d.png", "res-normal/content/Nail/cotton_d.png",
                     "res-normal/content/Nail/cotton_s.png");
    if (!_removerTool) return;
    auto* manager = ToolManager::getInstance();
    setLooks(_removerTool, {{"DefaultShadow_3", "none", "UsingShadow_3", "AfterShadow_4", "ClickShadow_2"},
                            "NailRemoverLogic_1"});
    // removerRecorder checks for this tag before it clears the recorded colours.
    _removerTool->setToolTag("remover");
    _removerTool->setResponsePoint(engine::Vec2(0.6f, 0.55f));
    _removerTool->setDragPoint(engine::Vec2(0.64f, 0.3f));
    ToolBean bean;
    bean.brushPath = "res-normal/content/Nail/solid_brush_120.png";
    bean.soundLoop = "sounds/tool/cotton_use.mp3";
    bean.soundClick = "sounds/tool/select1.mp3";
    _removerTool->setLogicData(bean);
    // Measured inside the table, so the cotton pad slides in and out together with it.
    _removerTool->setPosition(95, 180);
    _removerTable->addChild(_removerTool);
    manager->registerTool(_removerTool);
    if (auto* logic = dynamic_cast<NailRemoverLogic_1*>(_removerTool->getLogic()))
        logic->setSmearNode(_currentNail ? _currentNail->getSmearNode() : nullptr);
}

void NailScene::showRemoverTable() {
    if (!_removerTable) initRemover();
    // initRemover leaves a new table visible at its resting place, so the first time there is no
    // slide; the slide is for a table that has been hidden.
    if (!_removerTable || _removerTable->isVisible()) return;
    const engine::Vec2 shown = appFramework::CFVec2(kRemoverShownX, kRemoverShownY, false, false);
    _removerTable->stopAllActions();
    _removerTable->setVisible(true);
    _removerTable->runAction(
        engine::Sequence::create(engine::MoveTo::create(0.15f, shown), engine::Place::create(shown)));
}

void NailScene::hideRemoverTable() {
    if (!_removerTable || !_removerTable->isVisible()) return;
    // Moving the left edge back by the full width puts the right edge where the left one rested:
    // before conversion, a table 300 wide covers -300 to 0.
    const engine::Vec2 hidden =
        appFramework::CFVec2(-_removerTable->getContentSize().width, kRemoverHiddenY, false, false);
    _removerTable->stopAllActions();
    // The table is made invisible only after it has slid out. Both show and hide use this
    // visibility to tell which state it is in.
    _removerTable->runAction(engine::Sequence::create(engine::MoveTo::create(0.15f, hidden),
                                                      engine::Hide::create(), engine::Place::create(hidden)));
}

// Size slider

void NailScene::initSlider() {
    // The layout is loaded once; hideSlider only makes it invisible, so the listener and the
    // timeline stay in place.
    if (_sliderNode) return;
    _sliderNode = AppHelper::loadCSB(kSliderLayout, "");
    if (!_sliderNode) return;
    addToUILayer(_sliderNode, 101);
    _sliderTimeline = AppHelper::getActionTimeLine(kSliderLayout, _sliderNode);
    if (auto* slider = AppHelper::findViewByName<engine::ui::Slider>(_sliderNode, "slider"))
        slider->addEventListener([this](engine::Ref* sender, engine::ui::Slider::EventType type) {
            // The event type travels as an int, and onSliderSlided casts it back to the same enum.
            onSliderSlided(sender, static_cast<int>(type));
        });
}

void NailScene::showSlider() {
    if (!_sliderNode) initSlider();
    if (!_sliderNode) return;
    _sliderNode->setVisible(true);
    if (!_sliderTimeline) return;
    // Until the slider has been used once, the entry animation is followed by a looping hint. The
    // follow-up is set before "in" starts, so its last frame cannot be missed.
    if (store()->getBoolForKey(kHintKey, true)) {
        engine::studio::Timeline* timeline = _sliderTimeline;
        timeline->setLastFrameCallFunc([timeline] {
            // The callback removes itself first; otherwise the looping hint would call it again at
            // its own last frame and restart.
            timeline->clearLastFrameCallFunc();
            timeline->play("hint", true);
        });
    }
    _sliderTimeline->play("in", false);
}

void NailScene::hideSlider() {
    if (!_sliderNode) return;
    // Without a timeline no last frame would ever come to hide the node, so it is hidden at once.
    if (!_sliderTimeline) {
        _sliderNode->setVisible(false);
        return;
    }
    engine::studio::Timeline* timeline = _sliderTimeline;
    engine::Node* node = _sliderNode;
    // The node stays visible until "out" has finished. Setting this callback also replaces a
    // pending hint, and clearing it keeps the next "in" from hiding the slider at its end.
    timeline->setLastFrameCallFunc([timeline, node] {
        timeline->clearLastFrameCallFunc();
        node->setVisible(false);
    });
    timeline->play("out", false);
}

void NailScene::onSliderSlided(engine::Ref* sender, int event) {
    // Any slider event counts as having understood the hint: it is switched off for good, and
    // playing "default" below ends a running one.
    store()->setBoolForKey(kHintKey, false);
    store()->flush();
    if (_sliderTimeline) _sliderTimeline->play("default", true);
    auto* slider = dynamic_cast<engine::ui::Slider*>(sender);
    auto* icon = _sliderNode ? AppHelper::findViewByName<engine::Sprite>(_sliderNode, "icon") : nullptr;
    const int percent = slider ? slider->getPercent() : 0;
    using Type = engine::ui::Slider::EventType;
    switch (static_cast<Type>(event)) {
    case Type::ON_SLIDEBALL_DOWN: {
        if (icon) icon->setTexture(kKnobImage);
        // A preview left from an earlier press is removed first, so there is at most one on
        // screen.
        if (_sizePreview) {
            _sizePreview->removeFromParent();
            _sizePreview = nullptr;
        }
        _sizePreview = engine::Sprite::create(kSizePrompt);
        if (!_sizePreview) break;
        // The preview sits on the middle of the current nail to show the brush size where it will
        // paint; without a nail it goes to the origin.
        const engine::Vec2 at = _currentNail ? worldCentre(_currentNail) : engine::Vec2();
        _sizePreview->setPosition(at);
        _sizePreview->setScale(static_cast<float>(percent) / 100);
        addToUILayer(_sizePreview, 0);
        break;
    }
    case Type::ON_SLIDEBALL_UP:
        if (icon) icon->setTexture(kKnobImage);
        if (_sizePreview) {
            _sizePreview->removeFromParent();
            _sizePreview = nullptr;
        }
        break;
    case Type::ON_PERCENTAGE_CHANGED: {
        int value = percent;
        // The brush has a lower limit of 20 percent. Dragging to 12 moves the slider back to 20
        // and gives a scale of 0.2, so the brush cannot shrink to nothing.
        if (value <= 20) {
            value = 20;
            if (slider) slider->setPercent(value);
        }
        const float scale = static_cast<float>(value) / 100;
        if (icon && slider) {
            // The icon follows the knob and grows with the value: at 60 percent on a slider 300
            // wide it stands at x 180 with a scale of 0.6.
            icon->setPosition(scale * slider->getContentSize().width, slider->getContentSize().height / 2);
            icon->setScale(scale);
        }
        // The brush gets the same scale as the icon and the preview, so these three have to change
        // together.
        ToolManager::getInstance()->setBrushScale(scale);
        if (_sizePreview) _sizePreview->setScale(scale);
        break;
    }
    default:
        break;
    }
}
