#pragma once

#include "bridge/RZProtocol.h"

#include <functional>

// Which full-screen ads the game asked the Java part for. An answer about a reward video or an interstitial
// that the game did not ask for (or that has ended already) is dropped, so that only a requested ad stops
// the game's frames or pays a reward; and a started ad that has not closed within a bounded time is ended
// by the expiry handler, which takes the failure path (the video as not watched, the interstitial as
// failed). Requests are noted on the engine's thread, answers checked on the Java part's threads, and the
// bound is watched on a thread of its own while an ad is on screen.
class RZAdGate {
public:
    enum class Kind { Video, Interstitial };

    // The game asked for an ad of this kind (a new request replaces one that has not started).
    static void requested(Kind kind);
    // Whether to act on this answer: "started" only for a requested ad that has not started yet, the reward
    // and the closing answers (closed, failed) only for one requested or started; a closing answer ends it.
    // Answers about other actions always pass.
    static bool accept(RZAction answer);
    // Runs on the watch thread when a started ad has stayed open for the bound.
    static void setExpiryHandler(std::function<void(Kind)> handler);
    // The bound, real seconds from the "started" answer (default kMaxCoverSeconds).
    static void setMaxCoverSeconds(double seconds);
    // Forgets every request and waits for the watch to stop (tests).
    static void reset();

    static constexpr double kMaxCoverSeconds = 45;
};
