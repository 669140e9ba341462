#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// "gstLoginSuc" as the lobby sends it for a new guest with 150,000 chips: 23 positional fields and the key
// "Amateur". The bonus timer ("H:M:S") and the leaderboard reward ("RANK:CHIPS:COINS", rank 0 for none) are
// the test's to choose.
std::string GuestSignInAnswer(std::string_view bonusTimer = "0:30:0", std::string_view leaderboardReward = "3:1100:5");
// The same guest sign-in owing a bonus of `kind` ("DFB" daily, "WB" welcome, "HB" none) of `chips`, with no
// leaderboard reward.
std::string GuestSignInOwing(std::string_view kind, int chips, std::string_view bonusTimer = "0:30:0");
// A guest sign-in of the two above naming `refereeChips` for a claimed referral.
std::string WithRefereeChips(const std::string& signIn, std::int64_t refereeChips);

// "SignIn", the lobby's answer to the Facebook sign-in of the sandbox player "Sandbox" (user code FB77, 175,000
// chips): 21 positional fields and the key "Amateur".
std::string FacebookSignInAnswer();

// The games list's Slots entry ("Slots@..."): every league 10,000 to 100,000 a line, 20,000 to start, auto runs
// of 5, the step ranges 1,000 / 10,000 / 50,000, the built-in payouts, red lines off.
std::string SlotsGamesEntry();

// A spin's answer from the lobby: a grid whose lines score nothing, no total.
std::vector<std::string> SlotsLosingAnswer();
// A spin's answer from the lobby: four fives, a big win of 999,999 and a free spin at 20,000 a line.
std::vector<std::string> SlotsFourOfAKindAnswer();
// The "Slots balance: N" values of a log, in order, repeats merged.
std::vector<std::int64_t> ShownSlotsBalances(std::string_view log);
