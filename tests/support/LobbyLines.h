#pragma once

#include <string>
#include <string_view>

// "gstLoginSuc" as the lobby sends it for a new guest with 150,000 chips: 23 positional fields and the key
// "Amateur". The bonus timer ("H:M:S") and the leaderboard reward ("RANK:CHIPS:COINS", rank 0 for none) are
// the test's to choose.
std::string GuestSignInAnswer(std::string_view bonusTimer = "0:30:0", std::string_view leaderboardReward = "3:1100:5");

// "SignIn", the lobby's answer to the Facebook sign-in of the sandbox player "Sandbox" (user code FB77, 175,000
// chips): 21 positional fields and the key "Amateur".
std::string FacebookSignInAnswer();
