#pragma once

#include "pages/StudioLayer.h"

#include "engine/base/RefPtr.h"
#include "engine/base/Vector.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Action;
class RenderTexture;
class Sprite;
namespace ui {
class Button;
}
} // namespace engine

// The button bar of the play scenes ("btn_ui.csb"). Every button press (touch end, while events are enabled)
// first runs the bar's own action for its name, then the scene's delegate, then locks the screen for 0.5 s.
// The preview mode swaps the map and done buttons for back and next; the photo renders the capture layers
// with the logo and opens the photo page.
class UIButtonLayer : public StudioLayer {
public:
    using StudioLayer::init;
    using Delegate = std::function<void(engine::Ref* sender, TouchType type)>;

    static constexpr const char* kLayout = "btn_ui.csb";
    // Widget, timeline and image names the bar knows.
    static constexpr const char* kHome = "btn_home";
    static constexpr const char* kSetting = "btn_setting";
    static constexpr const char* kRateUs = "btn_rateus";
    static constexpr const char* kPrivacy = "btn_forparrents";
    static constexpr const char* kMoreGames = "";
    static constexpr const char* kReward = "";
    static constexpr const char* kMap = "btn_map";
    static constexpr const char* kPhotos = "btn_photos";
    static constexpr const char* kBack = "btn_back";
    static constexpr const char* kDone = "btn_done";
    static constexpr const char* kNext = "btn_next";
    static constexpr const char* kRestart = "btn_Restart";
    static constexpr const char* kClose = "btn_close";
    static constexpr const char* kFold = "fold";
    static constexpr const char* kMusic = "btn_music";
    static constexpr const char* kBackGuideMatch = "btn_back_guide_match";
    static constexpr const char* kBackGuideMap = "btn_back_guide_map";
    static constexpr const char* kAnimIn = "btn_in";
    static constexpr const char* kAnimOut = "btn_out";
    static constexpr const char* kAnimFoldOpen = "btn_fold_open";
    static constexpr const char* kAnimFoldUnfold = "btn_fold_unfold";
    static constexpr const char* kBackImage = "ui_public/public/button/btn_back.png";
    static constexpr const char* kNextImage = "ui_public/public/button/btn_next.png";
    static constexpr const char* kPhotoImage = "ui_public/public/button/btn_photo.png";
    static constexpr const char* kDoneImage = "ui_public/public/button/btn_done.png";
    static constexpr const char* kMapImage = "ui_public/public/button/btn_map.png";
    static constexpr const char* kHomeImage = "ui_public/public/button/btn_home.png";
    static constexpr const char* kFinishParticle = "particle/finish_2.plist";
    static constexpr float kLockSeconds = 0.5f;

    static UIButtonLayer* create(const std::string& layoutFile, bool previewEnabled);
    ~UIButtonLayer() override;

    virtual bool init(const std::string& layoutFile, bool previewEnabled);
    virtual bool getPreviewEnable() const { return _previewEnabled; }
    virtual void setPreviewEnable(bool enabled) { _previewEnabled = enabled; }
    virtual std::vector<engine::Node*> getCaptureLayers() const;
    virtual void setCaptureLayers(const std::vector<engine::Node*>& layers);
    virtual std::function<void(bool)> getPreviewActionCallBack() const { return _previewActionCallback; }
    virtual void setPreviewActionCallBack(const std::function<void(bool)>& callback) {
        _previewActionCallback = callback;
    }
    virtual bool getEventEnable() const { return _eventEnabled; }
    virtual void setEventEnable(bool enabled) { _eventEnabled = enabled; }
    virtual engine::Sprite* getLogo() const { return _logo; }
    virtual void setLogo(engine::Sprite* logo);

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    bool onBackKeyDown() override { return false; }
    void onButtonClick(engine::Ref* sender, TouchType type) override;
    void onCheckBoxClick(engine::Ref* sender, CheckBoxType type) override;

    void setDelegate(const Delegate& delegate) { _delegate = delegate; }
    // Reaches the timeline only when stored before init (see init).
    void setLastFrameDelegate(const std::function<void()>& delegate) { _lastFrameDelegate = delegate; }
    void playUIAction(const std::string& animationName, bool loop);
    void playUIAction(const std::string& widgetName, engine::Action* action);
    void stopUIAction(const std::string& widgetName);
    void playEnterAction() { playUIAction(kAnimIn, false); }
    void playExitAction() { playUIAction(kAnimOut, false); }
    void setButtonVisable(const std::string& widgetName, bool visible);
    void playRewardBtnAnimate();

    // Preview mode and photo
    void initPreview();
    void showPreview();
    void hidePreview();
    void startCapture();
    void showPhotoFrame();
    void hidePhotoFrame();

    // The photo button built by initPreview (hidden; the scenes show it), or none.
    engine::ui::Button* getPhotoBtn() const { return _photoButton; }
    engine::RenderTexture* getLastCapture() const { return _lastCapture; }

protected:
    UIButtonLayer() = default;

private:
    void lockForAWhile();
    // Installs the work as the timeline's one-shot last-frame function; false without a timeline.
    bool atSlideOutEnd(const std::function<void()>& work);
    // Gives the button a new image (no pressed or disabled image) and a new name.
    static void reskin(engine::ui::Button* button, const char* image, const char* name);

    Delegate _delegate;
    std::function<void()> _lastFrameDelegate;
    engine::ui::Button* _photoButton = nullptr;
    bool _previewEnabled = false;
    // Retained until the bar is cleaned up, so a layer never outlives its place in the list.
    engine::Vector<engine::Node*> _captureLayers;
    std::function<void(bool)> _previewActionCallback;
    bool _eventEnabled = true;
    engine::RefPtr<engine::Sprite> _logo;
    engine::RefPtr<engine::RenderTexture> _lastCapture;
};
