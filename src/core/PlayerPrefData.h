#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The keys of the device's settings store and typed access to it. Reads fall back to the caller's default
// when no store is installed, the key is missing, or the value was stored with another type.
class PlayerPrefData {
public:
    PlayerPrefData() = delete;

    static constexpr std::string_view RoundNumber = "RoundNumber";
    static constexpr std::string_view chips = "chips";
    static constexpr std::string_view coins = "coins";
    static constexpr std::string_view Sound = "Sound";
    static constexpr std::string_view Music = "Music";
    static constexpr std::string_view Vibrate = "Vibrate";
    static constexpr std::string_view AppLaunchCount = "AppLaunchCount";
    static constexpr std::string_view GameWinInfo = "GameWinInfo";
    static constexpr std::string_view DayFirstRateusShown = "DayFirstRateusShown";
    static constexpr std::string_view IsInvalidSlotsSwitchEnabled = "IsInvalidSlotsSwitchEnabled";
    static constexpr std::string_view DealerId = "dealerId";
    static constexpr std::string_view Success = "success";
    static constexpr std::string_view SixDiceRoundsResult = "RoundsResult";

    // Profile keys (guest and Facebook variants).
    static constexpr std::string_view UserCode = "userCode";
    static constexpr std::string_view FBUserCode = "FBuserCode";
    static constexpr std::string_view UserName = "name";
    static constexpr std::string_view FBUserName = "FBname";
    static constexpr std::string_view GuestId = "guestId";
    static constexpr std::string_view FbId = "FbId";
    static constexpr std::string_view FbImageUrl = "FbImageUrl";
    static constexpr std::string_view AvatarId = "avatarId";
    static constexpr std::string_view FBAvatarId = "FBAvatarId";
    static constexpr std::string_view FBFirstName = "FBFirstName";
    static constexpr std::string_view FBLastName = "FBLastName";
    static constexpr std::string_view FBGender = "FBGender";
    static constexpr std::string_view FBEmail = "FBEmail";
    static constexpr std::string_view FBHometown = "FBHometown";
    static constexpr std::string_view FBDateofbirth = "FBDateofbirth";

    static int GetIntValue(std::string_view key, int defaultValue = 0);
    static void SetIntValue(std::string_view key, int value);
    // Balances ("chips", "coins") are 64-bit; values written earlier as 32-bit integers read back as well.
    static std::int64_t GetInt64Value(std::string_view key, std::int64_t defaultValue = 0);
    static void SetInt64Value(std::string_view key, std::int64_t value);
    static std::string GetStringValue(std::string_view key, std::string_view defaultValue = "");
    static void SetStringValue(std::string_view key, std::string_view value);
    static float GetFloatValue(std::string_view key);
    static void SetFloatValue(std::string_view key, float value);
    static void ClearData();
};
