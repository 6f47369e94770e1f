#pragma once

#include "widgets/TapToggle.h"

#include "engine/base/Vector.h"
#include "engine/scene/Node.h"

#include <functional>
#include <string>

// A row or column of tabs of which one is clicked at a time: lays them out one after another and, when a tab
// is clicked, returns the other enabled tabs to normal and reports the click. Its anchor point never changes.
class TapControlView : public engine::Node, public TapToggleListener {
public:
    enum Direction { HORIZONTAL = 0, VERTICAL = 1 };

    static TapControlView* create(Direction direction);
    bool init() override;
    void update(float dt) override;
    void setAnchorPoint(const engine::Vec2& anchor) override;

    // A tab already held is ignored; with `clicked` the tab shows clicked and the click is reported.
    void appendTapToggle(TapToggle* toggle, bool clicked);
    void removeTapToggle(TapToggle* toggle);
    void removeTapToggle(const std::string& name);
    void onToggleClick(TapToggle* toggle) override;
    const engine::Vector<TapToggle*>& getToggles() const { return _toggles; }
    bool isLayoutNeeded() const { return _layoutNeeded; }

    std::function<void(TapToggle*)> clickCallBack;

protected:
    explicit TapControlView(Direction direction) : _direction(direction) {}

private:
    void removeAt(size_t index);

    Direction _direction;
    engine::Vector<TapToggle*> _toggles;
    bool _layoutNeeded = false;
};
