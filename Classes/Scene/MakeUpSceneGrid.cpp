// The make-up scene's item grid on the right table: its slide in and out, the icons of each item type and
// the taps on its cells.

#include "Scene/MakeUpScene.h"
#include "Scene/MakeUpSceneShared.h"

#include "AppFramework/NodeExpanded/GridView.h"
#include "AppFramework/ScreenFit.h"
#include "Component/runtimeLibs/tool_core/Tool.h"
#include "Component/runtimeLibs/tool_core/ToolPageControl.h"
#include "data/IRCManager.h"
#include "depends/component/data/GameData.h"
#include "utils/FileUtility.h"
#include "widgets/IRCAdapter.h"

#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using engine::LogLevel;
using engine::logMessage;
using namespace makeupscene;

// The right table and the grid

void MakeUpScene::initGridAndAdapter() {
    // The table comes first because the grid is sized from it and added to it as a child.
    initRightTable();
    if (!_gridView && _rightTable) {
        const engine::Size size = _rightTable->getContentSize();
        // The grid is 40 wider than the table. With a table 200 wide it is 240 wide, and at
        // _gridInPos its right edge lies at 250 and its left edge at 10.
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
            _adapter = adapter;
        }
    }
    // Stays hidden until showGrid, which takes its slide-in branch because the grid is not
    // visible.
    if (_gridView) _gridView->setVisible(false);
}

IRCAdapter* MakeUpScene::getAdapter() const {
    return dynamic_cast<IRCAdapter*>(_adapter.get());
}

void MakeUpScene::initRightTable() {
    const engine::Size& screen = appFramework::SCREEN_SIZE;
    _rightTable = engine::Sprite::create(kRightTable);
    const float w = _rightTable->getContentSize().width;
    const float h = _rightTable->getContentSize().height;
    // The anchor is the middle of the left edge, so x is where the table begins. On a screen 640
    // wide with a table 200 wide, 640 puts it just outside and 440 brings it flush with the right
    // edge.
    _rightTableOutPos = {screen.width, screen.height * 0.5f + 30};
    _rightTableInPos = {screen.width - w, screen.height * 0.5f + 30};
    _gridOutPos = {2 * w, h / 2};
    _gridInPos = {w + 50, h / 2};
    _rightTable->setAnchorPoint({0, 0.5f});
    _rightTable->setPosition(_rightTableOutPos);
    addToUILayer(_rightTable, 100, 0);
}

// Pages count from 1, so the 0 returned without a page control matches none of the page rules.
int MakeUpScene::trayPage() const {
    return _toolPageControl ? _toolPageControl->getCurPageIndex() : 0;
}

// Tools that paint both the open and the closed eye name two targets in braces. The grid needs one
// item type, so such a pair becomes its open-eye name and other targets pass through unchanged.
std::string MakeUpScene::gridType(const std::string& target) {
    if (target == "{eye_shadow,close_eye_shadow}") return "eye_shadow";
    if (target == "{bling_eye_shadow,close_bling_eye_shadow}") return "bling_eye_shadow";
    return target;
}

// Depends on _currentTool, which toolBegin sets; before the first stroke there is nothing to show
// and the grid keeps its data.
void MakeUpScene::changeShownGridData() {
    if (_currentTool) changeGridDataSuitble(gridType(_currentTool->getToolBean()->targetPath));
}

// Either swaps the items of a grid already in view or brings in table and grid together. Pages 5,
// 6, 8 and 9 show no grid, because their slot alone picks the variant.
void MakeUpScene::showGrid() {
    const int page = trayPage();
    if (page == 5 || page == 6 || page == 8 || page == 9) return;
    if (!_gridView || !_rightTable) return;
    if (_gridView->isVisible()) {
        // Another tool's items: the grid slides out, changes and comes back.
        _gridView->stopAllActions();
        // The data changes between the two moves, while the grid is at its outer position, so the
        // player does not see the icons being replaced. The scroll to the top comes last, since
        // the new list may be shorter or longer than the old one.
        _gridView->runAction(engine::Sequence::create(
            engine::MoveTo::create(0.15f, _gridOutPos),
            engine::CallFunc::create([this] { changeShownGridData(); }),
            engine::MoveTo::create(0.15f, _gridInPos),
            engine::CallFunc::create([this] { _gridView->scrollToLeftAndTop(0.1f, true); })));
    } else {
        // The items are filled in before the slide starts, so the previous tool's icons do not
        // come in with the table.
        changeShownGridData();
        _rightTable->stopAllActions();
        _gridView->stopAllActions();
        _rightTable->runAction(engine::Sequence::create(engine::Show::create(),
                                                        engine::MoveTo::create(0.15f, _rightTableInPos)));
        _gridView->runAction(engine::MoveTo::create(0.15f, _gridInPos));
        _gridView->setVisible(true);
        // Jumping to the end and then scrolling back over half a second shows that the list is
        // longer than its window.
        _gridView->scrollToRightAndBottom(0, true);
        _gridView->scrollToLeftAndTop(0.5f, true);
    }
    _gridView->setVisible(true);
    _gridView->refresh();
}

void MakeUpScene::hideGrid() {
    // toolMove can call this for every move over the table; this check keeps the slide from being
    // restarted each time.
    if (!_gridView || !_gridView->isVisible()) return;
    if (_rightTable) {
        _rightTable->stopAllActions();
        // The table is hidden only after its slide, or the movement would not be seen.
        _rightTable->runAction(engine::Sequence::create(engine::MoveTo::create(0.35f, _rightTableOutPos),
                                                        engine::Hide::create()));
    }
    // The grid disappears at once but keeps its position, which lets toolEnd bring it back by
    // visibility alone.
    _gridView->setVisible(false);
}

// The grid's items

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
    // The type travels with the icons, and itemClick reads it back from the adapter instead of
    // asking the current tool.
    _adapter->setData(icons, type, 1);
    // Wearable types start without a default choice, because itemClick takes a visible selection
    // frame to mean that the item is worn. Other types start on item 1, in line with _chosenIndex.
    if (wearable(type))
        _adapter->setChoose(-1);
    else
        _adapter->defaultChoose(1);
}

engine::Vector<engine::Node*> MakeUpScene::loadIconData(const std::string& type) {
    std::string folder = getIconPath(type);
    // The paired targets get their folder spelled out here, for callers that pass the raw target
    // instead of the result of gridType.
    if (type == "{eye_shadow,close_eye_shadow}")
        folder = std::string(kRootPath) + "/eye_shadow/icon";
    else if (type == "{bling_eye_shadow,close_bling_eye_shadow}")
        folder = std::string(kRootPath) + "/bling_eye_shadow/icon";
    const int count = FileUtility::getImgFileCount(folder);
    logMessage(LogLevel::Debug, kTag, "icon count = %d", count);
    engine::Vector<engine::Node*> icons;
    // Icons must be numbered from 1 without gaps. With 1.png, 2.png and 4.png the count is 3, so
    // 3.png is skipped and 4.png is never reached.
    for (int n = 1; n <= count; ++n) {
        engine::Sprite* icon = engine::Sprite::create(folder + "/" + std::to_string(n) + ".png");
        if (!icon) continue;
        icon->setScale(0.6f);
        icons.pushBack(icon);
    }
    // An entry that is already in the map is left alone.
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
    // A locked cell ends the click here. The handler is also given a callback that repeats this
    // same click.
    if (handleLockedCell(
            adapter, index, getScene(), [this, grid, index] { itemClick(grid, index); }, nullptr))
        return;
    // Gift and game items have no unlock here: they are neither put on, recorded nor paid for.
    if (IRCManager::getInstance()->isFree(type, static_cast<int>(index)) != 0) return;
    // Grid indices start at 1 and adapter items at 0, so index 3 is item 2.
    engine::Node* cell = adapter->getItem(index - 1);
    engine::Node* frame = cell ? cell->getChildByTag(IAPAdapter::kSelectionTag) : nullptr;
    // Read before the choice changes below, because the frame still shows the state from before
    // this tap. Only wearable types can be toggled off; tapping another chosen item applies it
    // again.
    const bool takenOff = frame && frame->isVisible() && wearable(type);
    if (takenOff) {
        // Index 0 stands for nothing worn.
        changeClothes(type, 0);
        adapter->setChoose(0);
    } else {
        // Coins are paid for the first item put on of each wearable type, not for each item: a
        // second pair of earrings pays nothing.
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
    // Positions are in the model's own space, one on each side of it.
    for (const engine::Vec2& at : {engine::Vec2(-180, 90), engine::Vec2(220, 90)}) {
        if (auto* particle = engine::ParticleSystemQuad::create("particle/choose_bling.plist")) {
            particle->setPosition(at);
            _model->addChild(particle, 100);
        }
    }
}

// The choice is stored before the base class changes the model. Eye and earrings also go into
// _appliedItems, where taking an item off leaves an entry of 0 and not a missing key.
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
