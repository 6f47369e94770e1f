#pragma once

#include "Component/helper/AppHelper.h"
#include "pages/StudioLayer.h"

#include "engine/base/RefPtr.h"

namespace engine {
class Scene;
namespace ui {
class ScrollView;
}
} // namespace engine

class DailyMission;
class VirtualCurrencyLayer;

// The world map: a landscape wider than the screen with the places that lead to the modules and the free
// store, the button bar (home, missions, bonus, settings, rank list, tip), the coin counter, the wheel and
// free-store buttons. On arrival it runs the tutorial's map steps, or offers the day's bonus, a competition
// tip and the rating prompt.
class MapScene : public StudioLayer {
public:
    static constexpr const char* kLayout = "map_btn_ui.csb";
    static constexpr float kInnerWidth = 2201;

    static engine::Scene* createScene();
    static MapScene* create();
    ~MapScene() override;

    bool init() override;
    void initUi();
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    bool onBackKeyDown() override;
    void onButtonClick(engine::Ref* sender, TouchType type) override;

    void showMapThemeTip();
    void showMapModuleTip();
    void noviceGuide();
    void noviceGuideNoti(engine::Ref* sender);
    void aboutBtnMissionGuidance();
    void aboutBtnDailyGuidance();
    void dailyMissionGuidance(engine::Ref* sender);
    void finishSignIn(engine::Ref* sender);
    void closeSignIn(engine::Ref* sender);

    // The landscape.
    void initScrollView();
    void initBg();
    void addListener();
    void listenerCallback(const AppHelper::_EventParams& params);

    engine::ui::ScrollView* getScrollView() const { return _scrollView; }
    int getTipTheme() const { return _tipTheme; }
    int getTipCase() const { return _tipCase; }

protected:
    MapScene() = default;
    engine::Node* button(const std::string& name) const;
    // Adds the pulsing hint to a button that carries none.
    void showHint(engine::Node* target);

    VirtualCurrencyLayer* _currencyLayer = nullptr;
    engine::ui::ScrollView* _scrollView = nullptr;
    bool _isFirstEnter = true;
    int _tipTheme = 101;
    int _tipCase = 1;
    engine::RefPtr<DailyMission> _dailyMission;
};
