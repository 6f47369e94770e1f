#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine::skeleton {

class Animation;
class Skeleton;
class SkeletonData;

// Crossfade durations between pairs of animations (seconds; 0 when not set).
class AnimationStateData {
public:
    explicit AnimationStateData(SkeletonData* data) : _data(data) {}
    // Unknown names are logged and ignored (false).
    bool setMix(const std::string& fromName, const std::string& toName, float duration);
    void setMix(const Animation* from, const Animation* to, float duration);
    float getMix(const Animation* from, const Animation* to) const;
    float defaultMix = 0;

private:
    SkeletonData* _data;
    std::map<std::pair<const Animation*, const Animation*>, float> _mix;
};

// One animation on a track.
struct TrackEntry {
    const Animation* animation = nullptr;
    int trackIndex = 0;
    bool loop = false;
    // Seconds played (negative while a delay runs out); lastTime is the value before the last update.
    double time = 0, lastTime = 0;
    // A queued entry starts once its predecessor has played this long.
    double delay = 0;
    float timeScale = 1;
    // Crossfade from the entry it replaced.
    double mixTime = 0, mixDuration = 0;
    // Completions recorded so far (cycles for a looping entry).
    int completions = 0;
    std::unique_ptr<TrackEntry> previous;
    std::unique_ptr<TrackEntry> next;
};

// Plays animations on numbered tracks (higher tracks pose over lower ones), queues them and crossfades.
// update() advances time and records completions; apply() poses the skeleton.
class AnimationState {
public:
    static constexpr int kMaxTracks = 64;
    struct Completion {
        int trackIndex;
        int loopCount;
    };

    explicit AnimationState(AnimationStateData* data) : _data(data) {}

    // Replaces what the track plays (and its queue). With a mix time set from the track's animation to this
    // one, the old one fades out over it. A bad track index is logged (none).
    TrackEntry* setAnimation(int trackIndex, const Animation* animation, bool loop);
    // Queues after the track's last entry. delay > 0: seconds after that entry starts; delay <= 0: when it
    // ends (its duration). On an empty track the animation starts at once, or after delay seconds.
    TrackEntry* addAnimation(int trackIndex, const Animation* animation, bool loop, float delay);
    TrackEntry* getCurrent(int trackIndex) const;
    void clearTracks();
    void clearTrack(int trackIndex);
    size_t getTrackCount() const { return _tracks.size(); }

    void update(float dt);
    void apply(Skeleton& skeleton) const;
    // Completions recorded by update() since the last call: a looping entry completes once per cycle with
    // the number of cycles done, a single play once (count 1) when it reaches its end, where it stays.
    std::vector<Completion> takeCompletions();
    // Changes with every change of the tracks (set, queue, clear).
    unsigned getGeneration() const { return _generation; }

    float timeScale = 1;

private:
    bool checkTrack(int trackIndex) const;
    void setCurrent(int trackIndex, std::unique_ptr<TrackEntry> entry);
    void recordCompletion(TrackEntry& entry);

    AnimationStateData* _data;
    std::vector<std::unique_ptr<TrackEntry>> _tracks;
    std::vector<Completion> _completions;
    unsigned _generation = 0;
};

} // namespace engine::skeleton
