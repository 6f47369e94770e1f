#pragma once

// Only the reward-video outcome codes of the scene manager; the scene manager itself lives with the scene
// flow.
class SceneManager {
public:
    enum RewardCode {
        kRewardCodePlayed = 1,      // a video was played and closed
        kRewardCodeUnavailable = 2, // no video available, or the play request was refused
        kRewardCodeNoNetwork = 3,
    };
};
