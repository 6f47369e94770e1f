#pragma once

#include "pages/StudioLayer.h"

#include <vector>

class MatchTheme;

// The first page of a competition: four theme cards with name and coin reward, lock images on the themes not
// yet open (with an unlock animation when one has just opened), the lock tip of a locked card and the way
// back to the map. Choosing a theme draws a case not yet won and opens its introduction; choosing the theme
// of the case under way reopens that case; another theme asks before the case under way is given up.
class MatchThemeSelectLayer : public StudioLayer {
public:
    static constexpr const char* kLayout = "competition_scene.csb";
    static constexpr const char* kLockTipLayout = "tips2.csb";
    static constexpr const char* kFirstVisitKey = "is_first_enter_theme_select_scene";
    static constexpr const char* kGiveUpText = "选择该主题，%s的进度将会被清空，确定继续选择该主题吗？";
    static constexpr int kCards = 4;

    static MatchThemeSelectLayer* show(engine::Node* parent);
    static MatchThemeSelectLayer* create();
    bool init() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onButtonClick(engine::Ref* sender, TouchType type) override;

    void showMatchThemeInfo();
    void showThemeUnlockedState();
    void showThemeUnlockState();
    void showThemeLockNum(int n);
    void chooseTheme(int n);
    void clearDatas();
    void showLockTip(int themeId);
    void close();

    void noviceGuide();
    void noviceGuideNoti(engine::Ref* sender);

    engine::Node* getGuideHand() const { return _guideHand; }
    const std::vector<MatchTheme*>& getThemes() const { return _themes; }

protected:
    MatchThemeSelectLayer() = default;

private:
    // The first matching row of the unlock table: the lock count shown at creation, or the card whose
    // unlock animation plays after "in" (0 none).
    void unlockRow(int* locksAtCreation, int* animatedCard, bool* firstVisit) const;
    void removeGuideHand();
    int themeOfCard(int n) const;

    std::vector<MatchTheme*> _themes;
    engine::Node* _coinCounter = nullptr;
    engine::Node* _guideHand = nullptr;
    bool _guiding = false;
    bool _listening = false;
};
