#pragma once

// Outcome of a reward video, as the reward service reports it to its listeners.
enum RewardCode {
    kRewardCodePlayed = 1,      // a video was played and closed
    kRewardCodeUnavailable = 2, // no video available, or the play request was refused
    kRewardCodeNoNetwork = 3,
};
