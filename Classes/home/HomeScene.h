#pragma once

#include "pages/StudioLayer.h"

#include "engine/base/RefPtr.h"

namespace engine {
class Label;
class Scene;
class SkeletonAnimation;
} // namespace engine

// The title screen: background, the skater, the health notice, play (to the map), settings, privacy and
// more games. Only the first title screen of a run plays the entry animation.
class HomeScene : public StudioLayer {
public:
    static constexpr const char* kLayout = "btn_home_ui_cn.csb";
    static constexpr const char* kPrivacyLayout = "csb/btn_privacy.csb";
    static constexpr const char* kHealthNotice =
        "抵制不良游戏,拒绝盗版游戏。注意自我保护,谨防受骗上当。适度游戏益脑,"
        "沉迷游戏伤身。合理安排时间,享受健康生活。";

    static engine::Scene* createScene();
    static HomeScene* create();
    ~HomeScene() override;

    bool init() override;
    void onEnter() override;
    // Makes the health notice (its text laid out), which the next entry shows; then its texture.
    void prepareEntry() override;
    void prepareEntryPixels() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onExitTransitionDidStart() override;
    bool onBackKeyDown() override;
    void onButtonClick(engine::Ref* sender, TouchType type) override;

    void addPlayParticle();
    void initMapSpine();
    void initHomeLogo() {}

protected:
    HomeScene() = default;

    bool _isFirstEnter = true;
    engine::RefPtr<engine::SkeletonAnimation> _homeSpine;
    engine::RefPtr<engine::Label> _notice; // made ahead, not shown yet
};
