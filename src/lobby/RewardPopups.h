#pragma once

// The popups that hold a reward or an announcement (bonus, welcome, leaderboard prize, level-up,
// league-up and video reward): whether one of them is on screen, which the lobby model asks before it opens the next, so a
// newcomer waits for the popup on screen instead of replacing it and wiping its reward.
class RewardPopups {
public:
    // True while one of them is active in the running scene, its closing animation included.
    static bool OnScreen();
    // Points the lobby model's check at these popups; every such popup's wiring calls it.
    static void Wire();
};
