#pragma once

#include "engine/ui/ImagePart.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// A box that toggles on each release inside it. Images: the box, the box while pressed, the box disabled,
// the tick, the tick disabled. setSelected changes the state without an event; a touch toggles the state and
// then reports SELECTED or UNSELECTED (after the touch listener's ENDED). Touches are on by default.
class CheckBox : public Widget {
public:
    enum class EventType { SELECTED = 0, UNSELECTED = 1 };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    ENGINE_CREATE_FUNC(CheckBox)
    static CheckBox* create(const std::string& background, const std::string& cross,
                            TextureResType type = TextureResType::LOCAL);
    static CheckBox* create(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled, TextureResType type = TextureResType::LOCAL);
    bool init() override;

    void loadTextures(const std::string& background, const std::string& backgroundSelected,
                      const std::string& cross, const std::string& backgroundDisabled,
                      const std::string& crossDisabled, TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGround(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGroundSelected(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTextureFrontCross(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGroundDisabled(const std::string& file, TextureResType type = TextureResType::LOCAL);
    void loadTextureFrontCrossDisabled(const std::string& file, TextureResType type = TextureResType::LOCAL);

    void setSelected(bool selected);
    bool isSelected() const { return _selected; }
    // Replaces the earlier listener; an empty function removes it.
    void addEventListener(const EventCallback& callback) { _eventCallback = callback; }

    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override;
    void onTouchEnded(Touch* touch, Event* event) override;

protected:
    CheckBox() = default;
    void onLookChanged() override { updateLook(); }
    void adaptRenderers() override;
    void updateLook();

    ImagePart _background, _backgroundSelected, _backgroundDisabled, _cross, _crossDisabled;
    bool _selected = false;
    EventCallback _eventCallback;
};

} // namespace engine::ui
