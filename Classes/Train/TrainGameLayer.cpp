/*
 * Runs one practice game: the player drags from star to star until each neighbouring pair of the
 * chapter's dots is joined, or the clock runs out. init builds the board, the end of the "in"
 * animation leads to the tips page or straight to the clock, and playState then decides which
 * touches and buttons count. A touch move that reaches a joinable star draws a line, and the last
 * line or the expired clock ends in countDownFinish and passChapter. The finish panel's buttons
 * replace this page with another game or with the chooser.
 */
#include "Train/TrainGameLayer.h"

#include "AppFramework/Create.h"
#include "AppFramework/ScreenFit.h"
#include "Train/Train.h"
#include "Train/TrainManager.h"
#include "analytics/XNAnalysis.h"
#include "audio/XNAudioUtil.h"
#include "guide/CommonGuideManager.h"
#include "mission/MissionManager.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Sprite.h"
#include "engine/studio/LayoutReader.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace {

constexpr const char* kTag = "TrainGameLayer";
constexpr const char* kTickKey = "showCountDownTime";
constexpr const char* kJoinSound = "sounds/ui/Match gems 1.mp3";
constexpr const char* kButtonSound = "sounds/ui/button2.mp3";
constexpr const char* kPassSound = "sounds/ui/magic.mp3";
constexpr const char* kLoseSound = "sounds/ui/deflate.mp3";
constexpr int kBoardZ = 110, kPanelZ = 110, kPauseZ = 200, kTipZ = 200;
constexpr int kPracticeModule = 8, kPracticeCondition = 5;

// The board's angle of a vector: measured from the y axis (x first), in degrees.
double angleOf(const engine::Vec2& v) {
    // With x first, (0, 1) gives 0 degrees, (1, 0) gives 90 and (0, -1) gives 180. Callers add or
    // subtract 90 to turn this into the rotation of a picture that lies horizontally.
    return std::atan2(static_cast<double>(v.x), static_cast<double>(v.y)) * 180.0 / 3.1415926;
}

std::string pairKey(int a, int b) {
    char key[32];
    std::snprintf(key, sizeof(key), "%d_%d", a, b);
    return key;
}

std::string twoDigits(int n) {
    return (n <= 9 ? "0" : "") + std::to_string(n);
}

// Holds the opener installed through setChooser. It starts empty, and showChooser tests for that
// before calling it.
TrainGameLayer::PageOpener& chooser() {
    static TrainGameLayer::PageOpener show;
    return show;
}

void showChooser() {
    if (const TrainGameLayer::PageOpener& show = chooser())
        show(engine::Director::getInstance()->getRunningScene());
    else
        engine::logMessage(engine::LogLevel::Error, kTag, "no chapter chooser to return to");
}

engine::Node* firstChild(engine::Node* node) {
    if (!node || node->getChildren().empty()) return nullptr;
    return node->getChildren().at(0);
}

void removeFirstChild(engine::Node* node) {
    if (engine::Node* child = firstChild(node)) child->removeFromParent();
}

void playEffect(const char* file) {
    XNAudioUtil::getInstance()->playEffect(file, false);
}

engine::Scene* runningScene() {
    return engine::Director::getInstance()->getRunningScene();
}

} // namespace

void TrainGameLayer::show(engine::Node* parent, int chapter) {
    if (!parent) return;
    if (TrainGameLayer* page = create(chapter)) parent->addChild(page);
}

TrainGameLayer* TrainGameLayer::create(int chapter) {
    return appFramework::autoreleased(new (std::nothrow) TrainGameLayer(),
                                      [chapter](TrainGameLayer* page) { return page->init(chapter); });
}

TrainGameLayer::~TrainGameLayer() = default;

void TrainGameLayer::setChooser(PageOpener show) {
    chooser() = std::move(show);
}

// Chapter numbers start at 1, so chapter 3 reads rows[2]. A number outside the table leaves train
// unset: the page still opens, with an empty title, and the score pop-up would show 0.
bool TrainGameLayer::init(int number) {
    if (!initWithCSBFile(kLayout)) return false;
    if (_timeline) _timeline->play("default", false);
    leftSeconds = kSeconds;
    chapter = number;
    std::vector<Train*> rows = TrainManager::getInstance()->getConfigDatas();
    if (chapter >= 1 && chapter <= static_cast<int>(rows.size()))
        train = rows[chapter - 1];
    else
        engine::logMessage(engine::LogLevel::Error, kTag, "no chapter %d in the practice table", chapter);
    showDefaultInfo();
    showAllStar();
    return true;
}

// Stars are placed with this function and canDrawLine compares against it again, so exact float
// equality works. Change the conversion here for both or no pair will match.
engine::Vec2 TrainGameLayer::dotScreenPos(int i) const {
    if (i < 0 || i >= static_cast<int>(dotPosList.size())) return engine::Vec2::ZERO;
    return appFramework::CFVec2(dotPosList[i], appFramework::CF_FIT_OFFSET);
}

std::string TrainGameLayer::drawnLineName(int number) const {
    char name[64];
    std::snprintf(name, sizeof(name), "%s_%d", kDrawnLineName, number);
    return name;
}

// ---- the board ----

void TrainGameLayer::attachDragLine(engine::Sprite* star, int i) {
    auto* line = engine::ui::Scale9Sprite::create(kLineImage);
    if (!line) return;
    // Anchored at its left middle, the line grows away from the star when its width is stretched,
    // and rotation turns it about that end.
    line->setAnchorPoint(engine::Vec2(0, 0.5f));
    // firstChild and removeFirstChild take the drag line to be the star's first child, and
    // removeLine reads a star without children as one that has lost it. Giving stars other
    // children would break both.
    star->addChild(line, -1);
    star->setPosition(dotScreenPos(i));
    const engine::Size starSize = star->getContentSize();
    line->setPosition(starSize.width * 0.5f - line->getContentSize().width * 0.5f, starSize.height * 0.5f);
    line->setTag(kDragLineTag);
}

// Builds the board in index order: starList[i] belongs to dotPosList[i], which removeLine relies
// on when it gives a star its drag line back.
void TrainGameLayer::showAllStar() {
    starLayer = engine::Layer::create();
    addToUILayer(starLayer, kBoardZ, 0);
    dotPosList = TrainManager::getInstance()->getAllDotPos(chapter);

    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    // A cancelled touch shrinks the drag line just as a lifted finger does, so no stretched line
    // is left hanging.
    listener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    starLayer->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, starLayer);

    for (int i = 0; i < static_cast<int>(dotPosList.size()); ++i) {
        engine::Sprite* star = engine::Sprite::create(kStarImage);
        if (!star) {
            engine::logMessage(engine::LogLevel::Error, kTag, "star picture %s missing", kStarImage);
            star = engine::Sprite::create();
            // An empty sprite gets a size of its own, since touchInside tests against the content
            // size and a star of size zero could hardly be hit.
            star->setContentSize(engine::Size(64, 64));
        }
        // Stars at 10 stay above the guide and drawn lines, which are added to the same layer at
        // 0.
        starLayer->addChild(star, 10);
        attachDragLine(star, i);
        starList.push_back(star);
    }
    drawAllLine(false);
}

// Lays one guide picture between each dot and the one before it, so five dots give four lines. The
// dots form a path in table order; a closed shape needs its first position repeated at the end.
void TrainGameLayer::drawAllLine(bool light) {
    for (int i = 1; i < static_cast<int>(dotPosList.size()); ++i) {
        const engine::Vec2 a = dotPosList[i - 1], b = dotPosList[i];
        // Counted before the picture is loaded, so a missing image does not lower the number of
        // lines needed to pass. The light variant adds nothing to the count.
        if (!light) ++needLineNum;
        engine::Sprite* line = engine::Sprite::create(light ? kGuideLightImage : kGuideImage);
        if (!line) continue;
        const float width = line->getContentSize().width;
        // The picture is stretched to the gap: dots 300 apart with a picture 100 wide give a scale
        // of 3. A width of zero falls back to 1 instead of dividing by it.
        line->setScale(width > 0 ? (b - a).length() / width : 1.0f, 1.0f);
        line->setPosition(appFramework::CFVec2((a + b) * 0.5f, appFramework::CF_FIT_OFFSET));
        starLayer->addChild(line);
        line->setRotation(static_cast<float>(angleOf(b - a) + 90));
    }
}

bool TrainGameLayer::touchInside(engine::Node* node, engine::Touch* touch) {
    // Testing in the node's own space takes its position and scale into account; the edges count
    // as inside.
    const engine::Vec2 local = node->convertToNodeSpace(touch->getLocation());
    const engine::Size size = node->getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

engine::Node* TrainGameLayer::hitStar(engine::Touch* touch) const {
    // Once a stroke has a current star, a new touch must start on that star. Undo clears curStar,
    // after which any star may be picked up again.
    if (curStar) return touchInside(curStar, touch) ? curStar : nullptr;
    // The star drawn on top first.
    for (auto it = starList.rbegin(); it != starList.rend(); ++it)
        if (touchInside(*it, touch)) return *it;
    return nullptr;
}

bool TrainGameLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (playState != PlayState::Running) return false;
    engine::Node* hit = hitStar(touch);
    if (!hit) return false;
    // A zero startPos means that no star is current. A later touch on the current star keeps both
    // values, so the stroke can be continued after lifting the finger.
    if (startPos == engine::Vec2::ZERO) {
        curStar = static_cast<engine::Sprite*>(hit);
        startPos = hit->getPosition();
    }
    return true;
}

// Stretches the drag line to the finger, then looks for a star under it that can be joined. One
// move may join several stars in turn, because curStar and startPos advance inside the loop.
void TrainGameLayer::onTouchMoved(engine::Touch* touch, engine::Event*) {
    if (!curStar || playState != PlayState::Running) return;
    drawLineAction(touch->getLocation());
    for (engine::Sprite* star : starList) {
        // drawLineNoAction may complete the board and finish the game in the middle of this loop;
        // the remaining stars must then be left alone.
        if (playState != PlayState::Running) break;
        // canDrawLine records the pair as drawn when it returns true, so it comes last and a true
        // result has to be followed by drawing the line.
        if (!touchInside(star, touch) || !canDrawLine(startPos, star->getPosition())) continue;
        removeFirstChild(curStar);
        // The completion check runs while the old star is still current, so the target keeps its line.
        const engine::Vec2 target = star->getPosition();
        drawLineNoAction(startPos, target);
        curStar = star;
        startPos = target;
    }
}

// Puts the drag line back to the picture's natural size, taken from a fresh sprite. curStar and
// startPos are kept, so the next touch goes on from the same star.
void TrainGameLayer::onTouchEnded(engine::Touch*, engine::Event*) {
    if (!curStar) return;
    auto* measure = engine::ui::Scale9Sprite::create(kLineImage);
    if (!measure) return;
    if (engine::Node* line = firstChild(curStar)) line->setContentSize(measure->getContentSize());
}

void TrainGameLayer::drawLineAction(const engine::Vec2& point) {
    engine::Node* line = firstChild(curStar);
    if (!line) return;
    line->setContentSize(engine::Size(startPos.distance(point), line->getContentSize().height));
    const double angle = angleOf(point - startPos);
    // A finger straight to the right gives an angle of 90 and so a rotation of 0, the way the
    // unrotated line points from its left end.
    const double rotation = angle - 90;
    line->setRotation(static_cast<float>(rotation));
    engine::logMessage(engine::LogLevel::Debug, kTag, "=====rotate==>rotateNum: %f", angle);
    engine::logMessage(engine::LogLevel::Debug, kTag, "=====rotate==>targetRotate: %f", rotation);
}

// Tells whether two screen positions are neighbours on the path with no line between them yet, and
// if so books the line in drawnLineMap and lineKeyList. The loop does not stop at the first match
// of from: if dots 0 and 4 share a position, neighbour 1 is tried through dot 0 and neighbour 3
// through dot 4.
bool TrainGameLayer::canDrawLine(const engine::Vec2& from, const engine::Vec2& to) {
    const int n = static_cast<int>(dotPosList.size());
    for (int i = 0; i < n; ++i) {
        if (dotScreenPos(i) != from) continue;
        // The order of the tests matters: isDrawLine marks the pair as a side effect, so it may
        // run only after the target is known to be the neighbour.
        if (i - 1 >= 0 && dotScreenPos(i - 1) == to && !isDrawLine(i, i - 1)) {
            lineKeyList.push_back(pairKey(i, i - 1));
            return true;
        }
        if (i + 1 < n && dotScreenPos(i + 1) == to && !isDrawLine(i, i + 1)) {
            lineKeyList.push_back(pairKey(i, i + 1));
            return true;
        }
    }
    return false;
}

// Checks and marks in one step: the first call for a pair returns false and stores it, later calls
// return true. Both "2_3" and "3_2" are stored, so direction does not matter.
bool TrainGameLayer::isDrawLine(int a, int b) {
    const std::string ab = pairKey(a, b), ba = pairKey(b, a);
    if (drawnLineMap.count(ab) || drawnLineMap.count(ba)) return true;
    drawnLineMap[ab] = true;
    drawnLineMap[ba] = true;
    return false;
}

// Adds the permanent line between two joined stars. Its name carries the running number, which
// lets removeLine find the latest line by the current drawLineNum.
void TrainGameLayer::drawLineNoAction(const engine::Vec2& from, const engine::Vec2& to) {
    ++drawLineNum;
    playEffect(kJoinSound);
    if (auto* line = engine::ui::Scale9Sprite::create(kLineImage)) {
        line->setContentSize(engine::Size(from.distance(to), line->getOriginalSize().height));
        line->setPosition((from + to) * 0.5f);
        line->setName(drawnLineName(drawLineNum));
        starLayer->addChild(line, 0);
        const double angle = angleOf(to - from);
        // The line is placed by its midpoint, so a half turn covers the same stretch: a join to
        // the right gives 90 + 90 = 180 and still lies horizontally.
        line->setRotation(static_cast<float>(angle + 90));
        engine::logMessage(engine::LogLevel::Debug, kTag, "=====rotate==>rotateNum: %f", angle);
        engine::logMessage(engine::LogLevel::Debug, kTag, "=====rotate==>targetRotate: %f", angle + 90);
    }
    checkAllLineIsDraw();
}

// Runs after each drawn line and ends the game when the count reaches the number of guide lines.
// Since canDrawLine refuses repeats, equal counts mean that the whole path is covered.
void TrainGameLayer::checkAllLineIsDraw() {
    engine::logMessage(engine::LogLevel::Debug, kTag, "========check===%d", drawLineNum);
    if (drawLineNum != needLineNum) return;
    removeFirstChild(curStar);
    // The score and the unlocking belong to the first pass; a chapter already in the played set
    // goes straight to the finish panel. calculateScore itself adds the chapter through
    // setPlayChapter.
    if (!TrainManager::getInstance()->getPlayedChapters().count(std::to_string(chapter))) calculateScore();
    // Must be set before countDownFinish, which hands isPass on to passChapter.
    isPass = true;
    countDownFinish();
}

// Undoes the latest line. History, pair map, counter and the line node have to change together, so
// nothing is touched until the node has been found.
void TrainGameLayer::removeLine() {
    if (lineKeyList.empty()) return;
    const std::string key = lineKeyList.back();
    // The key "3_2" splits into a = 3, the star the stroke left, and b = 2, the star it reached.
    const size_t cut = key.rfind('_');
    if (cut == std::string::npos) return;
    const int a = std::atoi(key.substr(0, cut).c_str());
    const int b = std::atoi(key.substr(cut + 1).c_str());
    engine::Node* line = starLayer ? starLayer->getChildByName(drawnLineName(drawLineNum)) : nullptr;
    if (!line) return;
    line->removeFromParent();
    lineKeyList.pop_back();
    drawnLineMap.erase(pairKey(a, b));
    drawnLineMap.erase(pairKey(b, a));
    --drawLineNum;
    // With no current star the next touch may begin anywhere, not just at the star the undone line
    // came from.
    curStar = nullptr;
    startPos = engine::Vec2::ZERO;
    const int count = static_cast<int>(starList.size());
    // The star the line left lost its drag line when the join was made, so it is the first to get
    // one back; the other end is served only if the first still has its own.
    if (a >= 0 && a < count && starList[a]->getChildren().empty())
        attachDragLine(starList[a], a);
    else if (b >= 0 && b < count && starList[b]->getChildren().empty())
        attachDragLine(starList[b], b);
}

// ---- the clock and the panels ----

void TrainGameLayer::onEnterTransitionDidFinish() {
    StudioLayer::onEnterTransitionDidFinish();
    if (!_timeline) {
        showGameTipCSB();
        return;
    }
    // The clock must not start while the page is still moving in, so the tips page or the
    // countdown waits for the last frame.
    _timeline->play("in", false);
    _timeline->setLastFrameCallFunc([this] {
        _timeline->clearLastFrameCallFunc();
        showGameTipCSB();
    });
}

void TrainGameLayer::showDefaultInfo() {
    if (auto* title = findViewByName<engine::ui::Text>(_rootNode, "Text"))
        title->setString(train ? train->getName() : "");
    if (auto* time = findViewByName<engine::ui::Text>(_rootNode, "time"))
        time->setString("00:00:" + std::to_string(kSeconds));
}

void TrainGameLayer::showGameTipCSB() {
    auto* store = engine::UserDefault::getInstance();
    // The key defaults to true, so a device without a stored value gets the tips page and later
    // games go straight to the clock.
    if (!store->getBoolForKey(kTipKey, true)) {
        initCountDownGoCSB();
        return;
    }
    // The flag is stored only once the page is up with its close button; without one the clock starts.
    engine::Node* tip = engine::studio::LayoutReader::getInstance()->createNode(kTipLayout);
    if (!tip) {
        engine::logMessage(engine::LogLevel::Error, kTag, "tips page %s missing; the clock starts",
                           kTipLayout);
        initCountDownGoCSB();
        return;
    }
    auto* close = findViewByName<engine::ui::Button>(tip, "btn_close");
    if (!close) {
        engine::logMessage(engine::LogLevel::Error, kTag, "tips page %s has no btn_close; the clock starts",
                           kTipLayout);
        initCountDownGoCSB();
        return;
    }
    tip->setName("little_game_tip");
    AppHelper::fitToVisibleArea(tip);
    engine::studio::Timeline* timeline =
        engine::studio::LayoutReader::getInstance()->createTimeline(kTipLayout);
    if (timeline) tip->runAction(timeline);
    addToUILayer(tip, kTipZ, 0);
    if (timeline) timeline->play("standby", true);
    // Renamed after the lookup so that onButtonClick can tell this button from others by name.
    close->setName("btn_close_tip");
    close->addTouchEventListener(
        [this](engine::Ref* sender, TouchType type) { onButtonClick(sender, type); });
    store->setBoolForKey(kTipKey, false);
    store->flush();
    // In this state star touches are refused and pause and undo do nothing until the tips page is
    // closed, which starts the clock.
    playState = PlayState::Tips;
}

void TrainGameLayer::initCountDownGoCSB() {
    startTime = getCurrentTime();
    schedule([this](float delta) { showCountDownTime(delta); }, kTickKey);
    playState = PlayState::Running;
}

int64_t TrainGameLayer::getCurrentTime() {
    return AppHelper::currentTimeMillis() / 1000;
}

int TrainGameLayer::leftTime() {
    // Remaining time is worked out from the clock rather than summed from frame deltas. With 40
    // seconds left at start time 100, a reading of 112 gives 40 + (100 - 112) = 28.
    return leftSeconds + static_cast<int>(startTime - getCurrentTime());
}

void TrainGameLayer::showCountDownTime(float) {
    const int s = leftTime();
    // Zero is still shown as 00:00:00; the game is lost once the value drops below it.
    if (s < 0) {
        isPass = false;
        countDownFinish();
        return;
    }
    // For example, 75 seconds become 00:01:15.
    const std::string text = twoDigits(s / 3600) + ":" + twoDigits(s % 3600 / 60) + ":" + twoDigits(s % 60);
    if (auto* time = findViewByName<engine::ui::Text>(_rootNode, "time")) time->setString(text);
}

// Both endings come through here. The tick is stopped first, because another one could declare the
// game lost again and open a second panel.
void TrainGameLayer::countDownFinish() {
    unschedule(kTickKey);
    playState = PlayState::Finished;
    passChapter(isPass);
}

void TrainGameLayer::later(float seconds, const std::function<void()>& call) {
    runAction(engine::Sequence::create(engine::DelayTime::create(seconds), engine::CallFunc::create(call)));
}

void TrainGameLayer::removeLater(engine::Node* node, float seconds) {
    // The held reference keeps the node valid until the delay has passed, even if something else
    // takes it off its parent earlier.
    engine::RefPtr<engine::Node> held(node);
    later(seconds, [held] { held->removeFromParent(); });
}

// The unlock is an action on this page, so it needs the page to stay in the scene for the half
// second.
void TrainGameLayer::lockBriefly() {
    AppHelper::lockScreen(this);
    later(0.5f, [this] { AppHelper::unlockScreen(this); });
}

void TrainGameLayer::onButtonClick(engine::Ref* sender, TouchType type) {
    if (type != TouchType::ENDED) return;
    auto* node = dynamic_cast<engine::Node*>(sender);
    const std::string name = node ? node->getName() : "";
    // Names are matched by substring, so a new button whose name contains one of these parts would
    // trigger that branch.
    auto has = [&name](const char* part) { return name.find(part) != std::string::npos; };
    auto toChooser = [this] {
        // The page stays alive to the end of the frame: the tap is still inside its button's handler.
        retain();
        autorelease();
        showChooser();
        removeFromParent();
    };
    // The branches that leave the page return before lockBriefly, whose delayed unlock would not
    // run once the page is removed.
    if (has("btn_home")) {
        toChooser();
        return;
    }
    if (has("btn_replay")) {
        closePauseCSB();
        // One button serves two outcomes: after a pass isPass moves on to the next chapter, after
        // running out of time the same chapter starts again.
        startNextChpater(isPass);
        return;
    }
    if (has("btn_back")) {
        toChooser();
        return;
    }
    if (has("btn_last")) {
        if (playState == PlayState::Running) removeLine();
    } else if (has("btn_pause")) {
        if (playState == PlayState::Running) showPauseCSB();
    } else if (has("btn_play")) {
        if (playState == PlayState::Paused) resumeClock();
    } else if (has("btn_close_tip")) {
        if (playState == PlayState::Tips) {
            if (engine::Node* tip = _uiLayer->getChildByName("little_game_tip"))
                tip->removeFromParentAndCleanup(true);
            initCountDownGoCSB();
        }
    }
    lockBriefly();
    playEffect(kButtonSound);
}

void TrainGameLayer::onCheckBoxClick(engine::Ref* sender, CheckBoxType) {
    if (auto* box = dynamic_cast<engine::ui::CheckBox*>(sender)) box->setSelected(box->isSelected());
}

void TrainGameLayer::showPauseCSB() {
    // A panel that cannot be loaded returns before the clock is touched, so the game simply runs
    // on.
    if (!pauseNode) {
        engine::Node* panel = AppHelper::loadCSB(kPauseLayout, "");
        if (!panel) {
            engine::logMessage(engine::LogLevel::Error, kTag, "pause panel %s missing; no pause",
                               kPauseLayout);
            return;
        }
        AppHelper::fitToVisibleArea(panel);
        pauseNode = panel;
        pauseTimeline = AppHelper::getActionTimeLine(kPauseLayout, pauseNode);
        addToUILayer(pauseNode, kPauseZ, 0);
        if (pauseTimeline) pauseTimeline->play("in", false);
        auto click = [this](engine::Ref* sender, TouchType type) { onButtonClick(sender, type); };
        for (const char* button : {"btn_home", "btn_play", "btn_replay"})
            findViewByName<engine::ui::Button>(pauseNode, button, click);
    }
    unschedule(kTickKey);
    // Banks the remaining seconds while startTime still belongs to the running stretch. With 28
    // left, leftSeconds becomes 28 and resumeClock counts down from there.
    leftSeconds = leftTime();
    playState = PlayState::Paused;
}

void TrainGameLayer::closePauseCSB() {
    if (!pauseNode) return;
    // The panel leaves the page's hands at once, so a new pause gets a panel of its own.
    engine::Node* closing = pauseNode;
    engine::studio::Timeline* timeline = pauseTimeline;
    pauseNode = nullptr;
    pauseTimeline = nullptr;
    if (!timeline) {
        closing->removeFromParent();
        return;
    }
    timeline->play("out", false);
    removeLater(closing, 0.5f);
}

void TrainGameLayer::resumeClock() {
    closePauseCSB();
    // A fresh start time keeps the paused seconds out of the countdown; with the old one, the time
    // played before the pause would also be subtracted twice.
    startTime = getCurrentTime();
    schedule([this](float delta) { showCountDownTime(delta); }, kTickKey);
    playState = PlayState::Running;
}

// Records the chapter as played and unlocks the next before any panel is loaded, so a missing
// pop-up does not cost the player the progress. The pop-up stays for one second.
void TrainGameLayer::calculateScore() {
    TrainManager* manager = TrainManager::getInstance();
    manager->setPlayChapter(chapter);
    manager->setUnlockTrain(chapter + 1);
    engine::Node* popup = AppHelper::loadCSB(kScoreLayout, "");
    if (popup) {
        engine::studio::Timeline* timeline = AppHelper::getActionTimeLine(kScoreLayout, popup);
        if (auto* score = findViewByName<engine::ui::TextAtlas>(popup, "score_number"))
            score->setString("/" + std::to_string(train ? train->getScore() : 0));
        if (timeline) timeline->play("in", false);
        popup->setPosition(appFramework::SCREEN_SIZE.width * 0.5f, appFramework::SCREEN_SIZE.height - 300);
        addToUILayer(popup, kPanelZ, 0);
        removeLater(popup, 1.0f);
    } else {
        engine::logMessage(engine::LogLevel::Error, kTag, "score pop-up %s missing", kScoreLayout);
    }
    showDefaultInfo();
}

// Shows the finish panel for either outcome. The four outcome parts are hidden first and the
// matching ones revealed, and a missing panel still lets the sound, analytics and mission steps
// run.
void TrainGameLayer::passChapter(bool pass) {
    engine::Node* panel = AppHelper::loadCSB(kFinishLayout, "");
    engine::studio::Timeline* timeline = nullptr;
    if (panel) {
        AppHelper::fitToVisibleArea(panel);
        timeline = AppHelper::getActionTimeLine(kFinishLayout, panel);
        panel->setName("excise_finish");
        for (const char* part : {"lose", "pass", "next", "replay"})
            if (engine::Node* n = findViewByName<engine::Node>(panel, part)) n->setVisible(false);
        auto click = [this](engine::Ref* sender, TouchType type) { onButtonClick(sender, type); };
        for (const char* button : {"btn_home", "btn_replay"})
            findViewByName<engine::ui::Button>(panel, button, click);
        if (timeline) timeline->play("in", false);
    } else {
        engine::logMessage(engine::LogLevel::Error, kTag, "finish panel %s missing", kFinishLayout);
    }
    auto reveal = [panel](const char* part) {
        if (engine::Node* n = panel ? panel->findNodeByName(part) : nullptr) n->setVisible(true);
    };
    if (pass) {
        engine::logMessage(engine::LogLevel::Debug, kTag, "===---->>>%d", chapter);
        char key[32];
        std::snprintf(key, sizeof(key), "Checkpoint_%d", chapter);
        auto* store = engine::UserDefault::getInstance();
        // The key is true until the first pass of this chapter, so the completion event is sent
        // once per chapter for the stored data.
        if (store->getBoolForKey(key, true)) {
            XNAnalysis::getInstance()->sendEvent("Complete_Practice_Capter" + std::to_string(chapter), "");
            store->setBoolForKey(key, false);
            store->flush();
        }
        playEffect(kPassSound);
        reveal("pass");
        reveal("next");
        if (timeline)
            timeline->setLastFrameCallFunc([timeline] {
                // Clearing the callback before playing "pass_standby" keeps that animation's last
                // frame from starting it over again.
                timeline->clearLastFrameCallFunc();
                timeline->play("pass_standby", false);
            });
    } else {
        playEffect(kLoseSound);
        reveal("replay");
        reveal("lose");
    }
    if (panel) addToUILayer(panel, kPanelZ, 0);
    // Unlike the analytics event, these two are reported on repeated passes as well.
    if (pass) {
        MissionManager::getInstance()->finishMission(kPracticeCondition, 1);
        CommonGuideManager::getInstance()->setPlayModule(kPracticeModule);
    }
}

void TrainGameLayer::startNextChpater(bool next) {
    const int count = static_cast<int>(TrainManager::getInstance()->getConfigDatas().size());
    // With 20 chapters, passing the 20th gives 21, which is past the table, so the chooser opens
    // instead of a game.
    if (next) ++chapter;
    // The page stays alive to the end of the frame: the tap is still inside its panel's button handler.
    retain();
    autorelease();
    if (chapter > count)
        showChooser();
    else
        TrainGameLayer::show(runningScene(), chapter);
    removeFromParent();
}

// Without a timeline there is no last frame to wait for, so the page is removed at once.
void TrainGameLayer::close() {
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
