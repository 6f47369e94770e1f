#pragma once

#include "engine/scene/Node.h"

#include <string>

namespace engine::ui {
class Button;
}

class TapToggle;

// What a tab tells the view that holds it: TapControlView implements it (the view includes the tab; the
// tab knows the view only through this).
class TapToggleListener {
public:
    virtual void onToggleClick(TapToggle* toggle) = 0;

protected:
    ~TapToggleListener() = default;
};

// One tab: a node holding a UI button whose image shows the tab's state (normal, clicked, disabled). Every
// state change replaces the button.
class TapToggle : public engine::Node {
public:
    static TapToggle* create(const std::string& normalImage, const std::string& clickedImage,
                             const std::string& disabledImage);
    ~TapToggle() override;

    void setStatusNormal();
    void setStatusClicked();
    void setDisabledBtn();
    void setEnabledBtn();
    bool getIsDisabled() const { return _disabled; }
    engine::ui::Button* getButton() const { return _button; }

    // The view told about clicks (not owned); set by the code that assembles the tabs.
    TapToggleListener* controlView = nullptr;

protected:
    TapToggle(const std::string& normalImage, const std::string& clickedImage,
              const std::string& disabledImage);

private:
    void replaceButton(const std::string& image, bool clickable);
    void fitToButton();

    engine::ui::Button* _button = nullptr;
    std::string _normalImage;
    std::string _clickedImage;
    std::string _disabledImage;
    bool _disabled = false;
};
