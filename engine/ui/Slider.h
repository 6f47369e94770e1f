#pragma once

#include "engine/ui/ImagePart.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// A horizontal bar with a knob. The progress image covers the bar up to the knob. A touch that begins on the
// bar or the knob moves the knob to the finger (percent = x / width * maximum) and reports SLIDEBALL_DOWN
// then PERCENTAGE_CHANGED; each move reports PERCENTAGE_CHANGED; the release reports SLIDEBALL_UP (a
// cancel SLIDEBALL_CANCEL). setPercent changes the percent without an event. Touches are on by default.
class Slider : public Widget {
public:
    enum class EventType {
        ON_PERCENTAGE_CHANGED = 0,
        ON_SLIDEBALL_DOWN = 1,
        ON_SLIDEBALL_UP = 2,
        ON_SLIDEBALL_CANCEL = 3
    };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    ENGINE_CREATE_FUNC(Slider)
    static Slider* create(const std::string& bar, const std::string& ball,
                          TextureResType type = TextureResType::LOCAL);
    bool init() override;

    void loadBarTexture(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadProgressBarTexture(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed = "",
                              const std::string& disabled = "", TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTextureNormal(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTexturePressed(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTextureDisabled(const std::string& file, TextureResType type = TextureResType::LOCAL);

    // Clamped to 0..maximum.
    void setPercent(int percent);
    int getPercent() const { return _percent; }
    // At least 1; the percent is clamped to it.
    void setMaxPercent(int maximum);
    int getMaxPercent() const { return _maxPercent; }
    // Replaces the earlier listener; an empty function removes it.
    void addEventListener(const EventCallback& callback) { _eventCallback = callback; }

    bool hitTest(const Vec2& worldPoint) const override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    Size getVirtualRendererSize() const override { return _bar.getImageSize(); }
    Node* getVirtualRenderer() override;
    Sprite* getSlidBallRenderer() const { return _ballNormal.getSprite(); }

protected:
    Slider() = default;
    void onLookChanged() override { adaptRenderers(); }
    void adaptRenderers() override;
    void setPercentFromTouch(Touch* touch);
    void fire(EventType type);

    ImagePart _bar, _progress, _ballNormal, _ballPressed, _ballDisabled;
    int _percent = 0;
    int _maxPercent = 100;
    EventCallback _eventCallback;
};

} // namespace engine::ui
