/*
 * Declares a page that is both a studio layer and an ads delegate, so ad callbacks arrive in the
 * same object that holds the chosen acts. The choice is kept as a map of act pointers, apart from
 * the list of strip nodes, so what is drawn and what is chosen are two states to keep in step.
 * Const getters let other code read that state without changing it. The rink background is a
 * member of its own, which the inline methods here only switch and tick.
 */
#pragma once

#include "Competition/View/CompetitionPage.h"
#include "ads/TZAdsDelegate.h"
#include "pages/StudioLayer.h"

#include "engine/base/Geometry.h"

#include <map>
#include <string>
#include <vector>

// Acts and the role appear here only behind pointers, so a declaration is enough; code that
// dereferences them needs their headers. The rink is held by value and called inline, which needs
// its full type.
class MatchAct;
class Role;

namespace engine {
class Event;
class EventListenerTouchOneByOne;
class Touch;
namespace ui {
class ScrollView;
}
} // namespace engine

// The act chooser: every act of the catalogue in a horizontal strip, five slots under the skater, coin and
// reward-video locks, and "done" (active from three chosen acts) handing the chosen acts, ascending by id,
// to the catalogue before the match scene. The skater skates the last tapped act over the scrolling rink.
class MatchActLayer : public StudioLayer, public TZAdsDelegate {
public:
    static constexpr const char* kLayout = "competition_act.csb";
    static constexpr const char* kActLayout = "act_ball1.csb";
    static constexpr const char* kSlotLayout = "act_ball2.csb";
    static constexpr const char* kChosenLayout = "act_ball2_bg.csb";
    static constexpr const char* kHandLayout = "hand_1.csb";
    static constexpr const char* kStarImage = "ui_public/competition/act/star.png";
    static constexpr const char* kNoVideoText = "视频暂时无法播放，请稍后再试！";
    static constexpr const char* kMoreCoinsText = "你需要更多的金币";
    static constexpr const char* kTapAgainText = "再次点击购买";
    static constexpr const char* kHintKey = "second_act_tip";
    static constexpr int kZOrder = 100;
    static constexpr int kSlots = 5;
    static constexpr int kDoneHandTag = 123;
    static constexpr int kStarsTag = 123123;
    static constexpr int kVideoLockTag = 30;
    static constexpr int kNoVideoLockTag = 20;
    static constexpr float kStripHeight = 154;
    static constexpr float kHintDelay = 10.0f;

    static MatchActLayer* show(engine::Node* parent);
    static MatchActLayer* create();
    bool init() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onButtonClick(engine::Ref* sender, TouchType type) override;
    void close();

    virtual bool touchBegin(engine::Touch* touch, engine::Event* event);
    virtual void touchMove(engine::Touch* touch, engine::Event* event);
    virtual void touchEnd(engine::Touch* touch, engine::Event* event);
    virtual void touchCancel(engine::Touch* touch, engine::Event* event);

    void onAdsLoaded(int type) override;
    void onAdsRewarded(int type, std::string key, int result, bool skipped) override;

    engine::Node* createActNode(int lockKind, int colour, int stars, int coinPrice, int image, int actNumber);
    engine::Node* createActShdowNode();
    engine::Node* createActSelectNode(int colour, int slot, int image);
    engine::Node* clickTipCSB();
    void initScrollView();
    void initAllActNode();
    void initActsShadow(int count);
    void initModel();
    void initBg();
    void setTouchEnabled(bool on, engine::Node* target);

    void bottomActNodeClick(const std::string& nodeName);
    void addSelectedAct(MatchAct* act);
    void deleteSelectAct(int slot);
    void showBntDone(bool on);

    bool actIsFree(const MatchAct* act) const;
    void lockAct(MatchAct* act);
    void refreshActsLock();

    void clickSecondActTip(float dt);
    void setBgScroll(bool on) { _rink.setScroll(on); }
    // The float is ignored, so the rink gets one tick per call however much time has passed.
    // Calling this at a different rate changes how often the rink moves.
    void startScrollBg(float) { _rink.tick(); }

    void noviceGuide();
    void noviceGuideNoti(engine::Ref* sender);

    // This is the live map, not a copy. A caller that iterates must not let entries be erased
    // under its iterator, and the reference ends with the page.
    const std::map<int, MatchAct*>& getSelection() const { return _selection; }
    const std::vector<engine::Node*>& getActNodes() const { return _actNodes; }
    engine::ui::ScrollView* getStrip() const { return _strip; }
    Role* getRole() const { return _role; }
    MatchAct* getLastLockedAct() const { return _lastLockedAct; }
    const competition::RinkScroll& getRink() const { return _rink; }
    // The slot node k (1..5), or none before the strip is built.
    engine::Node* getSlot(int k) const;

protected:
    // Not public, so outside code cannot construct a page directly and skip init; it goes through
    // create() or show().
    MatchActLayer() = default;

private:
    void textTip(const std::string& text);
    void noVideoAlert();

    // The raw pointers start null, so the getters can return null until the page has been set up.
    engine::ui::ScrollView* _strip = nullptr;
    engine::EventListenerTouchOneByOne* _touchListener = nullptr;
    bool _moved = false;
    engine::Size _actButtonSize;
    engine::Node* _pressedAct = nullptr;
    // A std::map is walked in ascending key order, whatever order the entries went in.
    std::map<int, MatchAct*> _selection;
    engine::Vec2 _lastTouch;
    MatchAct* _lastLockedAct = nullptr;
    int _currentActNumber = 0;
    std::vector<engine::Node*> _actNodes;
    Role* _role = nullptr;
    competition::RinkScroll _rink;
    // The first-run tutorial drives the page (its buttons wait).
    bool _guiding = false;
    bool _videoPending = false;
    bool _listening = false;
};
