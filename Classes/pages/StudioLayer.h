#pragma once

#include "Component/helper/AppHelper.h"
#include "pages/CFLayer.h"

#include "engine/base/RefPtr.h"
#include "engine/studio/Timeline.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Widget.h"

#include <functional>
#include <string>

namespace engine {
class Sprite;
} // namespace engine

// A page loaded from a layout file: the tree is sized to the visible area, every button and check box of it
// is bound once (at init) to onClick / onCBClick, which call the page's onButtonClick / onCheckBoxClick; a
// widget's own sound component plays after the handler (buttons on touch end, check boxes on every change)
// while sound is on. The banner is requested while the page is on the stage.
class StudioLayer : public CFLayer {
public:
    using TouchType = engine::ui::Widget::TouchEventType;
    using CheckBoxType = engine::ui::CheckBox::EventType;
    using ButtonCallback = std::function<void(engine::Ref*, TouchType)>;
    using CheckBoxCallback = std::function<void(engine::Ref*, CheckBoxType)>;

    static StudioLayer* createWithCSB(const std::string& file);
    // From a widget file of the older JSON format: no binding, no timeline.
    static StudioLayer* create(const std::string& file);
    ~StudioLayer() override;

    virtual bool initWithCSBFile(const std::string& file);
    virtual bool initWithFile(const std::string& file);

    void onEnter() override;
    void onExit() override;
    // Entry work done ahead, while the page is built but not shown yet (a scene built ahead); what it
    // makes is taken by the page's next entry. The pixels of what it made (label textures) in a later
    // frame, with prepareEntryPixels().
    virtual void prepareEntry() {}
    virtual void prepareEntryPixels() {}

    // A sprite at the centre of the visible area in the background layer; later calls change its image.
    void setBackground(const std::string& imageFile);
    engine::Node* getRootNode() const { return _rootNode; }
    engine::studio::Timeline* getActionTimeLine() const { return _timeline.get(); }

    // Depth-first over the whole tree, the node included; an empty callback binds onClick / onCBClick.
    void setClickForBtns(engine::Node* node, const ButtonCallback& callback);
    void setClickForCheckBoxs(engine::Node* node, const CheckBoxCallback& callback);
    // Buttons that are direct children of the node.
    void setBtnClickCall(engine::Node* node, const ButtonCallback& callback);
    void setCheckBoxCallback(const CheckBoxCallback& callback) { _checkBoxCallback = callback; }

    virtual void onClick(engine::Ref* sender, TouchType type);
    virtual void onCBClick(engine::Ref* sender, CheckBoxType type);
    virtual void onButtonClick(engine::Ref* sender, TouchType type);
    virtual void onCheckBoxClick(engine::Ref* sender, CheckBoxType type);

    // Plays the sound component named after the node plus "_Audio" (found at any depth below it).
    void playEffectByNode(engine::Node* node);
    void setMusicClick(const std::string& checkBoxName);
    void setMusicClick(const std::string& checkBoxName, const std::string& soundFile);

    // The root itself first, then depth-first in child order; none when missing or of another kind. A
    // non-empty callback replaces a found widget's touch listener (and so the page's binding).
    template <class T>
    T* findViewByName(engine::Node* root, const std::string& name, const ButtonCallback& callback = nullptr) {
        return AppHelper::findViewByName<T>(root, name, callback);
    }

    static constexpr const char* kAudioSuffix = "_Audio";

protected:
    StudioLayer() = default;
    void installMusicClick(const std::string& checkBoxName,
                           const std::function<void(engine::ui::CheckBox*)>& sound);

    ButtonCallback _buttonCallback;
    CheckBoxCallback _checkBoxCallback;
    engine::Node* _rootNode = nullptr;
    engine::Sprite* _background = nullptr;
    engine::RefPtr<engine::studio::Timeline> _timeline;
};
