#pragma once

#include "Competition/View/CompetitionPage.h"
#include "pages/StudioLayer.h"

#include <cstdint>
#include <string>

class Role;

namespace engine::ui {
class Text;
}

// The live show: after a count-in the skater skates the chosen acts while a cheer icon pops up every second;
// good cheers add 5 to the live score, bad ones take 3 (kept within 0..100). After 30 s (10 s in the
// first-run tutorial) the score goes into the requirement record, the skater takes a curtain call and 3 s
// later the result screen opens over the page. The back key does nothing during the show.
class MatchLiveLayer : public StudioLayer {
public:
    static constexpr const char* kLayout = "competition_progress.csb";
    static constexpr const char* kCountInLayout = "excise_count.csb";
    static constexpr const char* kGameTipLayout = "gametip.csb";
    static constexpr const char* kGameTipName = "little_game_tip";
    static constexpr const char* kSpawnKey = "little_game";
    static constexpr const char* kCountDownKey = "count_down";
    static constexpr int kZOrder = 100;
    static constexpr int kShowSeconds = 30;
    static constexpr int kTutorialShowSeconds = 10;
    static constexpr int kGoodCheer = 5;
    static constexpr int kBadCheer = 3;
    static constexpr int kRollTag = 0x5c0e;

    static MatchLiveLayer* show(engine::Node* parent);
    static MatchLiveLayer* create();
    bool init() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onButtonClick(engine::Ref* sender, TouchType type) override;
    bool onBackKeyDown() override;
    void close();

    void initCountDownGoCSB();
    void showCountDownTime(float dt);
    int leftTime();
    int64_t getCurrentTime();
    void countDownFinish();
    void startMatchAvtLive();

    void startLittleGame();
    void createSprite(float dt);
    void calculateScore(bool good);
    void changeNum(engine::ui::Text* text, int from, int to);

    void initModel();
    void initBg();
    void setBgScroll(bool on) { _rink.setScroll(on); }
    void startScrollBg(float) { _rink.tick(); }

    void noviceGuide();
    void noviceGuideNoti(engine::Ref* sender);
    void showLittleGameTip();

    int getLiveScore() const { return _liveScore; }
    Role* getRole() const { return _role; }
    bool isShowRunning() const { return _running; }
    bool isShowOver() const { return _over; }
    const competition::RinkScroll& getRink() const { return _rink; }

protected:
    MatchLiveLayer() = default;

private:
    void startShow();
    void showDigits();

    int64_t _startTime = 0;
    int _liveScore = 0;
    Role* _role = nullptr;
    competition::RinkScroll _rink;
    int _showSeconds = kShowSeconds;
    bool _running = false;
    bool _over = false;
    bool _listening = false;
    bool _countInStarted = false;
};
