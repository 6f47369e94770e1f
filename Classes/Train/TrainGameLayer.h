#pragma once

#include "pages/StudioLayer.h"

#include "engine/base/Geometry.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class Train;

namespace engine {
class Event;
class EventListenerTouchOneByOne;
class Layer;
class Sprite;
class Touch;
namespace studio {
class Timeline;
}
} // namespace engine

// The connect-the-stars practice game of one chapter: stars at the chapter's dots, guide lines between
// neighbouring dots, a drag line that follows the finger from the current star, drawn lines for every
// allowed join, undo of the newest line, and the timed play around the board: the tips page once per
// install, a 25 s clock with pause and resume, the score pop-up of a first pass, and the finish panel.
// The board takes touches only while the clock runs.
class TrainGameLayer : public StudioLayer {
public:
    enum class PlayState { Entering, Tips, Running, Paused, Finished };

    static void show(engine::Node* parent, int chapter);
    // What the home button and the end of the last chapter show on the running scene: the chapter chooser,
    // which knows this page and hands itself over here when the game's library loads (the knowledge runs
    // from the chooser to here).
    using PageOpener = std::function<void(engine::Node* parent)>;
    static void setChooser(PageOpener show);
    static TrainGameLayer* create(int chapter);
    ~TrainGameLayer() override;

    void onEnter() override { StudioLayer::onEnter(); }
    void onEnterTransitionDidFinish() override;
    void onExit() override { StudioLayer::onExit(); }
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onButtonClick(engine::Ref* sender, TouchType type) override;
    void onCheckBoxClick(engine::Ref* sender, CheckBoxType type) override;
    using StudioLayer::init;
    virtual bool init(int chapter);

    // The board.
    void showAllStar();
    void drawAllLine(bool light);
    void drawLineAction(const engine::Vec2& point);
    void drawLineNoAction(const engine::Vec2& from, const engine::Vec2& to);
    // The joining rule: neighbours in the chapter's list, each pair once in either direction; stars at one
    // position act as one crossing point. Records the line when it allows it.
    bool canDrawLine(const engine::Vec2& from, const engine::Vec2& to);
    // Test-and-set of the pair of dot indices.
    bool isDrawLine(int a, int b);
    void checkAllLineIsDraw();
    void removeLine();

    // The clock and the panels.
    void showDefaultInfo();
    void showGameTipCSB();
    void initCountDownGoCSB();
    void showCountDownTime(float delta);
    int leftTime();
    static int64_t getCurrentTime();
    void countDownFinish();
    void showPauseCSB();
    void closePauseCSB();
    void calculateScore();
    void passChapter(bool pass);
    void startNextChpater(bool next);
    void close();

    int getChapter() const { return chapter; }
    bool getIsPass() const { return isPass; }
    int getLeftSeconds() const { return leftSeconds; }
    PlayState getPlayState() const { return playState; }
    int getNeedLineNum() const { return needLineNum; }
    int getDrawLineNum() const { return drawLineNum; }
    const std::vector<engine::Vec2>& getDotPosList() const { return dotPosList; }
    const std::vector<engine::Sprite*>& getStarList() const { return starList; }
    engine::Sprite* getCurStar() const { return curStar; }
    engine::Layer* getStarLayer() const { return starLayer; }
    const std::vector<std::string>& getLineKeyList() const { return lineKeyList; }
    engine::Node* getPauseNode() const { return pauseNode; }
    // Screen position of dot i.
    engine::Vec2 dotScreenPos(int i) const;

    static constexpr const char* kLayout = "excise_progress.csb";
    static constexpr const char* kTipLayout = "gametip_2.csb";
    static constexpr const char* kPauseLayout = "excise_pause.csb";
    static constexpr const char* kScoreLayout = "excise_score.csb";
    static constexpr const char* kFinishLayout = "excise_finish.csb";
    static constexpr const char* kStarImage = "ui_public/excise/star2.png";
    static constexpr const char* kLineImage = "content/public/dot1.png";
    static constexpr const char* kGuideImage = "ui_public/excise/star_line.png";
    static constexpr const char* kGuideLightImage = "ui_public/excise/star_line_light.png";
    static constexpr const char* kDrawnLineName = "draw_line_no_action";
    static constexpr const char* kTipKey = "key_first_game_tip";
    static constexpr int kDragLineTag = 123;
    static constexpr int kSeconds = 25;

protected:
    TrainGameLayer() = default;

private:
    engine::Node* hitStar(engine::Touch* touch) const;
    static bool touchInside(engine::Node* node, engine::Touch* touch);
    // Adds a fresh drag line under the star at dot i.
    void attachDragLine(engine::Sprite* star, int i);
    void resumeClock();
    void lockBriefly();
    // A call (a removal from the parent) after a delay, run on the page.
    void later(float seconds, const std::function<void()>& call);
    void removeLater(engine::Node* node, float seconds);
    std::string drawnLineName(int number) const;

    int chapter = 0;
    int64_t startTime = 0;
    Train* train = nullptr;
    bool isPass = false;
    int leftSeconds = 0;
    std::vector<engine::Vec2> dotPosList;
    engine::Vec2 startPos;
    engine::Sprite* curStar = nullptr;
    std::vector<engine::Sprite*> starList;
    int needLineNum = 0;
    int drawLineNum = 0;
    std::map<std::string, bool> drawnLineMap;
    engine::Layer* starLayer = nullptr;
    std::vector<std::string> lineKeyList;
    engine::Node* pauseNode = nullptr;
    engine::studio::Timeline* pauseTimeline = nullptr;
    PlayState playState = PlayState::Entering;
};
