/*
 * Keeps one small state per kind of ad, Idle, Requested or Started, and lets answers through only
 * where they fit it. requested and accept move the state forward, and the first started ad
 * launches a watch thread that sleeps until the ad is due. The state, the bound and the thread
 * handle share one mutex, and the condition variable wakes the watch when any of them changes its
 * deadline or its reason to run.
 */
#include "bridge/RZAdGate.h"

#include "engine/base/Log.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

constexpr const char* kTag = "RZUtils";
using Clock = std::chrono::steady_clock;

enum class State { Idle, Requested, Started };

// state and startedAt are indexed by index(kind): 0 for the video, 1 for the interstitial.
// startedAt counts only while that kind is Started.
struct Gate {
    std::mutex lock;
    std::condition_variable changed;
    State state[2] = {State::Idle, State::Idle};
    Clock::time_point startedAt[2];
    double maxSeconds = RZAdGate::kMaxCoverSeconds;
    std::function<void(RZAdGate::Kind)> onExpiry;
    bool watching = false;
    std::thread watch;
};

// Never destroyed: the watch thread may still run while the process exits.
Gate& gate() {
    static Gate* g = new Gate();
    return *g;
}

int index(RZAdGate::Kind kind) {
    return kind == RZAdGate::Kind::Video ? 0 : 1;
}

const char* name(RZAdGate::Kind kind) {
    return kind == RZAdGate::Kind::Video ? "reward video" : "interstitial";
}

bool anyStarted(const Gate& g) {
    return g.state[0] == State::Started || g.state[1] == State::Started;
}

// Ends every started ad whose time is up, then sleeps until the next one is due or something changes; the
// thread stops once no ad is on screen.
void watchLoop() {
    Gate& g = gate();
    std::unique_lock<std::mutex> hold(g.lock);
    while (anyStarted(g)) {
        Clock::time_point now = Clock::now(), next = Clock::time_point::max();
        auto bound = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(g.maxSeconds));
        for (auto kind : {RZAdGate::Kind::Video, RZAdGate::Kind::Interstitial}) {
            int i = index(kind);
            if (g.state[i] != State::Started) continue;
            Clock::time_point due = g.startedAt[i] + bound;
            if (due > now) {
                // The earliest deadline wins. With a bound of 45 s, a video started at 0 s and an
                // interstitial at 10 s, the loop sleeps until 45 s, then until 55 s.
                next = std::min(next, due);
                continue;
            }
            // Set before the handler runs, so a closing answer that arrives late is refused and
            // the ad ends only once.
            g.state[i] = State::Idle;
            engine::logMessage(engine::LogLevel::Warn, kTag,
                               "the %s has not closed %g s after it started: ended as failed", name(kind),
                               g.maxSeconds);
            auto handler = g.onExpiry;
            // The handler runs without the lock because the mutex is not recursive and the handler
            // may call back into the gate.
            hold.unlock();
            if (handler) handler(kind);
            hold.lock();
            // States may have changed while the lock was open; a deadline of now makes the wait
            // return at once and the loop look again.
            next = Clock::now();
        }
        if (next != Clock::time_point::max()) g.changed.wait_until(hold, next);
    }
    // Cleared under the same hold that found no started ad, so accept either meets a loop that
    // will see its new ad or starts a fresh one.
    g.watching = false;
    g.changed.notify_all();
}

} // namespace

void RZAdGate::requested(Kind kind) {
    Gate& g = gate();
    std::lock_guard<std::mutex> hold(g.lock);
    // A request made while an ad is on screen leaves Started in place, so the closing answer and
    // the time bound still apply to that ad.
    if (g.state[index(kind)] == State::Idle) g.state[index(kind)] = State::Requested;
}

bool RZAdGate::accept(RZAction answer) {
    Kind kind;
    switch (answer) {
    case RZAction::kRewardVideoStarted:
    case RZAction::kRewardGranted:
    case RZAction::kRewardVideoClosed:
        kind = Kind::Video;
        break;
    case RZAction::kInterstitialStarted:
    case RZAction::kInterstitialClosed:
    case RZAction::kInterstitialFailed:
        kind = Kind::Interstitial;
        break;
    default:
        return true;
    }
    Gate& g = gate();
    std::unique_lock<std::mutex> hold(g.lock);
    State& state = g.state[index(kind)];
    bool started = answer == RZAction::kRewardVideoStarted || answer == RZAction::kInterstitialStarted;
    bool ok = started ? state == State::Requested : state != State::Idle;
    if (!ok) {
        hold.unlock();
        engine::logMessage(engine::LogLevel::Warn, kTag,
                           "answer %d dropped: the game asked for no %s, or it has ended",
                           rzActionNumber(answer), name(kind));
        return false;
    }
    if (started) {
        state = State::Started;
        g.startedAt[index(kind)] = Clock::now();
        if (!g.watching) {
            // Assigning to a thread that is still joinable would terminate the program. The join
            // cannot block on the lock, since the loop clears watching and releases the lock as
            // its last act.
            if (g.watch.joinable()) g.watch.join(); // a loop that has ended
            g.watching = true;
            g.watch = std::thread(watchLoop);
        }
    } else if (answer != RZAction::kRewardGranted) {
        state = State::Idle;
    }
    g.changed.notify_all();
    return true;
}

void RZAdGate::setExpiryHandler(std::function<void(Kind)> handler) {
    Gate& g = gate();
    std::lock_guard<std::mutex> hold(g.lock);
    g.onExpiry = std::move(handler);
}

void RZAdGate::setMaxCoverSeconds(double seconds) {
    Gate& g = gate();
    std::lock_guard<std::mutex> hold(g.lock);
    g.maxSeconds = seconds;
    // Deadlines are worked out anew from startedAt on each pass, so the new bound also applies to
    // an ad already on screen.
    g.changed.notify_all();
}

void RZAdGate::reset() {
    Gate& g = gate();
    std::unique_lock<std::mutex> hold(g.lock);
    // With both kinds Idle the loop ends at its next wake-up. Calling this from the expiry handler
    // would wait for the very thread it runs on.
    g.state[0] = g.state[1] = State::Idle;
    g.maxSeconds = kMaxCoverSeconds;
    g.changed.notify_all();
    g.changed.wait(hold, [&] { return !g.watching; });
    if (g.watch.joinable()) {
        std::thread ended = std::move(g.watch);
        hold.unlock();
        ended.join();
    }
}
