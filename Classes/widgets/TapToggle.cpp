/*
 * Shows a tab's state through a child button and tells controlView about clicks. setStatusNormal
 * and setStatusClicked both go through replaceButton, which swaps the child, so a pointer from
 * getButton is good only until the next change of status. The node takes its size from the button,
 * which TapControlView uses to place the tabs.
 */
#include "widgets/TapToggle.h"

#include "engine/ui/Button.h"

using engine::ui::Button;

TapToggle* TapToggle::create(const std::string& normalImage, const std::string& clickedImage,
                             const std::string& disabledImage) {
    auto* toggle = new (std::nothrow) TapToggle(normalImage, clickedImage, disabledImage);
    if (toggle) toggle->autorelease();
    return toggle;
}

TapToggle::TapToggle(const std::string& normalImage, const std::string& clickedImage,
                     const std::string& disabledImage)
    : _normalImage(normalImage), _clickedImage(clickedImage), _disabledImage(disabledImage) {
    Node::init();
    setStatusNormal();
    fitToButton();
}

TapToggle::~TapToggle() = default;

void TapToggle::fitToButton() {
    if (_button) setContentSize(_button->getContentSize());
}

void TapToggle::replaceButton(const std::string& image, bool clickable) {
    if (_button) _button->removeFromParent();
    // The disabled image goes into every button, so that setEnabled alone can switch to it later.
    // If creation fails, the tab has no button and keeps its former size.
    _button = Button::create(image, "", _disabledImage, engine::ui::Widget::TextureResType::LOCAL);
    if (!_button) return;
    _button->setPressedActionEnabled(true);
    _button->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    _button->setPosition(engine::Vec2::ZERO);
    _button->addClickEventListener([this, clickable](engine::Ref*) {
        // A tab that already shows clicked ignores further clicks, so the view gets no second
        // report.
        if (!clickable) return;
        setStatusClicked();
        if (controlView) controlView->onToggleClick(this);
    });
    addChild(_button);
    fitToButton();
}

void TapToggle::setStatusNormal() {
    replaceButton(_normalImage, true);
}

void TapToggle::setStatusClicked() {
    replaceButton(_clickedImage, false);
}

void TapToggle::setDisabledBtn() {
    _disabled = true;
    if (_button) _button->setEnabled(false);
    fitToButton();
}

void TapToggle::setEnabledBtn() {
    _disabled = false;
    if (_button) _button->setEnabled(true);
    fitToButton();
}
