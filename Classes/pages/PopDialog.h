#pragma once

#include "pages/StudioLayer.h"

#include <functional>
#include <string>

// The one yes/no dialog of the program, loaded from a layout file with the box "rate_abs" and the buttons
// "btn_rateit" (yes), "btn_rateit_0" (no) and "btn_cloes" (no). The box springs open, flies back to where
// it came from when closed, and then the chosen callback runs. At most one is open.
class PopDialog : public StudioLayer {
public:
    using StudioLayer::init;
    static constexpr int kZOrder = 200;
    static constexpr const char* kClickSound = "sounds/ui/bt_common.mp3";

    // Adds a new dialog to the parent unless one is open (then nothing happens, callbacks dropped).
    static void showInNode(engine::Node* parent, const std::string& animationName,
                           const std::function<void()>& yesCallback, engine::Node* originNode = nullptr,
                           const std::function<void()>& noCallback = nullptr,
                           const std::string& layoutFile = "");
    static PopDialog* create(const std::string& layoutFile, engine::Node* originNode);
    // Removes the open dialog without calling its callbacks.
    static void clearDialog();
    static PopDialog* getOpenDialog() { return s_instance; }

    ~PopDialog() override;
    virtual bool init(const std::string& layoutFile, engine::Node* originNode);

    void setYesBtnCall(const std::function<void()>& callback) { _yesCallback = callback; }
    void setNoBtnCall(const std::function<void()>& callback) { _noCallback = callback; }
    void dialogShow(const std::string& animationName);
    void dialogClose(bool yes);

    void onButtonClick(engine::Ref* sender, TouchType type) override;
    // The key passes to the page below.
    bool onBackKeyDown() override { return false; }

    engine::Node* getBox() const { return _box; }
    const engine::Vec2& getOriginPoint() const { return _originPoint; }

protected:
    PopDialog() = default;

private:
    static PopDialog* s_instance;
    engine::Vec2 _originPoint;
    engine::Node* _box = nullptr;
    std::function<void()> _yesCallback;
    std::function<void()> _noCallback;
};
