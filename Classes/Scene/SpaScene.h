/*
 * Declares the spa page as a layer that reacts to tool, page and touch events through overridden
 * hooks. Its constants name the pictures, sounds, tables and animation keys that the methods
 * share. Between the hooks the page keeps only a little state: the previous page, whether a mask
 * is on, which hints are still due, the tool last tapped for buying, and the tools already
 * rewarded. Pages are obtained from createScene, which constructs and initialises them.
 */
#pragma once

// The spa (scene 3): ten pages of face and hair care on the skater model. Hair goes from messy to wet, dried
// and wrapped in a towel; foam, scrub and masks come and go; each finished tool pays 1 or 2 coins once per
// visit; the last page leads on to the make-up.

#include "Scene/SalonScene.h"
#include "depends/module/spa/SpaLayer.h"

#include "engine/base/Vector.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Action;
class Event;
class Scene;
class Touch;
} // namespace engine

class SpaScene : public SpaLayer, public SalonScene {
public:
    static constexpr const char* kModelFile = "animation/spa/spa.ExportJson";
    static constexpr const char* kArmature = "spa";
    static constexpr const char* kImageFolder = "content/spa/tp";
    static constexpr const char* kBackground = "bg/spa.png";
    static constexpr const char* kTrayPicture = "content/spa/spa_table.png";
    static constexpr const char* kToolTable = "configs/SpaConfig.csv";
    static constexpr const char* kPageDot = "content/public/pages_d.png";
    static constexpr const char* kPageDotSelected = "content/public/pages_s.png";
    // The three keys name entries in the shared animation cache, so they must differ from those of
    // other users of that cache.
    static constexpr const char* kWaterRun = "key_water_run";
    static constexpr const char* kDrierHair = "key_direr_hair_1";
    static constexpr const char* kTweezers = "key_tweezers";
    static constexpr const char* kMusic = "sounds/bg/soft.mp3";
    static constexpr const char* kAnalyticsEvent = "SpaID";
    static constexpr const char* kMaskOffSound = "sounds/tool/facemask_pick.mp3";
    static constexpr const char* kCreamParticle = "particle/spa_cream.plist";
    // The world rectangle over which the coin-reward tools measure coverage.
    static constexpr float kCoverageX = 93.9f, kCoverageY = 393.5f, kCoverageW = 450, kCoverageH = 500;

    static engine::Scene* createScene(int mode, const std::function<void()>& exitCallback);
    ~SpaScene() override;

    using SpaLayer::init;
    // Adds an overload with its own parameters; the using declaration above keeps the base
    // versions from being hidden by it.
    virtual bool init(int mode, const std::function<void()>& exitCallback);
    // The model's listener on the eye-mask page.
    virtual bool touchBegan(engine::Touch* touch, engine::Event* event);

    void initModel() override;
    void replaceModel() override;
    void preHideModel() override;
    void toolAdded(Tool* tool) override;
    bool touchTool(Tool* tool) override;
    void toolCanNotUse(Tool* tool) override;
    void toolBegin(Tool* tool) override;
    void toolMove(Tool* tool) override;
    void toolEnd(Tool* tool) override;
    void logicDone(engine::EventCustom* event) override;
    void pageChange(long page) override;

    void onEnter() override;
    void onExit() override;
    void onEnterTransitionDidFinish() override;
    bool onBackKeyDown() override;

    void setSpaExitFunc(const std::function<void()>& callback) { _exitCallback = callback; }
    void initUi();
    void initToolPages();
    void initAnimation();
    // Static because they work on the shared cache and need nothing from the page.
    static void addAnimationToCache(const std::string& key, const std::vector<std::string>& imageFiles,
                                    float delayPerFrame, int loops, bool restoreOriginalFrame);
    static engine::Action* getAnimateByKey(const std::string& key);
    void runBoneAction(const std::string& bone, engine::Action* action);
    void stopBoneAllAction(const std::string& bone);
    void uiClick(engine::Ref* sender, TouchType type);
    void toolPrecentCallback(Tool* tool, float fraction);
    void toolPercentAddVoice(Tool* tool);
    void resetEyeMask();
    void toolEndAddVoice(Tool*) {}
    void showPrompt() {}
    void removePrompt() {}
    void addGuideMask() {}
    void rewardCallBack(engine::Ref*) {}
    void rewardLoadChangedCallBack(engine::Ref*) {}

    // These accessors only report state. The tools they hand out remain with the tray, so callers
    // must not delete them.
    bool isEyeMaskOn() const { return _eyeMaskOn; }
    int getPreviousPage() const { return _previousPage; }
    Tool* getBuyTool() const { return _buyTool; }
    const std::vector<Tool*>& getFinishedTools() const { return _finishedTools; }
    const engine::Vector<engine::Node*>& getCoinBadges() const { return _coinBadges; }

protected:
    // Protected, so outside code cannot build a page that has not been through init.
    SpaScene() = default;
    // The spa has no item grid.
    GridView* salonGrid() const override { return nullptr; }

private:
    // The tool stands at tray page p, slot s (both from 1).
    bool isTool(Tool* tool, int page, int slot) const;
    void closeEyes();
    void openEyes();
    void completionReward(Tool* tool);
    void handFoamOver(Tool* foam, int sprayPage, int spraySlot);
    void showGuide(const char* image, const char* name, float scale, const engine::Vec2& position);
    void installEyeMaskListener();
    engine::Vec2 feedbackPoint(Tool* tool) const;

    // Set when a mask tool finishes, and cleared by the tap that removes the mask or by leaving
    // the mask page.
    bool _eyeMaskOn = false;
    // Starts at 1 to match the page that initToolPages selects, so the first page change compares
    // with the right page.
    int _previousPage = 1;
    // Price badges still on tools; one leaves the list when its tool is bought.
    engine::Vector<engine::Node*> _coinBadges;
    // Each of the three hints is due until its tool is first picked up.
    bool _hairTipPending = true;
    bool _browTipPending = true;
    bool _darkCircleTipPending = true;
    // The tool whose first tap has been seen. It is compared by address only and not owned.
    Tool* _buyTool = nullptr;
    // Filled by completionReward in the order of finishing. onExit only asks whether it is empty.
    std::vector<Tool*> _finishedTools;
    std::function<void()> _exitCallback;
    int _mode = 0;
};
