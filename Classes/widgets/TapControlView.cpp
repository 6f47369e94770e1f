/*
 * Keeps a list of tabs, passes on their clicks and places them in a later update. Adding, removing
 * or clicking a tab only sets _layoutNeeded, so several changes before the next update cost one
 * layout. Clicks arrive through onToggleClick, either from a tab whose controlView is this view or
 * from appendTapToggle.
 */
#include "widgets/TapControlView.h"

#include "widgets/TapToggle.h"

#include "engine/base/RefPtr.h"

namespace {

constexpr float kContentSide = 100;

} // namespace

TapControlView* TapControlView::create(Direction direction) {
    auto* view = new (std::nothrow) TapControlView(direction);
    if (view && view->init()) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

bool TapControlView::init() {
    if (!Node::init()) return false;
    _layoutNeeded = true;
    scheduleUpdate();
    return true;
}

void TapControlView::setAnchorPoint(const engine::Vec2&) {}

void TapControlView::appendTapToggle(TapToggle* toggle, bool clicked) {
    if (!toggle || _toggles.contains(toggle)) return;
    _toggles.pushBack(toggle);
    addChild(toggle);
    _layoutNeeded = true;
    if (!clicked) return;
    toggle->setStatusClicked();
    // The tab must already be in the list here, because onToggleClick reports only a tab it finds
    // there.
    onToggleClick(toggle);
}

void TapControlView::removeAt(size_t index) {
    // The index must be in range. The local reference keeps the tab alive until it has left both
    // the parent and the list.
    engine::RefPtr<TapToggle> toggle(_toggles.at(index));
    toggle->removeFromParent();
    _toggles.erase(index);
}

void TapControlView::removeTapToggle(TapToggle* toggle) {
    long index = _toggles.getIndex(toggle);
    if (index >= 0) removeAt(static_cast<size_t>(index));
    _layoutNeeded = index >= 0;
}

void TapControlView::removeTapToggle(const std::string& name) {
    bool removed = false;
    for (size_t i = 0; i < _toggles.size(); ++i) {
        if (_toggles.at(i)->getName() == name) {
            removeAt(i);
            removed = true;
            break;
        }
    }
    _layoutNeeded = removed;
}

void TapControlView::onToggleClick(TapToggle* toggle) {
    _layoutNeeded = true;
    // Walks a copy, because clickCallBack may add or remove tabs. Disabled tabs are passed over:
    // they are neither reset nor reported.
    engine::Vector<TapToggle*> toggles = _toggles;
    for (TapToggle* t : toggles) {
        if (t->getIsDisabled()) continue;
        if (t != toggle)
            t->setStatusNormal();
        else if (clickCallBack)
            clickCallBack(t);
    }
}

void TapControlView::update(float) {
    if (!_layoutNeeded) return;
    int cursor = 0;
    for (TapToggle* t : _toggles) {
        const engine::Size& s = t->getContentSize();
        if (_direction == HORIZONTAL) {
            t->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
            t->setPosition(static_cast<float>(cursor), 0);
            // Each tab starts where the previous one ended: widths of 80 and 60 put the tabs at 0
            // and 80. The cursor drops fractions, so a width of 80.5 also moves it by 80.
            cursor = static_cast<int>(static_cast<float>(cursor) + s.width);
        } else {
            t->setAnchorPoint(engine::Vec2::ANCHOR_TOP_RIGHT);
            t->setPosition(-s.width, static_cast<float>(cursor));
            cursor = static_cast<int>(static_cast<float>(cursor) - s.height);
        }
    }
    // The tabs' bounds are not taken as the size: the view keeps a fixed square.
    setContentSize(engine::Size(kContentSide, kContentSide));
    _layoutNeeded = false;
}
