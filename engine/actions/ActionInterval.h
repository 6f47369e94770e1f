#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vector.h"

#include <cstdint>
#include <new>
#include <type_traits>
#include <vector>

namespace engine {

// Moves by an offset. Moves made meanwhile by other actions or code add up with it.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool initWithDuration(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy() = default;
    Vec2 _delta;
    Vec2 _start, _end, _previous;
    bool _additive = true;
};

// Moves to a position and ends exactly there.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    bool initWithDuration(float duration, const Vec2& position);
    MoveTo* clone() const override;
    MoveTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

protected:
    MoveTo() { _additive = false; }
    Vec2 _position;
};

// Hops along an offset: `jumps` arcs of `height` (a negative height dips downwards). Adds up like MoveBy.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    bool initWithDuration(float duration, const Vec2& delta, float height, int jumps);
    JumpBy* clone() const override;
    JumpBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    JumpBy() = default;
    Vec2 _delta;
    float _height = 0;
    int _jumps = 0;
    Vec2 _start, _end, _previous;
    bool _additive = true;
};

// Hops to a position and ends exactly there.
class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    bool initWithDuration(float duration, const Vec2& position, float height, int jumps);
    JumpTo* clone() const override;
    JumpTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

protected:
    JumpTo() { _additive = false; }
    Vec2 _position;
};

// Turns by an angle in degrees (clockwise), optionally different for the x and y rotation skews.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaAngle);
    static RotateBy* create(float duration, float deltaAngleX, float deltaAngleY);
    bool initWithDuration(float duration, float deltaAngleX, float deltaAngleY);
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateBy() = default;
    float _deltaX = 0, _deltaY = 0;
    float _startX = 0, _startY = 0, _endX = 0, _endY = 0;
};

// Turns from the current angle to the given one, the way the numbers say: from 0 to 270 turns 270 degrees
// clockwise, from 720 to 0 turns two full turns back. No shorter way round is taken.
class RotateTo : public RotateBy {
public:
    static RotateTo* create(float duration, float angle);
    static RotateTo* create(float duration, float angleX, float angleY);
    bool initWithDuration(float duration, float angleX, float angleY);
    RotateTo* clone() const override;
    RotateTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

protected:
    RotateTo() = default;
    float _angleX = 0, _angleY = 0;
};

// Scales to a factor (or separate x and y factors).
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool initWithDuration(float duration, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    ScaleTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleTo() = default;
    float _scaleX = 1, _scaleY = 1;
    float _startX = 1, _startY = 1, _endX = 1, _endY = 1;
};

// Multiplies the current scale by a factor.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    ScaleBy* clone() const override;
    // Divides back; none for a zero factor.
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    ScaleBy() = default;
};

// Changes the opacity to a value.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool initWithDuration(float duration, uint8_t opacity);
    FadeTo* clone() const override;
    FadeTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo() = default;
    uint8_t _to = 255;
    uint8_t _from = 255;
};

// Fades to full opacity (255).
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    FadeTo* reverse() const override;

protected:
    FadeIn() = default;
};

// Fades to transparent (0).
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;

protected:
    FadeOut() = default;
};

// Changes the colour to a value.
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    static TintTo* create(float duration, const Color3B& color);
    bool initWithDuration(float duration, const Color3B& color);
    TintTo* clone() const override;
    TintTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    TintTo() = default;
    Color3B _to;
    Color3B _from;
};

// Changes each colour channel by a signed amount; channels stop at 0 and 255.
class TintBy : public TintTo {
public:
    static TintBy* create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
    bool initWithDuration(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
    TintBy* clone() const override;
    TintBy* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    TintBy() = default;
    int16_t _deltaR = 0, _deltaG = 0, _deltaB = 0;
};

// Hides and shows the node `blinks` times over the duration; its visibility is restored when it stops.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int blinks);
    bool initWithDuration(float duration, int blinks);
    Blink* clone() const override;
    Blink* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    Blink() = default;
    int _times = 1;
    bool _originalVisible = true;
};

// Waits.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
    void update(float) override {}

protected:
    DelayTime() = default;
};

template <class T>
concept FiniteActionPointer = std::is_convertible_v<T, FiniteTimeAction*>;

// The members of Sequence and Spawn, and their factories. Null members are left out.
template <class Self> class ActionGroup : public ActionInterval {
public:
    // create(a, b, c, nullptr): the list ends at the first null.
    template <FiniteActionPointer... Actions> static Self* create(Actions... actions) {
        Vector<FiniteTimeAction*> list;
        for (FiniteTimeAction* a :
             {static_cast<FiniteTimeAction*>(actions)..., static_cast<FiniteTimeAction*>(nullptr)}) {
            if (!a) break;
            list.pushBack(a);
        }
        return create(list);
    }
    static Self* create(const Vector<FiniteTimeAction*>& actions) {
        Self* group = new (std::nothrow) Self();
        return autoreleaseCreated(group, group && group->init(actions));
    }
    static Self* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
        Vector<FiniteTimeAction*> both;
        both.pushBack(first);
        both.pushBack(second);
        return create(both);
    }
    const Vector<FiniteTimeAction*>& getActions() const { return _actions; }

protected:
    ActionGroup() = default;
    Vector<FiniteTimeAction*> _actions;
};

// Runs actions one after another; each starts from where the one before left the node, and every member
// ends in exactly its own end state. Zero-duration and instant members take effect when they are reached.
class Sequence : public ActionGroup<Sequence> {
public:
    bool init(const Vector<FiniteTimeAction*>& actions);
    Sequence* clone() const override;
    // The members reversed, last first; none when a member has no reverse.
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void cancel() override;

protected:
    friend class ActionGroup<Sequence>;
    Sequence() = default;
    std::vector<double> _ends; // end time of each member within the sequence
    size_t _current = 0;       // first member not yet finished
    bool _currentStarted = false;
};

// Runs actions together; it lasts as long as the longest.
class Spawn : public ActionGroup<Spawn> {
public:
    bool init(const Vector<FiniteTimeAction*>& actions);
    Spawn* clone() const override;
    // The members reversed, together; none when a member has no reverse.
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void cancel() override;

protected:
    friend class ActionGroup<Spawn>;
    Spawn() = default;
    std::vector<bool> _finished;
};

// Runs an action a number of times, each pass starting from where the last one ended.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    bool initWithAction(FiniteTimeAction* action, unsigned int times);
    ~Repeat() override;

    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void cancel() override;
    FiniteTimeAction* getInnerAction() const { return _inner; }
    unsigned int getTimes() const { return _times; }

protected:
    Repeat() = default;
    RefPtr<FiniteTimeAction> _inner;
    unsigned int _times = 0;
    unsigned int _total = 0; // passes finished
};

// Runs an action again and again until it is stopped. Each pass starts in the frame the last one ended,
// with the time left over, so a 1 s action repeats every 60 frames.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    bool initWithAction(ActionInterval* action);
    ~RepeatForever() override;

    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void cancel() override;
    ActionInterval* getInnerAction() const { return _inner; }

protected:
    RepeatForever() = default;
    RefPtr<ActionInterval> _inner;
};

// Runs an action on another node (kept alive while this action lives), timed by the node running this one.
class TargetedAction : public ActionInterval {
public:
    static TargetedAction* create(Node* target, FiniteTimeAction* action);
    bool initWithTarget(Node* target, FiniteTimeAction* action);
    ~TargetedAction() override;

    TargetedAction* clone() const override;
    TargetedAction* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void cancel() override;
    Node* getForcedTarget() const { return _forcedTarget; }
    void setForcedTarget(Node* target);

protected:
    TargetedAction() = default;
    RefPtr<Node> _forcedTarget;
    RefPtr<FiniteTimeAction> _action;
};

} // namespace engine
