/*
 * Declares two tutorial overlays that differ in how they treat touches. GuideLayer darkens the
 * screen around one node and can let a touch through its hole; its show functions hand back the
 * clipping node that carries the darkening, while createWithGuideNode hands back the layer.
 * NoEventGuideLayer keeps its own clipping node, shade and stencil and moves the hole along a list
 * of points as its words advance. Both store their words with a running index, and both remember a
 * callback for the end of the guide.
 */
#pragma once

#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
// Forward declarations are enough because these types appear here only as pointers. A source file
// that calls into one of them, or converts it to a base class, must include its full header.
class ClippingNode;
class Event;
class EventListenerTouchOneByOne;
class Touch;
namespace studio {
class Timeline;
}
} // namespace engine

// A spotlight guide: the screen darkened (black, alpha 160) except a hole shaped like a node; a touch that
// begins in the hole reaches what lies under it, and one that ends there closes the guide. Optional tip
// words ("res/guide.csb") and a pointing hand. The darkening sits in an inverted stencil clipping node
// named "clipping" on the parent.
class GuideLayer : public engine::LayerColor {
public:
    // Children of the same parent with a lower order are drawn beneath the guide, so it covers the
    // parent's ordinary content.
    static constexpr int kZOrder = 32767;
    static constexpr const char* kCloseNotification = "GuideLayer Close";
    static constexpr const char* kWordsReadKey = "isFirstGuideword";

    // The return value is the clipping node and not the layer, and there is no callback parameter.
    // A caller that wants to pass a callback has to go through createWithGuideNode.
    static engine::ClippingNode* showGuideWithMaskNodeWithTipWords(engine::Node* parent, engine::Node* mask,
                                                                   const std::vector<std::string>& words,
                                                                   int hand, float closeDelay);
    // Takes the name of a table in place of the words. readConfigValues turns such a name into the
    // same vector type that the word variants take, and gives an empty vector when there is
    // nothing to read.
    static engine::ClippingNode* showGuideWithMaskNodeWithTipConfig(engine::Node* parent, engine::Node* mask,
                                                                    const std::string& config, int hand,
                                                                    float closeDelay);
    static engine::ClippingNode* showGuideOnNodeWithTipWords(engine::Node* parent, engine::Node* node,
                                                             const std::vector<std::string>& words, int hand,
                                                             float closeDelay);
    static engine::ClippingNode* showGuideOnNodeWithTipConfig(engine::Node* parent, engine::Node* node,
                                                              const std::string& config, int hand,
                                                              float closeDelay);
    static void showGuideOnNodes(engine::Node* parent, const std::vector<engine::Node*>& nodes,
                                 const std::string& text) {
        (void)parent;
        (void)nodes;
        (void)text;
    }
    // The only static function of this class that returns the layer itself and accepts a callback.
    // Its parameters match initWithGuideNode one for one, so a change to either signature has to
    // be made in both.
    static GuideLayer* createWithGuideNode(engine::Node* parent, engine::Node* mask,
                                           const std::function<void()>& callback,
                                           const std::vector<std::string>& words, int hand, float closeDelay);

    bool init() override;
    virtual bool initWithGuideNode(engine::Node* parent, engine::Node* mask,
                                   const std::function<void()>& callback,
                                   const std::vector<std::string>& words, int hand, float closeDelay);
    // The bool tells the one-by-one listener whether the layer claims the touch; move, end and
    // cancel follow only for a claimed touch.
    virtual bool touchBegin(engine::Touch* touch, engine::Event* event);
    virtual void touchMove(engine::Touch* touch, engine::Event* event);
    virtual void touchEnd(engine::Touch* touch, engine::Event* event);
    virtual void touchCancel(engine::Touch* touch, engine::Event* event);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;

    void loadTipModelAndWords(float delay);
    void showHandClickAnimation();
    void loadNextTipWords();
    // The tip has its own set of touch handlers beside those of the hole, so stepping the words
    // and closing the guide can be handled separately.
    bool tipTouchBegin(engine::Touch* touch, engine::Event* event);
    // Moving has no effect on the tip. The empty body still gives a listener something to call, as
    // does tipTouchCancel below.
    void tipTouchMove(engine::Touch*, engine::Event*) {}
    void tipTouchEnd(engine::Touch* touch, engine::Event* event);
    void tipTouchCancel(engine::Touch*, engine::Event*) {}
    void onSkipButtonClicked(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    // Returns a reference into the layer, so a caller that needs the rectangle after the layer has
    // gone must copy it.
    const engine::Rect& getHoleRect() const { return _holeRect; }
    engine::Node* getTipNode() const { return _tipNode; }

    // The "value" column of every data row of a table (none for an empty name or an unreadable file).
    static std::vector<std::string> readConfigValues(const std::string& config);

protected:
    // Protected, so outside code cannot build a bare layer without its init, while a subclass
    // still can.
    GuideLayer() = default;

private:
    static engine::ClippingNode* makeClipping(engine::Node* mask);

    engine::Rect _holeRect;
    // The node pointers here are plain pointers that hold no reference. They stay valid only as
    // long as something else, such as the scene tree, keeps the nodes alive.
    engine::Node* _maskNode = nullptr;
    engine::Node* _parentNode = nullptr;
    // Held by value, so the caller's function object may go away after creation. Objects it
    // captures by pointer or reference must still exist when it is called.
    std::function<void()> _closeCallback;
    engine::Node* _tipNode = nullptr;
    engine::studio::Timeline* _tipTimeline = nullptr;
    // Index into _tipWords, starting at the first word. It must be checked against the size before
    // use, since the list may be empty.
    int _tipWordIndex = 0;
    std::vector<std::string> _tipWords;
    engine::EventListenerTouchOneByOne* _touchListener = nullptr;
};

// A walk through points: a fixed hole image moves from point to point, one per tip word ("guidance.csb");
// every touch is swallowed and only steps the words; after the last one the layer closes and calls back.
class NoEventGuideLayer : public engine::Layer {
public:
    static constexpr int kZOrder = 32767;

    // Points and words are separate lists that need not have the same length. With 2 points and 4
    // words, the first two words use points 0 and 1, and the last two both stay at point 1.
    static NoEventGuideLayer* showGuideWithMaskNodeWithTipWords(engine::Node* parent,
                                                                const std::vector<engine::Vec2>& points,
                                                                const std::vector<std::string>& words,
                                                                const std::function<void()>& callback);
    static NoEventGuideLayer* showGuideWithMaskNodeWithTipConfig(engine::Node* parent,
                                                                 const std::vector<engine::Vec2>& points,
                                                                 const std::string& config,
                                                                 const std::function<void()>& callback);
    static NoEventGuideLayer* createWithGuideNode(engine::Node* parent,
                                                  const std::vector<engine::Vec2>& points,
                                                  const std::vector<std::string>& words,
                                                  const std::function<void()>& callback);

    bool init() override;
    bool initWithGuideNode(engine::Node* parent, const std::vector<engine::Vec2>& points,
                           const std::vector<std::string>& words, const std::function<void()>& callback);
    virtual bool touchBegin(engine::Touch* touch, engine::Event* event);
    virtual void touchMove(engine::Touch* touch, engine::Event* event);
    virtual void touchEnd(engine::Touch* touch, engine::Event* event);
    virtual void touchCancel(engine::Touch* touch, engine::Event* event);

    void onEnter() override;
    void onExit() override;
    void onExitTransitionDidStart() override;
    void onEnterTransitionDidFinish() override;

    void loadNextTipWords();
    void loadTipUI();
    void onSkipButtonClicked(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    int getTipIndex() const { return _tipIndex; }
    // False from construction on, so a caller can tell a tip that is not ready yet from one that
    // is.
    bool isTipReady() const { return _tipReady; }
    engine::Node* getTipNode() const { return _tipNode; }

protected:
    NoEventGuideLayer() = default;

private:
    // The point of a word; the last point serves words beyond the list.
    engine::Vec2 pointOf(int index) const;
    void placeStencil();

    engine::Node* _parentNode = nullptr;
    engine::Node* _tipNode = nullptr;
    engine::studio::Timeline* _tipTimeline = nullptr;
    int _tipIndex = 0;
    std::vector<std::string> _tipWords;
    // Copied from the caller's list, so later changes to that list do not move the hole.
    std::vector<engine::Vec2> _holePoints;
    engine::EventListenerTouchOneByOne* _touchListener = nullptr;
    engine::LayerColor* _shadeLayer = nullptr;
    engine::ClippingNode* _clippingNode = nullptr;
    engine::Node* _stencil = nullptr;
    bool _tipReady = false;
    std::function<void()> _finishCallback;
};
