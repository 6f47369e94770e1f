/*
 * Shows the list of practice chapters with the total score, and leads from there into a chapter or
 * on to another scene. init reads how many chapters are unlocked, adapts the home button to a
 * running guide, and then builds the list, whose cells are filled through a callback. Chapter
 * numbers count from 1 throughout, while the rows of the configuration count from 0. Clicks are
 * told apart by button name, so renaming a button in init also changes where it leads.
 */
#include "Train/ChooseTrainLayer.h"

#include "AppFramework/Create.h"
#include "AppFramework/SingleTon.h"
#include "Component/controller/SceneEnter.h"
#include "Train/Train.h"
#include "Train/TrainGameLayer.h"
#include "Train/TrainManager.h"
#include "audio/XNAudioUtil.h"
#include "guide/CommonGuideManager.h"
#include "widgets/ItemView.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

#include <cstdio>

namespace {

constexpr const char* kTag = "ChooseTrainLayer";
constexpr const char* kButtonSound = "sounds/ui/bt_common.mp3";
constexpr const char* kChapterSound = "sounds/ui/btn_done.mp3";

// The pattern must hold exactly one %d. Text longer than 127 bytes is cut off, as the buffer also
// needs its closing zero.
std::string format(const char* pattern, int n) {
    char text[128];
    std::snprintf(text, sizeof(text), pattern, n);
    return text;
}

void enter(int scene) {
    SingleTon<SceneEnter>::getInstance()->enterScene(scene, SceneEnter::ADS_3572);
}

// The practice game's home button and the end of its last chapter return here.
[[maybe_unused]] const bool kPracticeReturnsHere = [] {
    // Runs while this file's globals are initialised, so the game layer gets its way back here
    // without anyone having to call a setup function.
    TrainGameLayer::setChooser([](engine::Node* parent) { ChooseTrainLayer::show(parent); });
    return true;
}();

} // namespace

void ChooseTrainLayer::show(engine::Node* parent) {
    if (!parent) return;
    if (ChooseTrainLayer* layer = create()) parent->addChild(layer);
}

ChooseTrainLayer* ChooseTrainLayer::create() {
    return appFramework::autoreleased(new (std::nothrow) ChooseTrainLayer(),
                                      [](ChooseTrainLayer* layer) { return layer->init(); });
}

bool ChooseTrainLayer::init() {
    if (!initWithCSBFile(kLayout)) return false;
    setBackground(kBackground);
    // Must be read before the list is built, because showItemInfo compares each chapter with it.
    _unlockNum = TrainManager::getInstance()->getUnlockTrain();
    const char* routeName = nullptr;
    CommonGuideManager* guide = CommonGuideManager::getInstance();
    // If both guides are running, the match guide wins. The chosen name makes onButtonClick go to
    // the theme scene for the match guide and to the map for the other.
    if (guide->getCommonGuideMatch())
        routeName = "btn_back_guide_match";
    else if (guide->getCommonGuideMap())
        routeName = "btn_back_guide_map";
    if (routeName) {
        if (auto* map = findViewByName<engine::ui::Button>(_rootNode, "btn_map")) {
            map->setName(routeName);
            map->loadTextures(kRouteHomeImage, "", "");
        }
    }
    showChooseLayerInfo();
    return true;
}

// Adds the scores of the played chapters and stops at 100: a sum of 97 stays 97, and 135 becomes
// 100. With no chapter played the result is 0.
int ChooseTrainLayer::practiceScore() {
    TrainManager* manager = TrainManager::getInstance();
    std::vector<Train*> rows = manager->getConfigDatas();
    int score = 0;
    for (const auto& [key, chapter] : manager->getPlayedChapters()) {
        // Chapter numbers outside the table are skipped, which keeps the index in range: with 5
        // rows, chapter 3 reads rows[2], while 0 and 6 are ignored.
        if (chapter < 1 || chapter > static_cast<int>(rows.size())) continue;
        score += rows[chapter - 1]->getScore();
    }
    return score > 99 ? 100 : score;
}

void ChooseTrainLayer::showChooseLayerInfo() {
    int score = practiceScore();
    if (auto* bar = findViewByName<engine::ui::LoadingBar>(_rootNode, "LoadingBar_1")) {
        bar->setPercent(static_cast<float>(score));
        if (auto* text = findViewByName<engine::ui::Text>(bar, "Text"))
            text->setString(format("得分：%d/100", score));
    }
    auto* panel = findViewByName<engine::ui::Layout>(_rootNode, "Panel_9");
    if (!panel) {
        engine::logMessage(engine::LogLevel::Error, kTag, "%s has no Panel_9; no chapter list", kLayout);
        return;
    }
    engine::Size cellSize;
    // A cell is loaded once just to measure it, as the list needs the size before it makes its own
    // cells. The size of "shape_d" is preferred to that of the whole layout.
    if (engine::Node* cell = AppHelper::loadCSB(kCellLayout, "")) {
        if (auto* shape = findViewByName<engine::Sprite>(cell, "shape_d"))
            cellSize = shape->getContentSize();
        else
            cellSize = cell->getContentSize();
    }
    // A list cannot be laid out with empty cells, so the layer then stays open with its score and
    // buttons but without chapters.
    if (cellSize.width <= 0 || cellSize.height <= 0) {
        engine::logMessage(engine::LogLevel::Error, kTag, "%s gives no cell size; no chapter list",
                           kCellLayout);
        return;
    }
    _itemView = ItemView::create(panel->getContentSize(), cellSize, 3, kCellLayout);
    if (!_itemView) return;
    panel->addChild(_itemView);
    _itemView->setContainerSizeOffset(engine::Size::ZERO);
    _itemView->setPosition(panel->getContentSize().width / 2, panel->getContentSize().height / 2);
    // Both callbacks are set before setDatas gives the number of chapters, so they are in place
    // when cells have to be filled.
    _itemView->setOnItemClick([this](ItemView* list, long n) { itemClick(list, static_cast<int>(n)); });
    _itemView->setShowItemInfo([this](engine::Node* cell, int n) { showItemInfo(cell, n); });
    _itemView->setDatas(static_cast<int>(TrainManager::getInstance()->getConfigDatas().size()));
}

void ChooseTrainLayer::showItemInfo(engine::Node* cell, int n) {
    std::vector<Train*> rows = TrainManager::getInstance()->getConfigDatas();
    if (auto* name = findViewByName<engine::ui::Text>(cell, "Text_1"))
        if (n >= 1 && n <= static_cast<int>(rows.size())) name->setString(rows[n - 1]->getName());
    if (auto* pass = findViewByName<engine::ui::Text>(cell, "text_pass"))
        pass->setString(format("第%d关", n));
    if (auto* icon = findViewByName<engine::ui::ImageView>(cell, "icon_d"))
        icon->loadTexture(format("ui_public/excise/icon/s%d_d.png", n));
    auto* passedIcon = findViewByName<engine::ui::ImageView>(cell, "icon_s");
    if (passedIcon) passedIcon->loadTexture(format("ui_public/excise/icon/s%d_s.png", n));
    // Three states come from one number. With _unlockNum at 4, chapters 1 to 3 show the passed
    // icon and the done mark, chapter 4 shows neither mark nor cover, and chapters from 5 on are
    // covered by "shape_d".
    if (engine::Node* shape = findViewByName<engine::Node>(cell, "shape_d"))
        shape->setVisible(n > _unlockNum);
    if (passedIcon) passedIcon->setVisible(n < _unlockNum);
    if (engine::Node* done = findViewByName<engine::Node>(cell, "logo_done"))
        done->setVisible(n < _unlockNum);
}

void ChooseTrainLayer::itemClick(ItemView* list, int n) {
    // The tap arrives inside the list's own touch handler: both stay alive to the end of the frame.
    if (list) {
        list->retain();
        list->autorelease();
    }
    retain();
    autorelease();
    // The game is added to the running scene and not to this layer, so it stays when this layer
    // removes itself below.
    TrainGameLayer::show(engine::Director::getInstance()->getRunningScene(), n);
    XNAudioUtil::getInstance()->playEffect(kChapterSound, false);
    removeFromParent();
}

// The button's name chooses the destination. The sound is played for every finished click, even
// when the name matches none of the cases.
void ChooseTrainLayer::onButtonClick(engine::Ref* sender, TouchType type) {
    if (type != TouchType::ENDED) return;
    auto* node = dynamic_cast<engine::Node*>(sender);
    const std::string name = node ? node->getName() : "";
    if (name == "btn_map" || name == "btn_back_guide_map") {
        enter(SceneEnter::SCENE_MAP);
    } else if (name == "btn_next") {
        CommonGuideManager* guide = CommonGuideManager::getInstance();
        // While a guide is running it must handle the move to the make-up itself; otherwise the
        // free route is taken.
        if (guide->getCommonGuideMap() || guide->getCommonGuideMatch())
            guide->commonGuideModuleTransform(SceneEnter::SCENE_MAKEUP);
        else
            guide->freeModuleTransform(SceneEnter::SCENE_MAKEUP);
    } else if (name == "btn_back_guide_match") {
        enter(SceneEnter::SCENE_THEME);
    }
    XNAudioUtil::getInstance()->playEffect(kButtonSound, false);
}

// With a timeline the layer is removed only when the "out" animation reaches its last frame;
// without one it is removed at once.
void ChooseTrainLayer::close() {
    if (!_timeline) {
        removeFromParent();
        return;
    }
    _timeline->play("out", false);
    _timeline->setLastFrameCallFunc([this] {
        _timeline->clearLastFrameCallFunc();
        removeFromParent();
    });
}
