#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace engine {
class Action;
class ActionInterval;
class Event;
class EventListenerTouchOneByOne;
class LayerColor;
class RenderTexture;
class Sprite;
class Touch;
enum class TextHAlignment;
enum class TextVAlignment;
namespace studio {
class Timeline;
}
class Armature;
class Bone;
} // namespace engine

// The framework's general helper: widget lookup, layout files, touch binding, screen lock, bones and skins,
// captures, time and dates, random numbers, delayed calls, text tips, the guidance hand, node geometry,
// widget margins and debug overlays. One object for the run; engine thread only.
class AppHelper {
public:
    static AppHelper* getInstance();

    // What a node touch binding passes to its callback.
    struct _EventParams {
        engine::Ref* sender = nullptr;
        int type = 0; // 0 began, 1 moved, 2 ended, 3 cancelled
        engine::Touch* touch = nullptr;
        engine::Event* event = nullptr;

        bool isTouchEnded() const { return type == 2; }
        // The touch, in the space of the sender's parent, lies in the sender's bounding box.
        bool isTouchInSide() const;
        bool isTouchEndedInSide() const { return isTouchEnded() && isTouchInSide(); }
        template <class T> T getRef() const { return dynamic_cast<T>(sender); }
    };
    using NodeEventCallback = std::function<void(const _EventParams&)>;
    using WidgetTouchCallback = engine::ui::Widget::TouchCallback;

    // A calendar date; milliseconds is the time it was made from.
    struct kDate {
        int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
        int64_t milliseconds = 0;
    };

    static constexpr int kLockScreenTag = 34817;
    static constexpr int kGuidanceTag = 33333;
    static constexpr int kOverlayZOrder = 65534;
    static constexpr float kMarginUnchanged = -32768.0f;
    static constexpr const char* kTextTipFont = "ui_public/cuyuanjianti.ttf";
    static constexpr const char* kGuidanceImage = "content/public/guidance.png";

    // Lookup: the root itself first, then depth-first in child order. A non-empty callback becomes the
    // found widget's touch listener.
    static engine::ui::Widget* findViewByName(engine::Node* root, const std::string& name,
                                              const WidgetTouchCallback& callback = nullptr);
    template <class T>
    static T* findViewByName(engine::Node* root, const std::string& name,
                             const WidgetTouchCallback& callback = nullptr) {
        if (!root) return nullptr;
        engine::Node* match = root->findNodeByName(name);
        T* result = dynamic_cast<T*>(match);
        if (result && callback)
            if (auto* widget = dynamic_cast<engine::ui::Widget*>(match))
                widget->addTouchEventListener(callback);
        return result;
    }

    // Layout files
    static engine::Node* loadCSB(const std::string& file, const std::string& childName);
    // A pop-up layout made at the design size takes the visible area and is laid out again: its shade covers
    // the whole screen and the box it holds sits in its middle.
    static void fitToVisibleArea(engine::Node* layout);
    static engine::studio::Timeline* getActionTimeLine(const std::string& file, engine::Node* node);
    static engine::Node*
    loadRunCSBAction(const std::string& file, const std::string& animationName, bool loop,
                     const std::function<void(engine::Node*, engine::studio::Timeline*)>& callback);
    static engine::ui::Widget* loadWidgetFromJson(const std::string& file);

    // Touch binding of plain nodes
    static engine::EventListenerTouchOneByOne* setNodeEvent(engine::Node* node, bool movable,
                                                            const NodeEventCallback& callback, bool swallow);
    static engine::EventListenerTouchOneByOne* addNodeEvent(engine::Node* node,
                                                            const NodeEventCallback& callback, bool swallow);
    static void addNodeMoveEvent(engine::Node* node, const NodeEventCallback& callback);
    static engine::EventListenerTouchOneByOne* addCSBEvent(engine::Node* root, const std::string& name,
                                                           const NodeEventCallback& callback);
    static void addWidgetEvent(engine::Node* root, const std::string& name,
                               const WidgetTouchCallback& callback);
    // Binds every widget (or button) among the node's descendants, not looking inside a bound one.
    static void setWidgetsEvent(engine::Node* node, const WidgetTouchCallback& callback);
    static void setButtonsEvent(engine::Node* node, const WidgetTouchCallback& callback);

    // Screen lock and colour layers
    static void lockScreen(engine::Node* node);
    static void unlockScreen(engine::Node* node);
    static engine::LayerColor* createLayerColor(const engine::Rect& rect, const engine::Color4B& color);
    static void setLayerColorCenterOfScreen(engine::LayerColor* layer);

    // Bones and skins
    static void showBone(engine::Armature* armature, const std::string& boneName);
    static void hideBone(engine::Armature* armature, const std::string& boneName);
    static void changeBoneSkin(engine::Armature* armature, const std::string& boneName,
                               engine::Sprite* sprite);
    static void changeBoneSkin(engine::Armature* armature, const std::string& boneName,
                               const std::string& imageFile);
    static void changeSkinWithScale(engine::Armature* armature, const std::string& boneName,
                                    engine::Node* node, float scale);
    static void setBonesBlendFuncAlpha(engine::Armature* armature);
    static void addBoneEvent(engine::Node* parent, engine::Armature* armature, const std::string& boneName,
                             const NodeEventCallback& callback);
    static bool isTouchInBone(engine::Bone* bone, const engine::Vec2& point);
    // Plays the movements one after another; the list ends with "SequenceEnd".
    static void sequenceAniamtions(engine::Armature* armature, const char* firstName, ...);

    // Captures (drawn at once)
    static engine::RenderTexture* captureNodeImage(engine::Node* node, const engine::Vec2& offset,
                                                   float scale);
    static engine::RenderTexture* captureScreen(const std::vector<engine::Node*>& nodes,
                                                const engine::Size& size, bool keepScale);
    static engine::RenderTexture* captureScreenWithSize(const std::vector<engine::Node*>& nodes,
                                                        const engine::Size& size);
    static engine::RenderTexture* captureScreenWithSizeChange(const std::vector<engine::Node*>& nodes,
                                                              const engine::Size& size);
    static engine::Sprite* getScaleSprite(engine::Sprite* sprite, float scale);

    // Time
    static int64_t currentTimeMillis();
    static std::string currentTimeMillisString();
    template <class T> static std::string atos(T value) {
        std::ostringstream out;
        out << value;
        return out.str();
    }
    static kDate convertToDate(int64_t milliseconds, int zoneHours);
    // At UTC + 8 hours.
    static kDate currentTimeDate();
    static std::string convertToDateFormat(const kDate& date, const std::string& format);
    static std::string getCurrentTimeFormat(const std::string& format);
    // Days from 0001-01-01 (day 0).
    static int absDay(const kDate& date);
    // A new local day against the stored "Year" and "Day": only a day later than the stored one is new. A day
    // before it (the clock moved back) is not: today's state stays until the clock passes the stored day
    // again. A stored day out of range (no valid year or day of the year) counts as never stored; one more
    // than kStoredAheadLimitDays ahead, which no clock move explains, is logged and read as today.
    static bool isNewDay();
    static void resetNewDay();

    // Stored dates and times read back from the settings. A time later than now is kept (the clock was moved
    // back); one further ahead than this is damaged and reads as now (logged).
    static constexpr int64_t kStoredAheadLimitDays = 400;
    // The last second of the year 9999: later stored times are damaged.
    static constexpr int64_t kLatestStoredSeconds = 253402300799;
    // A stored time in seconds (milliseconds with perSecond 1000) before 1970 or after 9999 reads as
    // `fallback`, logged under `key`.
    static int64_t storedTimeInRange(const char* key, int64_t stored, int64_t fallback,
                                     int64_t perSecond = 1);
    // A stored time (or day number, with perDay 1) more than kStoredAheadLimitDays after `now` reads as now,
    // logged under `key`.
    static int64_t storedTimeNotFarAhead(const char* key, int64_t stored, int64_t now,
                                         int64_t perDay = 86400);

    // Random numbers from the process-wide 48-bit generator.
    static int randomI(int min, int max);
    static float randomF(float min, float max, int places);
    static bool percentToDo(float p);
    static std::string randomUUID(bool lowerCase);
    // Runs the callback once after delay seconds, on a helper node of the parent (or the running scene).
    static std::string delayInvoked(float delay, const std::function<void()>& callback, engine::Node* parent);

    // Text tip and guidance hand
    static void showTextTip(const std::string& text, const engine::Vec2& position,
                            const engine::Color3B& colour, float fontSize, const engine::Vec2& anchor,
                            engine::TextHAlignment horizontalAlignment,
                            engine::TextVAlignment verticalAlignment);
    static bool isShowingTextTip();
    static void addGuidanceToNode(engine::Node* node, const engine::Vec2& offset);
    static void removeGuidance(engine::Node* node);

    // Text utilities and platform answers
    static std::vector<std::string> split(const std::string& text, const std::string& delimiter);
    static std::string splitEdges(const std::string& text, const std::string& leftCharacters,
                                  const std::string& right);
    static bool isAndroidSystem() { return true; }
    static bool isiPhoneSystem() { return false; }
    static bool isFirstTimeToDo(const std::string& key);

    // Node geometry
    static bool isAncestorsVisible(const engine::Node* node);
    static engine::Rect getNodeRect(const engine::Node* node);
    static bool isPointInNode(const engine::Vec2& point, const engine::Node* node);
    static void setPositionBy(engine::Node* node, float dx, float dy);

    // Widget margins in a relative layout; kMarginUnchanged leaves a side alone.
    static void widgetMarginTo(engine::ui::Widget* widget, float left, float top, float right, float bottom);
    static void widgetMarginBy(engine::ui::Widget* widget, float left, float top, float right, float bottom);
    static engine::ActionInterval* widgetMoveBy(engine::ui::Widget* widget, float duration,
                                                const engine::Vec2& delta);

    // Debug overlays (only while enabled)
    static void setDebugEnable(bool on);
    static bool isDebugEnable();
    static void debugRect(const engine::Rect& rect, engine::Node* parent);
    static void debugEnter(const engine::Vec2& position, engine::Node* parent,
                           const std::function<void()>& callback);
    static void debugPosition(engine::Node* node, const engine::Vec2& origin);
    static void debugScale(engine::Node* node, float step);

    bool isTouchMoved() const { return _touchMoved; }

private:
    AppHelper() = default;

    bool _touchMoved = false;
    bool _debugEnabled = false;
    bool _textTipShowing = false;
};
