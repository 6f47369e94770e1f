/*
 * Keeps a clock for each track's animation and blends the results onto a skeleton. A track slot
 * owns its current entry, which in turn owns the entry it fades from (previous) and the head of
 * its queue (next). Every change of the current entry goes through setCurrent(), whether asked for
 * by a caller or reached by update() when a queued entry is due. update() moves time and collects
 * completions, apply() only reads that state, and takeCompletions() empties the list.
 */
#include "engine/skeleton/AnimationState.h"

#include "engine/base/Log.h"
#include "engine/skeleton/SkeletonData.h"

#include <algorithm>
#include <cmath>

namespace engine::skeleton {

namespace {
const char* const kTag = "skeleton";
// Frame times are sums of float steps; a time this close to an end counts as having reached it.
constexpr double kTimeEpsilon = 1e-5;
} // namespace

bool AnimationStateData::setMix(const std::string& fromName, const std::string& toName, float duration) {
    const Animation* from = _data ? _data->findAnimation(fromName) : nullptr;
    const Animation* to = _data ? _data->findAnimation(toName) : nullptr;
    if (!from || !to) {
        logMessage(LogLevel::Warn, kTag, "Mix not set, animation not found: %s",
                   (!from ? fromName : toName).c_str());
        return false;
    }
    setMix(from, to, duration);
    return true;
}

void AnimationStateData::setMix(const Animation* from, const Animation* to, float duration) {
    // The key is an ordered pair of pointers: a mix from A to B says nothing about B to A.
    _mix[{from, to}] = duration;
}

float AnimationStateData::getMix(const Animation* from, const Animation* to) const {
    auto it = _mix.find({from, to});
    return it == _mix.end() ? defaultMix : it->second;
}

bool AnimationState::checkTrack(int trackIndex) const {
    // setCurrent() grows the vector to the index given, so this limit also bounds its size.
    if (trackIndex >= 0 && trackIndex < kMaxTracks) return true;
    logMessage(LogLevel::Warn, kTag, "Track index out of range: %d", trackIndex);
    return false;
}

TrackEntry* AnimationState::getCurrent(int trackIndex) const {
    if (trackIndex < 0 || static_cast<size_t>(trackIndex) >= _tracks.size()) return nullptr;
    return _tracks[static_cast<size_t>(trackIndex)].get();
}

void AnimationState::setCurrent(int trackIndex, std::unique_ptr<TrackEntry> entry) {
    size_t i = static_cast<size_t>(trackIndex);
    if (i >= _tracks.size()) _tracks.resize(i + 1);
    std::unique_ptr<TrackEntry>& slot = _tracks[i];
    if (slot) {
        // Drops the replaced entry's queue. When update() promotes a queued entry, that entry has
        // already been moved out and carries the rest of the queue with it.
        slot->next.reset();
        double mix = _data ? _data->getMix(slot->animation, entry->animation) : 0.0;
        // An entry still waiting out its delay has negative time and has posed nothing, so there
        // is nothing to fade from.
        if (mix > 0 && slot->time >= 0) {
            // Keeps the chain one entry long: if C interrupts a fade from A to B, C fades from B
            // alone and A is dropped.
            slot->previous.reset();
            entry->mixDuration = mix;
            entry->mixTime = 0;
            entry->previous = std::move(slot);
        }
    }
    slot = std::move(entry);
    ++_generation;
}

namespace {
std::unique_ptr<TrackEntry> newEntry(int trackIndex, const Animation* animation, bool loop) {
    auto entry = std::make_unique<TrackEntry>();
    entry->animation = animation;
    entry->trackIndex = trackIndex;
    entry->loop = loop;
    return entry;
}
} // namespace

TrackEntry* AnimationState::setAnimation(int trackIndex, const Animation* animation, bool loop) {
    if (!checkTrack(trackIndex) || !animation) return nullptr;
    std::unique_ptr<TrackEntry> entry = newEntry(trackIndex, animation, loop);
    // Taken before the move. The track owns the entry, so the pointer dies when the entry is
    // cleared, dropped from the queue or done fading out.
    TrackEntry* result = entry.get();
    setCurrent(trackIndex, std::move(entry));
    return result;
}

TrackEntry* AnimationState::addAnimation(int trackIndex, const Animation* animation, bool loop, float delay) {
    if (!checkTrack(trackIndex) || !animation) return nullptr;
    std::unique_ptr<TrackEntry> entry = newEntry(trackIndex, animation, loop);
    TrackEntry* result = entry.get();
    TrackEntry* last = getCurrent(trackIndex);
    if (!last) {
        // A delay of 2 starts the clock at -2; apply() skips the track until it reaches 0.
        entry->time = entry->lastTime = delay > 0 ? -delay : 0.0;
        setCurrent(trackIndex, std::move(entry));
        return result;
    }
    while (last->next)
        last = last->next.get();
    // The delay is compared with the predecessor's own time, so that entry's time scale stretches
    // it. For a looping predecessor the default is one cycle.
    entry->delay = delay > 0 ? delay : last->animation->getDuration();
    last->next = std::move(entry);
    ++_generation;
    return result;
}

void AnimationState::clearTracks() {
    _tracks.clear();
    ++_generation;
}

void AnimationState::clearTrack(int trackIndex) {
    if (trackIndex < 0 || static_cast<size_t>(trackIndex) >= _tracks.size()) return;
    // The slot stays, empty, so the other tracks keep their indices.
    _tracks[static_cast<size_t>(trackIndex)].reset();
    ++_generation;
}

void AnimationState::recordCompletion(TrackEntry& e) {
    if (e.time < 0) return;
    double duration = e.animation->getDuration();
    if (e.loop && duration > kTimeEpsilon) {
        // With a duration of 0.5, a time of 1.6 gives 3 cycles. A step that crosses several cycles
        // adds one record with the new total, not one per cycle. Loops with almost no duration
        // take the other branch, which avoids dividing by zero.
        int cycles = static_cast<int>(std::floor((e.time + kTimeEpsilon) / duration));
        if (cycles > e.completions) {
            e.completions = cycles;
            _completions.push_back({e.trackIndex, cycles});
        }
    } else if (e.completions == 0 && e.time + kTimeEpsilon >= duration) {
        e.completions = 1;
        _completions.push_back({e.trackIndex, 1});
    }
}

void AnimationState::update(float dt) {
    double delta = static_cast<double>(dt) * timeScale;
    for (size_t i = 0; i < _tracks.size(); ++i) {
        TrackEntry* cur = _tracks[i].get();
        if (!cur) continue;
        cur->lastTime = cur->time;
        cur->time += delta * cur->timeScale;
        // Comes before the queue check, so an entry's end is recorded before its successor
        // replaces it. An entry that is fading out records no more completions.
        recordCompletion(*cur);
        if (TrackEntry* prev = cur->previous.get()) {
            prev->lastTime = prev->time;
            prev->time += delta * prev->timeScale;
            // The fade follows the state's time scale but not the entry's.
            cur->mixTime += delta;
            if (cur->mixTime >= cur->mixDuration) cur->previous.reset();
        }
        // A loop, because one long step may pass several queued entries. At time 1.2 with a delay
        // of 1.0, the next entry starts at 0.2, so no time is lost; if its own successor has a
        // delay of 0.1, that one starts in the same update at 0.1.
        while (cur->next && cur->time + kTimeEpsilon >= cur->next->delay) {
            double excess = std::max(0.0, cur->time - cur->next->delay);
            std::unique_ptr<TrackEntry> next = std::move(cur->next);
            next->time = next->lastTime = excess;
            setCurrent(static_cast<int>(i), std::move(next));
            // setCurrent() has moved the old entry to previous or destroyed it, so the pointer
            // must be read again.
            cur = _tracks[i].get();
            recordCompletion(*cur);
        }
    }
}

void AnimationState::apply(Skeleton& skeleton) const {
    for (const auto& track : _tracks) {
        const TrackEntry* cur = track.get();
        if (!cur || cur->time < 0) continue;
        float alpha = 1;
        if (const TrackEntry* prev = cur->previous.get()) {
            // The old entry is posed in full first and the new one is blended over it: 0.1 s into
            // a 0.4 s mix, alpha is 0.25.
            prev->animation->apply(skeleton, static_cast<float>(prev->time), prev->loop, 1);
            alpha =
                cur->mixDuration > 0 ? static_cast<float>(std::min(1.0, cur->mixTime / cur->mixDuration)) : 1;
        }
        cur->animation->apply(skeleton, static_cast<float>(cur->time), cur->loop, alpha);
    }
}

std::vector<AnimationState::Completion> AnimationState::takeCompletions() {
    std::vector<Completion> out;
    out.swap(_completions);
    return out;
}

} // namespace engine::skeleton
