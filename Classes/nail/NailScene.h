#pragma once

// The nail salon (scene 4) on the salon base: the hand with its five nails, the button bar and coin counter,
// the tab bar with the item grid, and, while one nail is designed, the polish and glitter trays, the remover
// and the brush size slider. The sources are split by area: NailScene.cpp (page, bar, tabs, rewards, save),
// NailSceneTools.cpp (paint tools, tool callbacks, remover, slider), NailSceneDesign.cpp (single-nail
// design, tray wrap-around, item grid).

#include "Scene/SalonScene.h"
#include "nail/NailHand.h"
#include "nail/NailLayer.h"

#include "engine/base/Geometry.h"
#include "engine/base/Vector.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Sprite;
namespace studio {
class Timeline;
}
namespace ui {
class Button;
class CheckBox;
class ScrollView;
} // namespace ui
} // namespace engine

class NailItem;
class ToolScrollControl;

class NailScene : public NailLayer, public SalonScene {
public:
    // Item types in tab order; the position is the type index.
    static const std::vector<std::string>& typeNames();
    // Tab check boxes in the order of typeNames().
    static const std::vector<std::string>& tabNames();

    static constexpr const char* kBackground = "bg/nail.jpg";
    static constexpr const char* kTabLayout = "nail.csb";
    static constexpr const char* kTipsLayout = "tips.csb";
    static constexpr const char* kSliderLayout = "nail_slider.csb";
    static constexpr const char* kApplyAll = "btn_apply_all";
    static constexpr const char* kTrayName = "nail_table";
    static constexpr int kSmearPromptTag = 5231555;
    // The tray's inner width: wide enough to scroll the wrapped row for hundreds of screens either way, small
    // enough that positions in the middle keep a sixteenth of a point (1e8 would step by 4 points).
    static constexpr float kTrayInnerWidth = 1000000.0f;
    static constexpr float kHandScale = 0.9f;
    static constexpr float kDesignScale = 6.0f;
    static constexpr float kZoomLift = 150.0f;

    static engine::Scene* createScene(int mode, const std::function<void()>& exitFunc);
    ~NailScene() override;

    // Page, entering and leaving, rewards, save (NailScene.cpp)
    using NailLayer::init;
    virtual bool init(int mode, const std::function<void()>& exitFunc);
    virtual void changeGridDataSuitble(const std::string& type);
    void onRewardAdsStateChanged() override;
    void onRewardAdsPlayed(const std::string& key, int result, bool skipped, const std::string& rewardName,
                           int rewardIndex, int code) override;

    bool onBackKeyDown() override;
    void initModel() override;
    void replaceModel() override {}
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void setNailExitFunc(const std::function<void()>& exitFunc) { _exitFunc = exitFunc; }
    void saveData();

    // Bar, tabs and tips
    void initUi();
    void uiClick(engine::Ref* sender, TouchType type);
    void showPhotoBtn();
    void hidePhotoBtn();
    void onCheckBoxClick(engine::Ref* sender, CheckBoxType type) override;
    void ChangeNailTips();
    void applyToAll(engine::Node* pressed);

    // Paint tools, tool callbacks, remover and slider (NailSceneTools.cpp)
    void showPaintTool(const std::string& type);
    void hidePaintTool(bool withRemover);
    engine::Vector<Tool*> createSubTools(bool colour);
    Tool* createTool(int i, bool colour);
    void updateToolImage(Tool* tool, int n, bool colour);
    void toolAdded(Tool* tool) override;
    void showSmearPrompt(const engine::Vec2& from, const engine::Vec2& to);
    void removeSmearPrompt();
    void setSmearPromptVisiable(bool visible);

    bool touchTool(Tool* tool);
    void toolCanNotUse(Tool* tool);
    void toolBegin(Tool* tool);
    void toolMove(Tool* tool);
    void toolEnd(Tool* tool);
    void toolClick(Tool* tool);

    void initRemover();
    void showRemoverTable();
    void hideRemoverTable();
    void initSlider();
    void showSlider();
    void hideSlider();
    void onSliderSlided(engine::Ref* sender, int event);

    // Single-nail design and the item grid (NailSceneDesign.cpp)
    void onNailItemClicked(NailHand::FingerType finger, NailItem* nail);
    void enterSingleFingerDesign();
    void exitSingleFingerDesign();
    void udpateItemPositionAndScale();
    void initPrompt() {}
    void setPromptVisible(bool visible);

    void initBottomTable();
    void initGridAndAdapter();
    void showGrid() override;
    void hideGrid() override;
    void changeGridData(const std::string& type) override;
    engine::Vector<engine::Node*> loadIconData(const std::string& type) override;
    void itemClick(GridView* grid, long index);
    void changeNailShap(int shape);
    void updateToolRewardLock(engine::Sprite* badge);
    void itemClickAddVoice();

    // State, for the scene's callers and tests
    NailHand* getHand() const { return _hand; }
    NailItem* getCurrentNail() const { return _currentNail; }
    StudioLayer* getTabBar() const { return _tabBar; }
    ToolScrollControl* getPaintTray() const { return _paintTray; }
    engine::Node* getTrayFirstTool() const { return _trayFirstTool; }
    engine::Node* getTrayLastTool() const { return _trayLastTool; }
    engine::Sprite* getRemoverTable() const { return _removerTable; }
    Tool* getRemoverTool() const { return _removerTool; }
    engine::Node* getSliderNode() const { return _sliderNode; }
    engine::Sprite* getSizePreview() const { return _sizePreview; }
    Tool* getPendingRewardTool() const { return _pendingRewardTool; }
    bool isDesigning() const { return _designing; }
    int getTypeIndex() const { return _typeIndex; }
    const std::string& getCurrentType() const { return _currentType; }
    const std::map<std::string, int>& getChosenMap() const { return _chosenMap; }
    const std::vector<int>& getSavedIds() const { return _savedIds; }
    const engine::Vector<engine::Node*>& getToolVideoBadges() const { return _toolVideoBadges; }
    const engine::Vector<engine::Node*>& getToolCoinBadges() const { return _toolCoinBadges; }
    int getMode() const { return _mode; }

protected:
    NailScene() = default;
    GridView* salonGrid() const override { return _gridView; }
    // The video is asked for a quarter of a second after the tap.
    float rewardVideoDelay() const override { return 0.25f; }

private:
    // The bar's layout button or its photo button of that name.
    engine::ui::Button* overlayButton(const std::string& name) const;
    void renameButton(engine::ui::Button* button, const std::string& name, const char* image);
    engine::ui::CheckBox* findTab(const std::string& name) const;
    void selectOnlyTab(const std::string& name);
    engine::Node* findInTabBar(const std::string& name) const;
    void playTabBar(const std::string& animation);
    void showTabGroup(bool design);
    void grantTool(Tool* tool);
    void paintRecorder(Tool* tool, float share);
    void removerRecorder(Tool* tool, float share);
    engine::Node* randomSparkle() const;
    // Zooms the hand to the pose in 0.5 s after 0.5 s, with a sparkle on the nail; the bar ignores taps
    // meanwhile.
    void zoomHand(NailItem* nail, float sparkleScale, float scale, float rotation,
                  const engine::Vec2& position);

    engine::Vector<engine::Node*> _promptList;
    StudioLayer* _tabBar = nullptr;
    bool _gridSwitching = false;
    NailHand* _hand = nullptr;
    engine::Vector<engine::Node*> _toolLockBadges;
    engine::Vector<engine::Node*> _toolVideoBadges;
    engine::Vector<engine::Node*> _toolCoinBadges;
    Tool* _pendingRewardTool = nullptr;
    std::string _currentType = "nail";
    ToolScrollControl* _paintTray = nullptr;
    NailItem* _currentNail = nullptr;
    engine::Node* _trayLastTool = nullptr;
    engine::Node* _trayFirstTool = nullptr;
    float _trayLastContainerX = 0;
    engine::Sprite* _removerTable = nullptr;
    Tool* _removerTool = nullptr;
    engine::Node* _sliderNode = nullptr;
    engine::studio::Timeline* _sliderTimeline = nullptr;
    bool _designing = false;
    engine::Sprite* _sizePreview = nullptr;
    int _typeIndex = 0;
    std::map<std::string, int> _rewardedSet;
    bool _clickPromptPending = true;
    bool _tipsPending = false;
    std::function<void()> _exitFunc;
    int _mode = 0;
    std::vector<int> _savedIds;
    std::map<std::string, int> _chosenMap;
};
