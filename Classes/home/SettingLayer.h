#pragma once

#include "pages/StudioLayer.h"

#include <functional>
#include <string>

namespace engine::ui {
class CheckBox;
class Slider;
} // namespace engine::ui

// The settings pop-up ("setting_cn.csb"): music and effect switches (selected = off), one volume slider for
// both, English or Chinese (stored under "languageCode", then the search paths and the scene are rebuilt),
// rating and the maker's website. The back key passes to the page below.
class SettingLayer : public StudioLayer {
public:
    using DismissCallback = std::function<void(std::string&)>;

    static constexpr const char* kLayout = "setting_cn.csb";
    static constexpr const char* kLanguageKey = "languageCode";
    static constexpr const char* kLanguageFont = "ui_public/cuyuanjianti.ttf";
    static constexpr int kZOrder = 200;

    static void showInNode(engine::Node* parent, const DismissCallback& dismissCallback);
    static SettingLayer* create();
    ~SettingLayer() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onExitTransitionDidStart() override;
    bool init() override;
    bool onBackKeyDown() override { return false; }
    void onButtonClick(engine::Ref* sender, TouchType type) override;
    void onCheckBoxClick(engine::Ref* sender, CheckBoxType type) override;

    void setDismissCallback(const DismissCallback& callback) { _dismissCallback = callback; }
    void updateUI();
    // Drops every texture and builds the search paths again for the stored language.
    void changeLanguage();
    void close();

protected:
    SettingLayer() = default;

private:
    void chooseLanguage(engine::ui::CheckBox* box);

    DismissCallback _dismissCallback;
    engine::ui::CheckBox* _musicCheckBox = nullptr;
    engine::ui::CheckBox* _effectCheckBox = nullptr;
    engine::ui::Slider* _volumeSlider = nullptr;
};
