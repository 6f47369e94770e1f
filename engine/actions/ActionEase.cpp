/*
 * Easing actions that bend the time of another interval action. The inherited step() turns elapsed
 * seconds into t, update() sends t through ease(), and the result goes to the inner action's
 * update(); the inner action's own step() is not called here, so its clock plays no part. The
 * curves are plain functions of t, and the class templates bind one curve to each kind at compile
 * time. An easing must be initialised with an inner action before it is started, since starting,
 * cloning and reversing all use that action.
 */
#include "engine/actions/ActionEase.h"

#include "engine/base/Log.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace tweenfunc {

namespace {

constexpr double kPi = std::numbers::pi;
// Sets how far the back curves swing outside their range: backEaseIn falls to about -0.1 near t =
// 0.42 before it rises to 1.
constexpr double kBackOvershoot = 1.70158;

// The curve itself may round near the ends; the ends are exact by definition.
template <class F> float withExactEnds(float t, F curve) {
    // Without these tests expoEaseIn(0) would give 2^-10, about 0.001, and expoEaseOut(1) about
    // 0.999, leaving the inner action just short of its end. Values of t outside 0 to 1 are not
    // clamped.
    if (t == 0.0f) return 0.0f;
    if (t == 1.0f) return 1.0f;
    return static_cast<float>(curve(static_cast<double>(t)));
}

// Four parabolas of equal steepness, each shifted to its own low point (0, 0.75, 0.9375, 0.984375)
// so that neighbours meet at 1. For t = 0.5 the second applies: t becomes about -0.0455 and the
// result is 0.765625.
double bounceOut(double t) {
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}

// The period is a divisor in the elastic curves, so zero, a negative or NaN falls back to 0.3.
double safePeriod(float period) {
    return period > 0 ? period : 0.3;
}

} // namespace

float easeIn(float t, float rate) {
    return withExactEnds(t, [rate](double x) { return std::pow(x, rate); });
}

float easeOut(float t, float rate) {
    // The inverse function of easeIn, not its mirror image: with rate 2, easeIn turns 0.5 into
    // 0.25 and this turns 0.25 back into 0.5.
    return withExactEnds(t, [rate](double x) { return std::pow(x, 1.0 / rate); });
}

float easeInOut(float t, float rate) {
    return withExactEnds(t, [rate](double x) {
        x *= 2;
        // Each half covers half the range and they meet at 0.5. With rate 2, t = 0.25 gives 0.125
        // and t = 0.75 gives 0.875.
        return x < 1 ? 0.5 * std::pow(x, rate) : 1.0 - 0.5 * std::pow(2.0 - x, rate);
    });
}

float expoEaseIn(float t) {
    return withExactEnds(t, [](double x) { return std::pow(2.0, 10 * (x - 1)); });
}

float expoEaseOut(float t) {
    return withExactEnds(t, [](double x) { return 1.0 - std::pow(2.0, -10 * x); });
}

float expoEaseInOut(float t) {
    return withExactEnds(t, [](double x) {
        x *= 2;
        return x < 1 ? 0.5 * std::pow(2.0, 10 * (x - 1)) : 0.5 * (2.0 - std::pow(2.0, -10 * (x - 1)));
    });
}

float sineEaseIn(float t) {
    return withExactEnds(t, [](double x) { return 1.0 - std::cos(x * kPi / 2); });
}

float sineEaseOut(float t) {
    return withExactEnds(t, [](double x) { return std::sin(x * kPi / 2); });
}

float sineEaseInOut(float t) {
    return withExactEnds(t, [](double x) { return -0.5 * (std::cos(kPi * x) - 1); });
}

float backEaseIn(float t) {
    return withExactEnds(t, [](double x) {
        const double s = kBackOvershoot;
        return x * x * ((s + 1) * x - s);
    });
}

float backEaseOut(float t) {
    return withExactEnds(t, [](double x) {
        const double s = kBackOvershoot;
        x -= 1;
        return x * x * ((s + 1) * x + s) + 1;
    });
}

float backEaseInOut(float t) {
    return withExactEnds(t, [](double x) {
        // Each half is scaled down by 2, so the larger constant keeps the swing at about 0.1, as
        // in the one-sided curves.
        const double s = kBackOvershoot * 1.525;
        x *= 2;
        if (x < 1) return x * x * ((s + 1) * x - s) / 2;
        x -= 2;
        return x * x * ((s + 1) * x + s) / 2 + 1;
    });
}

float bounceEaseIn(float t) {
    return withExactEnds(t, [](double x) { return 1.0 - bounceOut(1.0 - x); });
}

float bounceEaseOut(float t) {
    return withExactEnds(t, bounceOut);
}

float bounceEaseInOut(float t) {
    return withExactEnds(t, [](double x) {
        // The first half is a bounce-in squeezed into 0 to 0.5, the second a bounce-out lifted to
        // 0.5 to 1; both give 0.5 in the middle.
        return x < 0.5 ? (1.0 - bounceOut(1.0 - 2 * x)) * 0.5 : bounceOut(2 * x - 1) * 0.5 + 0.5;
    });
}

float elasticEaseIn(float t, float period) {
    return withExactEnds(t, [p = safePeriod(period)](double x) {
        x -= 1;
        // The shift by p / 4 makes the sine -1 at x = 0, so the curve arrives at exactly 1 there
        // whatever the period. On the way it swings below 0 and above it.
        return -std::pow(2.0, 10 * x) * std::sin((x - p / 4) * 2 * kPi / p);
    });
}

float elasticEaseOut(float t, float period) {
    return withExactEnds(t, [p = safePeriod(period)](double x) {
        return std::pow(2.0, -10 * x) * std::sin((x - p / 4) * 2 * kPi / p) + 1;
    });
}

float elasticEaseInOut(float t, float period) {
    return withExactEnds(t, [p = safePeriod(period)](double x) {
        x = x * 2 - 1;
        double wave = std::sin((x - p / 4) * 2 * kPi / p);
        // At t = 0.5 x is 0 and the wave is -1, so both branches give 0.5 and the halves join
        // without a jump.
        return x < 0 ? -0.5 * std::pow(2.0, 10 * x) * wave : std::pow(2.0, -10 * x) * wave * 0.5 + 1;
    });
}

} // namespace tweenfunc

// ---- bases ----

ActionEase::~ActionEase() = default;

// The duration is copied here, so changing the inner action's duration later does not alter the
// easing. A null action makes this return false, and create() then returns null.
bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) {
        ENGINE_ASSERT(false, "an easing needs an action");
        return false;
    }
    ActionInterval::initWithDuration(action->getDuration());
    _inner = action;
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The inner action needs its target before the first update() reaches it.
    _inner->startWithTarget(target);
}

void ActionEase::stop() {
    // The base stop() clears _target, so the inner action has to be stopped first. A second stop()
    // finds no target and leaves the inner action alone.
    if (_target) _inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    // Nothing is passed on before a start or after a stop. The back and elastic curves go outside
    // 0 to 1, so the inner update() must cope with such values.
    if (_target) _inner->update(ease(t));
}

void ActionEase::cancel() {
    ActionInterval::cancel();
    // Passed on even without a target, so an inner composite also stops driving its members.
    _inner->cancel();
}

bool EaseRateAction::initWithAction(ActionInterval* action, float rate) {
    _rate = rate;
    return ActionEase::initWithAction(action);
}

bool EaseElastic::initWithAction(ActionInterval* action, float period) {
    // Kept as given; the curve replaces an unusable period each time it is evaluated, and clones
    // receive the original value.
    _period = period;
    return ActionEase::initWithAction(action);
}

// ---- the curves ----

namespace {

// Swaps In and Out within a family; the InOut kinds reach the default and stay as they are. It is
// constexpr because the result serves as a template argument.
constexpr EaseKind reversedKind(EaseKind k) {
    switch (k) {
    case EaseKind::In:
        return EaseKind::Out;
    case EaseKind::Out:
        return EaseKind::In;
    case EaseKind::ExponentialIn:
        return EaseKind::ExponentialOut;
    case EaseKind::ExponentialOut:
        return EaseKind::ExponentialIn;
    case EaseKind::SineIn:
        return EaseKind::SineOut;
    case EaseKind::SineOut:
        return EaseKind::SineIn;
    case EaseKind::BackIn:
        return EaseKind::BackOut;
    case EaseKind::BackOut:
        return EaseKind::BackIn;
    case EaseKind::BounceIn:
        return EaseKind::BounceOut;
    case EaseKind::BounceOut:
        return EaseKind::BounceIn;
    case EaseKind::ElasticIn:
        return EaseKind::ElasticOut;
    case EaseKind::ElasticOut:
        return EaseKind::ElasticIn;
    default:
        return k;
    }
}

// Builds a `Made` easing around a clone or the reverse of `inner`, with the given parameters.
template <class Made, class... Params>
Made* rebuild(const ActionInterval* inner, bool reversed, Params... params) {
    // An action without a reverse returns null, and then the easing has no reverse either.
    ActionInterval* made = reversed ? inner->reverse() : inner->clone();
    return made ? Made::create(made, params...) : nullptr;
}

} // namespace

template <EaseKind K> EaseCurve<K>* EaseCurve<K>::create(ActionInterval* action) {
    auto* a = new (std::nothrow) EaseCurve<K>();
    // If allocation fails, a is null and initialisation is skipped; if initialisation fails, the
    // object is deleted. Both return null.
    return autoreleaseCreated(a, a && a->initWithAction(action));
}

template <EaseKind K> EaseCurve<K>* EaseCurve<K>::clone() const {
    return rebuild<EaseCurve<K>>(_inner, false);
}

template <EaseKind K> ActionEase* EaseCurve<K>::reverse() const {
    // Playing backwards swaps the ends of the curve, so a SineIn easing becomes SineOut around the
    // reversed inner action. The kind can change the class, hence the ActionEase return type.
    return rebuild<EaseCurve<reversedKind(K)>>(_inner, true);
}

template <EaseKind K> float EaseCurve<K>::ease(float t) const {
    using namespace tweenfunc;
    // K is fixed per instantiation, so each class has one curve. A kind without a case here would
    // run linearly.
    switch (K) {
    case EaseKind::ExponentialIn:
        return expoEaseIn(t);
    case EaseKind::ExponentialOut:
        return expoEaseOut(t);
    case EaseKind::ExponentialInOut:
        return expoEaseInOut(t);
    case EaseKind::SineIn:
        return sineEaseIn(t);
    case EaseKind::SineOut:
        return sineEaseOut(t);
    case EaseKind::SineInOut:
        return sineEaseInOut(t);
    case EaseKind::BackIn:
        return backEaseIn(t);
    case EaseKind::BackOut:
        return backEaseOut(t);
    case EaseKind::BackInOut:
        return backEaseInOut(t);
    case EaseKind::BounceIn:
        return bounceEaseIn(t);
    case EaseKind::BounceOut:
        return bounceEaseOut(t);
    case EaseKind::BounceInOut:
        return bounceEaseInOut(t);
    default:
        return t;
    }
}

template <EaseKind K> EaseRateCurve<K>* EaseRateCurve<K>::create(ActionInterval* action, float rate) {
    auto* a = new (std::nothrow) EaseRateCurve<K>();
    return autoreleaseCreated(a, a && a->initWithAction(action, rate));
}

template <EaseKind K> EaseRateCurve<K>* EaseRateCurve<K>::clone() const {
    return rebuild<EaseRateCurve<K>>(_inner, false, _rate);
}

template <EaseKind K> ActionEase* EaseRateCurve<K>::reverse() const {
    return rebuild<EaseRateCurve<reversedKind(K)>>(_inner, true, _rate);
}

template <EaseKind K> float EaseRateCurve<K>::ease(float t) const {
    switch (K) {
    case EaseKind::In:
        return tweenfunc::easeIn(t, _rate);
    case EaseKind::Out:
        return tweenfunc::easeOut(t, _rate);
    default:
        return tweenfunc::easeInOut(t, _rate);
    }
}

template <EaseKind K> EaseElasticCurve<K>* EaseElasticCurve<K>::create(ActionInterval* action, float period) {
    auto* a = new (std::nothrow) EaseElasticCurve<K>();
    return autoreleaseCreated(a, a && a->initWithAction(action, period));
}

template <EaseKind K> EaseElasticCurve<K>* EaseElasticCurve<K>::clone() const {
    return rebuild<EaseElasticCurve<K>>(_inner, false, _period);
}

template <EaseKind K> ActionEase* EaseElasticCurve<K>::reverse() const {
    return rebuild<EaseElasticCurve<reversedKind(K)>>(_inner, true, _period);
}

template <EaseKind K> float EaseElasticCurve<K>::ease(float t) const {
    switch (K) {
    case EaseKind::ElasticIn:
        return tweenfunc::elasticEaseIn(t, _period);
    case EaseKind::ElasticOut:
        return tweenfunc::elasticEaseOut(t, _period);
    default:
        return tweenfunc::elasticEaseInOut(t, _period);
    }
}

// The template bodies are in this source file, so other sources can link only to the kinds
// instantiated here. A new kind needs a line here, a case in ease() and, if it has an opposite, a
// pair in reversedKind().
template class EaseRateCurve<EaseKind::In>;
template class EaseRateCurve<EaseKind::Out>;
template class EaseRateCurve<EaseKind::InOut>;
template class EaseCurve<EaseKind::ExponentialIn>;
template class EaseCurve<EaseKind::ExponentialOut>;
template class EaseCurve<EaseKind::ExponentialInOut>;
template class EaseCurve<EaseKind::SineIn>;
template class EaseCurve<EaseKind::SineOut>;
template class EaseCurve<EaseKind::SineInOut>;
template class EaseCurve<EaseKind::BackIn>;
template class EaseCurve<EaseKind::BackOut>;
template class EaseCurve<EaseKind::BackInOut>;
template class EaseCurve<EaseKind::BounceIn>;
template class EaseCurve<EaseKind::BounceOut>;
template class EaseCurve<EaseKind::BounceInOut>;
template class EaseElasticCurve<EaseKind::ElasticIn>;
template class EaseElasticCurve<EaseKind::ElasticOut>;
template class EaseElasticCurve<EaseKind::ElasticInOut>;

} // namespace engine
