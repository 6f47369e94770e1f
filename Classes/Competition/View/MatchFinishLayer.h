#pragma once

#include "pages/StudioLayer.h"

#include <vector>

// The result screen: adds up the case's score (make-up, dress-up and nail item scores, practice capped at
// 100, the tips bonus, the live bonus), judges it against the case's pass score and settles the result. A
// win marks the case won, counts it for its theme, completes mission 1, pays the case's coins through the
// reward pop-up and then its fans, and opens the rank list; a loss pays nothing. Both clear what was
// prepared for the case. The page's buttons wait while a win is being paid, so leaving cannot lose it.
class MatchFinishLayer : public StudioLayer {
public:
    static constexpr const char* kLayout = "competition_finish.csb";
    static constexpr const char* kTutorialRewardLayout = "got.csb";
    static constexpr int kZOrder = 100;
    static constexpr int kTipsBonus = 20;
    static constexpr int kPracticeCap = 100;
    static constexpr int kTutorialCoins = 10;
    static constexpr float kRewardDelay = 3.0f;

    static MatchFinishLayer* show(engine::Node* parent);
    static MatchFinishLayer* create();
    bool init() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onButtonClick(engine::Ref* sender, TouchType type) override;

    void initForModuleScore();
    int MakeDressNailScore(const std::vector<int>& itemIds);
    int practiceScore();
    void initTipsScore();
    void initLiveScore();
    void initTotalScore();

    void judgeResult();
    void win();
    void lose();
    void showRank();
    void clearDatas();
    void close();

    void noviceGuide();
    void noviceGuideNoti(engine::Ref* sender);
    void showNoviceGotCSB();

    int getTotalScore() const { return _totalScore; }
    int getThemeId() const { return _themeId; }
    int getCaseIndex() const { return _caseIndex; }
    // A win is being paid (from the judgement until the rank list opens).
    bool isSettling() const { return _settling; }

protected:
    MatchFinishLayer() = default;

private:
    void rewardStep();
    // One scene switch per page: a second request is logged and dropped.
    void leaveTo(int scene);
    void setLineText(const std::string& panel, const std::string& text);
    int rewardCoins() const;
    int rewardFans() const;

    int _totalScore = 0;
    int _themeId = 0;
    int _caseIndex = 0;
    bool _tutorial = false;
    bool _settling = false;
    // A judged win not stored yet: it goes to the store with its pay.
    bool _winToStore = false;
    bool _leaving = false;
    bool _listening = false;
};
