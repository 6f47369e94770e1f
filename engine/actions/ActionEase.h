#pragma once

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

namespace engine {

// Easing curves of the time t (0..1). Each gives exactly 0 at t = 0 and exactly 1 at t = 1; back and
// elastic curves leave 0..1 on the way.
namespace tweenfunc {
float easeIn(float t, float rate);    // t^rate
float easeOut(float t, float rate);   // t^(1/rate)
float easeInOut(float t, float rate); // (2t)^rate / 2, mirrored for the second half
float expoEaseIn(float t);
float expoEaseOut(float t);
float expoEaseInOut(float t);
float sineEaseIn(float t);
float sineEaseOut(float t);
float sineEaseInOut(float t);
float backEaseIn(float t); // overshoot 1.70158
float backEaseOut(float t);
float backEaseInOut(float t); // overshoot 1.70158 * 1.525
float bounceEaseIn(float t);
float bounceEaseOut(float t);
float bounceEaseInOut(float t);
float elasticEaseIn(float t, float period);
float elasticEaseOut(float t, float period);
float elasticEaseInOut(float t, float period);
} // namespace tweenfunc

// Runs an inner action with its time reshaped by an easing curve.
class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    bool initWithAction(ActionInterval* action);
    ActionInterval* getInnerAction() const { return _inner; }

    ActionEase* clone() const override = 0;
    ActionEase* reverse() const override = 0;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void cancel() override;
    // The curve: eased time for t.
    virtual float ease(float t) const = 0;

protected:
    ActionEase() = default;
    RefPtr<ActionInterval> _inner;
};

// An easing with a rate (the power of EaseIn, EaseOut and EaseInOut).
class EaseRateAction : public ActionEase {
public:
    bool initWithAction(ActionInterval* action, float rate);
    float getRate() const { return _rate; }
    void setRate(float rate) { _rate = rate; }

protected:
    EaseRateAction() = default;
    float _rate = 2.0f;
};

// An elastic easing with its period (0.3 unless given).
class EaseElastic : public ActionEase {
public:
    bool initWithAction(ActionInterval* action, float period);
    float getPeriod() const { return _period; }
    void setPeriod(float period) { _period = period; }

protected:
    EaseElastic() = default;
    float _period = 0.3f;
};

enum class EaseKind {
    In,
    Out,
    InOut,
    ExponentialIn,
    ExponentialOut,
    ExponentialInOut,
    SineIn,
    SineOut,
    SineInOut,
    BackIn,
    BackOut,
    BackInOut,
    BounceIn,
    BounceOut,
    BounceInOut,
    ElasticIn,
    ElasticOut,
    ElasticInOut,
};

// The easings without parameters. Reversing an in-easing gives the out-easing of the reversed action
// (and the other way round), which plays the same motion backwards; in-out stays in-out.
template <EaseKind K> class EaseCurve final : public ActionEase {
public:
    static EaseCurve* create(ActionInterval* action);
    EaseCurve* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;

private:
    EaseCurve() = default;
};

template <EaseKind K> class EaseRateCurve final : public EaseRateAction {
public:
    static EaseRateCurve* create(ActionInterval* action, float rate);
    EaseRateCurve* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;

private:
    EaseRateCurve() = default;
};

template <EaseKind K> class EaseElasticCurve final : public EaseElastic {
public:
    static EaseElasticCurve* create(ActionInterval* action, float period = 0.3f);
    EaseElasticCurve* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;

private:
    EaseElasticCurve() = default;
};

using EaseIn = EaseRateCurve<EaseKind::In>;
using EaseOut = EaseRateCurve<EaseKind::Out>;
using EaseInOut = EaseRateCurve<EaseKind::InOut>;
using EaseExponentialIn = EaseCurve<EaseKind::ExponentialIn>;
using EaseExponentialOut = EaseCurve<EaseKind::ExponentialOut>;
using EaseExponentialInOut = EaseCurve<EaseKind::ExponentialInOut>;
using EaseSineIn = EaseCurve<EaseKind::SineIn>;
using EaseSineOut = EaseCurve<EaseKind::SineOut>;
using EaseSineInOut = EaseCurve<EaseKind::SineInOut>;
using EaseBackIn = EaseCurve<EaseKind::BackIn>;
using EaseBackOut = EaseCurve<EaseKind::BackOut>;
using EaseBackInOut = EaseCurve<EaseKind::BackInOut>;
using EaseBounceIn = EaseCurve<EaseKind::BounceIn>;
using EaseBounceOut = EaseCurve<EaseKind::BounceOut>;
using EaseBounceInOut = EaseCurve<EaseKind::BounceInOut>;
using EaseElasticIn = EaseElasticCurve<EaseKind::ElasticIn>;
using EaseElasticOut = EaseElasticCurve<EaseKind::ElasticOut>;
using EaseElasticInOut = EaseElasticCurve<EaseKind::ElasticInOut>;

// Defined for the kinds above only.
extern template class EaseRateCurve<EaseKind::In>;
extern template class EaseRateCurve<EaseKind::Out>;
extern template class EaseRateCurve<EaseKind::InOut>;
extern template class EaseCurve<EaseKind::ExponentialIn>;
extern template class EaseCurve<EaseKind::ExponentialOut>;
extern template class EaseCurve<EaseKind::ExponentialInOut>;
extern template class EaseCurve<EaseKind::SineIn>;
extern template class EaseCurve<EaseKind::SineOut>;
extern template class EaseCurve<EaseKind::SineInOut>;
extern template class EaseCurve<EaseKind::BackIn>;
extern template class EaseCurve<EaseKind::BackOut>;
extern template class EaseCurve<EaseKind::BackInOut>;
extern template class EaseCurve<EaseKind::BounceIn>;
extern template class EaseCurve<EaseKind::BounceOut>;
extern template class EaseCurve<EaseKind::BounceInOut>;
extern template class EaseElasticCurve<EaseKind::ElasticIn>;
extern template class EaseElasticCurve<EaseKind::ElasticOut>;
extern template class EaseElasticCurve<EaseKind::ElasticInOut>;

} // namespace engine
