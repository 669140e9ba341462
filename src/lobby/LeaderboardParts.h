#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace eng {
class Object;
}

// Lookups by hierarchy path below one object, shared by the leaderboard, league and level-up popups: each
// quietly does nothing when the path names no object (or no such component), so a scene without an
// optional part still works.
class LeaderboardParts {
public:
    LeaderboardParts() = delete;

    static eng::Object* Find(eng::Object& root, std::string_view path);
    static void SetText(eng::Object& root, std::string_view path, std::string text);
    static void SetSprite(eng::Object& root, std::string_view path, std::string sprite);
    static void SetShown(eng::Object& root, std::string_view path, bool shown);
    // Switches the Image component of the object on or off (the object itself stays).
    static void SetImageEnabled(eng::Object& root, std::string_view path, bool enabled);

    // Credits a reward the player collects in a popup: plays the collect sound, adds chips and coins to the
    // balance, clears UserDetails bonusChips and bonusCoins and raises ShowRewardCollection from the object at
    // flightStart (the header bar flies the chips).
    static void CreditReward(eng::Object& popup, std::string_view flightStart, std::int64_t chips, std::int32_t coins);
    static constexpr const char* CollectSound = "Audio/daily_bonus_coins";
    // Whether the game plays online (false without a game manager).
    static bool IsOnline();
};
